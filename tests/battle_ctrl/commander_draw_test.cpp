#include <gtest/gtest.h>

#include <algorithm>

#include "battle/commander/skeleton.h"
#include "battle/controller/main_game_ctrl.h"
#include "engine/app/runtime.h"
#include "framework/game.h"
#include "tests/battle_ctrl/real_battle.h"

namespace {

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

TEST(CommanderDraw, HisDeathIsPlayedOnScreenNotSkipped) {
    battletest::RealBattle b(3);
    ASSERT_TRUE(b.ok());
    framework::Game& game = b.game();
    engine::Renderer& r = b.gfx();
    battle::main_game_ctrl* ctrl = &b.ctrl();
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

}  // namespace
