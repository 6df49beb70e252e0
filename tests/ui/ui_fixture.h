#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/app/runtime.h"
#include "framework/global/global_ctrl.h"
#include "framework/scenes/attach_runtime.h"
#include "framework/scenes/scenes.h"
#include "framework/sound/sound_out.h"
#include "framework/touch/mtPool.h"
#include "tests/framework/game_fixture.h"

namespace uitest {

// A game on a headless runtime with the art of the build, its texts and shared text images, and a
// touch pool fed from `frame` instead of the runtime's input.
class UiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::CommandLine cl;
        cl.headless = true;
        runtime = std::make_unique<engine::Runtime>(cl, GAME_TEST_DATA_DIR);
        ASSERT_TRUE(runtime->ok());
        g = fwtest::make_game(dir.path());
        framework::attach_runtime(*g, *runtime);
        g->fw.current_mod = "en";
        g->world.start("menu");
        g->world.create<framework::global_ctrl>(1, 1);
        pool = g->world.create<framework::mtPool>(1, 1, -1);
        g->world.hooks.input = [this] {
            pool->dispatch(frame);
            for (auto& t : frame.touch) t.pressed = t.released = false;
            frame.back_pressed = false;
        };
    }
    void TearDown() override { g.reset(); }

    engine::World& world() { return g->world; }
    void run(int frames = 1) {
        for (int i = 0; i < frames; ++i) world().run_frame();
    }
    // Press and release at one point, then the frames a button's pulse needs to click.
    void tap(double x, double y, int after = 12) {
        auto& t = frame.touch[0];
        t = {true, true, false, x, y};
        run();
        t = {false, false, true, x, y};
        run(after);
    }
    void back_key(int after = 1) {
        frame.back_pressed = true;
        run(after);
    }
    int played(const std::string& name) {
        auto& out = dynamic_cast<framework::MemorySoundOut&>(g->fw.sm.output());
        int n = 0;
        for (const auto& s : out.started()) n += s == name ? 1 : 0;
        return n;
    }

    std::unique_ptr<engine::Runtime> runtime;
    fwtest::TempDir dir;
    std::unique_ptr<framework::Game> g;
    framework::mtPool* pool = nullptr;
    framework::TouchFrame frame{};
};

// Counts the user messages it gets.
struct Requester final : engine::Instance {
    int got[engine::kUserMessageCount] = {};
    void user(int m) override { ++got[m]; }
};

}  // namespace uitest
