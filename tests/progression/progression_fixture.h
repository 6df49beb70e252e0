#pragma once

#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/app/runtime.h"
#include "engine/core/log.h"
#include "framework/game.h"
#include "framework/global/global_ctrl.h"
#include "framework/saved/saved_state.h"
#include "framework/scenes/attach_runtime.h"
#include "framework/scenes/scenes.h"
#include "framework/scenes/swap_room.h"
#include "framework/sound/sound_manager.h"
#include "framework/startup/startup.h"
#include "framework/touch/mtPool.h"
#include "framework/touch/touch_input.h"
#include "framework/view/setup_view.h"
#include "progression/scenes.h"

namespace progtest {

namespace fs = std::filesystem;

// Debug and error lines while alive.
class LogCapture {
  public:
    LogCapture() {
        old_ = engine::set_log_sink([this](engine::LogLevel, std::string_view m) { lines.emplace_back(m); });
    }
    ~LogCapture() { engine::set_log_sink(std::move(old_)); }
    bool has(std::string_view s) const {
        for (const auto& l : lines)
            if (l == s) return true;
        return false;
    }
    bool any_contains(std::string_view s) const {
        for (const auto& l : lines)
            if (l.find(s) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;

  private:
    engine::LogSink old_;
};

// A started game on a headless 1024 x 575 runtime: saved state and data of a fresh save area, the
// texts in English, the touch pool, and every scene. Touches go through the runtime's input and the
// real pool, one frame at a time.
class GameFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device rd;
        dir = fs::temp_directory_path() / ("progtest-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(dir);
        engine::CommandLine cl;
        cl.headless = true;
        cl.window_w = 1024;
        cl.window_h = 575;
        runtime = std::make_unique<engine::Runtime>(cl, GAME_TEST_DATA_DIR);
        ASSERT_TRUE(runtime->ok());
        framework::GameOptions o;
        o.paths.set_save_dir(dir / "save");
        o.paths.set_data_dir(GAME_TEST_DATA_DIR);
        o.system = platform::System::desktop;
        o.device_language = "en";
        o.seed = 5;
        game = std::make_unique<framework::Game>(std::move(o));
        framework::attach_runtime(*game, *runtime);
        framework::register_startup_scenes(world());
        progression::register_progression_scenes(world());
        framework::startupset(*game);
        fw().current_mod = "en";
        framework::create_persistent<framework::sound_manager>(world());
        framework::create_persistent<framework::global_ctrl>(world());
        pool = framework::create_persistent<framework::mtPool>(world());
        world().hooks.input = [this] {
            engine::Input& in = runtime->input();
            in.begin_frame();
            for (auto& a : queued) a(in);
            queued.clear();
            const framework::TouchFrame f = framework::read_touch_frame(in);
            if (f.back_pressed) in.consume_back();
            pool->dispatch(f);
        };
    }
    void TearDown() override {
        game.reset();
        runtime.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    engine::World& world() { return game->world; }
    framework::FrameworkState& fw() { return game->fw; }

    // Enters a scene: the first one at once, as the boot does; later ones by a plain change that
    // takes effect within one frame.
    void enter(const std::string& scene) {
        if (world().scene_name().empty()) {
            world().start(scene);
            framework::setup_view(world());
            return;
        }
        settle();
        world().goto_scene(scene);
        frames();
    }
    // Runs out a change still on its way, so the next scene is entered for good.
    void settle(int limit = 200) {
        for (int i = 0; i < limit && (world().change_pending() || world().count<framework::swap_room>() > 0 ||
                                      world().count<framework::free_res_ctrl>() > 0);
             ++i)
            frames();
    }
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) world().run_frame();
    }
    void down(double x, double y, int touch = 0) {
        queued.push_back([=](engine::Input& in) { in.touch_down(touch, x, y); });
        frames();
    }
    void move(double x, double y, int touch = 0) {
        queued.push_back([=](engine::Input& in) { in.touch_move(touch, x, y); });
        frames();
    }
    void up(int touch = 0) {
        queued.push_back([=](engine::Input& in) { in.touch_up(touch); });
        frames();
    }
    void tap(double x, double y) {
        down(x, y);
        up();
    }
    void back_key() {
        queued.push_back([](engine::Input& in) { in.key_down(SDLK_ESCAPE); });
        frames();
        queued.push_back([](engine::Input& in) { in.key_up(SDLK_ESCAPE); });
    }
    // Frames until the scene is `name` and its transition is over; false after `limit`.
    bool reach(const std::string& name, int limit = 120) {
        for (int i = 0; i < limit; ++i) {
            if (world().scene_name() == name && world().count<framework::swap_room>() == 0 &&
                world().count<framework::free_res_ctrl>() == 0)
                return true;
            frames();
        }
        return false;
    }
    // The scene a change on its way leads to, or "" when none is.
    std::string heading_to() {
        if (auto* hop = world().first<framework::free_res_ctrl>()) return world().find_scene(hop->rmm)->name;
        return world().pending_scene();
    }

    fs::path dir;
    std::unique_ptr<engine::Runtime> runtime;
    std::unique_ptr<framework::Game> game;
    framework::mtPool* pool = nullptr;
    std::vector<std::function<void(engine::Input&)>> queued;
};

}  // namespace progtest
