/*
 * Runs whole games on a headless runtime, once with scripted input and once with scene transitions
 * stepped frame by frame. In the first test a tap given in window pixels passes through the view
 * into scene units and reaches a button, while the back key goes to a single owner. The second
 * compares the drawing mode and the image count around each kind of transition. Each runtime and
 * game live in an inner block, so they are gone before the directory is removed.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/app/runtime.h"
#include "engine/gfx/renderer.h"
#include "framework/game.h"
#include "framework/scenes/attach_runtime.h"
#include "framework/scenes/scenes.h"
#include "framework/scenes/swap_room.h"
#include "framework/touch/btn.h"
#include "framework/touch/mtPool.h"
#include "framework/view/setup_view.h"

namespace {

namespace fs = std::filesystem;

struct Button final : framework::btn {
    int clicks = 0;
    void user(int m) override {
        if (m == framework::kClickMessage) ++clicks;
    }
};

struct BackOwner final : engine::Instance, framework::BackKeyOwner {
    int backs = 0;
    void back_key() override { ++backs; }
};

// The runtime's own input, through the view of a 2:1 window, reaches a button drawn from an image.
TEST(RuntimeTouch, ScriptedTapThroughTheViewClicksAButtonAndTheBackKeyHasOneOwner) {
    const fs::path dir = fs::temp_directory_path() / ("runtime_touch-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // scene (512, 287) in a 2000 x 1000 window: view_x -63, 0.575 units a pixel
    std::ofstream(dir / "input.txt") << "2 down 0 1000 499\n3 up 0\n4 key Escape\n";
    engine::CommandLine cl;
    cl.headless = true;
    cl.window_w = 2000;
    cl.window_h = 1000;
    // Ends the run by itself, well after the last scripted step at 4.
    cl.frames = 20;
    cl.script = (dir / "input.txt").string();
    {
        engine::Runtime runtime(cl, GAME_TEST_DATA_DIR);
        ASSERT_TRUE(runtime.ok());
        framework::GameOptions o;
        o.paths.set_save_dir(dir / "save");
        o.paths.set_data_dir(GAME_TEST_DATA_DIR);
        o.seed = 1;
        framework::Game game(std::move(o));
        framework::attach_runtime(game, runtime);
        framework::register_scenes(game.world);
        game.world.start("menu");
        framework::setup_view(game.world);
        // 575 units over 1000 pixels make 0.575 a pixel, so 2000 pixels show 1150 units. Centring
        // a scene 1024 wide in that leaves 63 on either side.
        EXPECT_DOUBLE_EQ(game.fw.view.view_x, -63);

        game.world.create<framework::mtPool>(1, 1, -1);
        auto* low = game.world.create<BackOwner>(0, 0, 2);
        // Created second but with the smaller third argument, this owner is the one expected to
        // get the key.
        auto* top = game.world.create<BackOwner>(0, 0, -14000);
        auto* button = game.world.create<Button>(512, 287, 0);
        // Centred on (512, 287), the 60 x 40 image spans x 482 to 542 and y 267 to 307, which
        // contains the tap. The other button spans x 670 to 730 and is missed.
        button->sprite_index = runtime.gfx().create_image(60, 40);
        runtime.gfx().center_origin(button->sprite_index);
        auto* off = game.world.create<Button>(700, 100, 0);
        off->sprite_index = button->sprite_index;

        runtime.run(game.world);
        EXPECT_EQ(button->clicks, 1);
        EXPECT_EQ(off->clicks, 0);
        EXPECT_EQ(top->backs, 1);
        EXPECT_EQ(low->backs, 0);
        EXPECT_FALSE(runtime.input().back_pressed());
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace

namespace {

// Every kind of change on a real renderer hands drawing back to the runtime and leaves no image behind.
TEST(RuntimeTransitions, EachTypeEndsWithAutomaticDrawingAndNoLeftoverImages) {
    const fs::path dir = fs::temp_directory_path() / ("runtime_transitions-" + std::to_string(::getpid()));
    engine::CommandLine cl;
    cl.headless = true;
    cl.frames = 40;
    {
        engine::Runtime runtime(cl, GAME_TEST_DATA_DIR);
        ASSERT_TRUE(runtime.ok());
        framework::GameOptions o;
        o.paths.set_save_dir(dir);
        o.paths.set_data_dir(GAME_TEST_DATA_DIR);
        framework::Game game(std::move(o));
        framework::attach_runtime(game, runtime);
        framework::register_scenes(game.world);
        game.world.start("menu");
        game.world.run_frame();
        // The baseline is taken after a frame in the menu; every transition below has to come back
        // to it.
        const int images = runtime.gfx().image_count();
        // The targets alternate, unit_sel, menu, unit_sel, so that each type really leaves the
        // scene it starts in.
        for (int type :
             {framework::kTransitionSlide, framework::kTransitionFade, framework::kTransitionCut}) {
            framework::room_goto_ext(
                game.world,
                type == framework::kTransitionFade ? framework::room::menu : framework::room::unit_sel, type,
                1);
            game.world.run_frame();  // into the hop
            game.world.run_frame();  // out of it, the transition begins
            if (type != framework::kTransitionCut) {
                EXPECT_FALSE(runtime.gfx().auto_draw()) << type;
            }
            // Enough frames for a transition to finish, after which its swap_room must be gone as
            // well.
            for (int i = 0; i < 40; ++i) game.world.run_frame();
            EXPECT_TRUE(runtime.gfx().auto_draw()) << type;
            EXPECT_EQ(game.world.count<framework::swap_room>(), 0);
            EXPECT_EQ(runtime.gfx().image_count(), images) << type;
        }
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
