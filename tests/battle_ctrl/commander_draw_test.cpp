#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "battle/commander/skeleton.h"
#include "battle/controller/main_game_ctrl.h"
#include "engine/app/runtime.h"
#include "engine/core/command_line.h"
#include "engine/skeleton/skeleton_animate.h"
#include "framework/game.h"
#include "framework/saved/saved_state.h"
#include "framework/scenes/attach_runtime.h"
#include "framework/scenes/scenes.h"

namespace {

namespace fs = std::filesystem;

// Pixels that differ inside the window box [x0, x1) x [y0, y1).
int pixels_apart(const engine::PixelBuffer& a, const engine::PixelBuffer& b, int x0, int y0, int x1, int y1) {
    if (a.w != b.w || a.h != b.h) return -1;
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(a.h, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(a.w, x1); ++x) {
            const engine::Rgba p = a.at(x, y), q = b.at(x, y);
            n += p.r != q.r || p.g != q.g || p.b != q.b;
        }
    return n;
}

// The same frame drawn with and without the commander: what he adds to the picture around him
// (the controls fade in as they draw, so the rest of the window differs between two draws).
int commander_ink(framework::Game& game, engine::Renderer& r, battle::skeleton& c) {
    game.world.run_frame();
    const engine::Transform t = r.scene_transform();
    const engine::PointD a = t.apply(c.x - 120, c.y - 240), b = t.apply(c.x + 120, c.y + 20);
    const engine::PixelBuffer with = r.read_window();
    c.visible = false;
    game.world.draw_phases();
    if (game.world.hooks.present) game.world.hooks.present();
    const engine::PixelBuffer without = r.read_window();
    c.visible = true;
    return pixels_apart(with, without, static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(b.x),
                        static_cast<int>(b.y));
}

// A battle on the headless renderer with the generated art.
TEST(CommanderDraw, HisDeathIsPlayedOnScreenNotSkipped) {
    std::random_device rd;
    const fs::path save = fs::temp_directory_path() / ("commander_draw-" + std::to_string(rd()));
    {
        engine::CommandLine cl;
        cl.headless = true;
        engine::Runtime runtime(cl, GAME_TEST_DATA_DIR);
        ASSERT_TRUE(runtime.ok());
        framework::GameOptions o;
        o.paths.set_save_dir(save);
        o.paths.set_data_dir(GAME_TEST_DATA_DIR);
        o.seed = 3;
        framework::Game game(std::move(o));
        framework::get_setting(game);
        framework::attach_runtime(game, runtime);
        game.world.hooks.animate = engine::animate_skeleton;
        framework::register_scenes(game.world);
        battle::register_battle_scene(game.world);
        game.fw.selected_units = {"swordsman"};
        game.world.start("main_game");
        engine::Renderer& r = runtime.gfx();
        battle::main_game_ctrl* ctrl = battle::battle_ctrl(game.world);
        for (int i = 0; i < 1200 && !ctrl->state().cart_inited; ++i) game.world.run_frame();
        ASSERT_TRUE(ctrl->state().cart_inited) << "the cart has rolled in and he stands beside it";
        battle::skeleton* c = game.world.first<battle::skeleton>();
        ASSERT_TRUE(c);
        const int alive = commander_ink(game, r, *c);
        ASSERT_GT(alive, 500);

        c->user(0);
        for (int i = 0; i < 5; ++i) game.world.run_frame();
        ASSERT_EQ(game.world.first<battle::skeleton>(), c);
        ASSERT_EQ(c->anim_name(), "death");
        EXPECT_GT(commander_ink(game, r, *c), alive / 4) << "the falling rig is drawn";
    }
    std::error_code ec;
    fs::remove_all(save, ec);
}

}  // namespace
