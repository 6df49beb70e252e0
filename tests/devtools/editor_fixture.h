/*
 * Gives editor tests a real game to work on: it writes a level file into a temporary directory,
 * starts the game there, and turns taps, clicks and drags into queued input played over frames. A
 * test builds an `Editor`, drives it with those gestures, then looks at the live objects or
 * rereads the saved file. Gestures run the frames they need themselves, while input queued
 * directly with `next` waits until a frame is run.
 */
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "devtools/editor/ed_objects.h"
#include "devtools/editor/editor_ctrl.h"
#include "devtools/editor/level_picker.h"
#include "engine/app/runtime.h"
#include "engine/core/log.h"
#include "engine/files/text_file.h"
#include "framework/data/data_files.h"
#include "framework/game.h"
#include "framework/scenes/attach_runtime.h"
#include "framework/scenes/scenes.h"
#include "framework/touch/mtPool.h"
#include "framework/touch/touch_input.h"

namespace edtest {

namespace fs = std::filesystem;
using nlohmann::json;

// One level of every kind of entry, in the order the editor saves them.
inline json fixture_levels() {
    json unit = {
        {"type", "swordsman"},
        {"xx", 600},
        {"yy", 333.5},
        {"lvl", 2},
        {"params", {{"health_point", 123.25}, {"move_speed", 3.5}, {"attack_cd", 1.75}, {"damage", 17.5}}}};
    json boss = {{"type", "boss"}, {"xx", 2600}, {"yy", 350}};
    json wall = {
        {"type", "wall"}, {"xx", 1200}, {"yy", 310}, {"lvl", 1}, {"params", {{"health_point", 950}}}};
    auto garrison = [](const char* type, double x, double y, double hp) {
        return json{{"type", type},
                    {"xx", x},
                    {"yy", y},
                    {"lvl", 1},
                    {"params", {{"health_point", hp}, {"move_speed", 4}, {"attack_cd", 2}, {"damage", 6}}}};
    };
    // The children line up with the slots, which are offsets from the tower: 1800 - 45 and 400 -
    // 175 give the archer's 1755, 225, and the mage stands at the third slot. The -4 takes the
    // middle slot's place in the list.
    json tower = {{"type", "tower"},
                  {"xx", 1800},
                  {"yy", 400},
                  {"lvl", 1},
                  {"childs", {garrison("archer", 1755, 225, 77), -4, garrison("mage", 1845, 225, 88)}},
                  {"params",
                   {{"health_point", 640},
                    {"vision_add", 1.1},
                    {"slots", {{-45, -175}, {0, -190}, {45, -175}}},
                    {"is_solid", 0}}}};
    json level0 = {{"units", {unit, boss, wall, tower}},
                   {"time", 75},
                   {"rewards", {{"win_gold", 5}, {"win_crystals", 2}, {"lose_gold", 1}, {"win_item", 7}}},
                   {"backgrounds", {"forest", "cemetery"}}};
    json level1 = {{"units", {boss}},
                   {"time", 90},
                   {"rewards", {{"win_gold", 9}, {"win_crystals", 0}, {"lose_gold", 3}, {"win_item", -1}}},
                   {"backgrounds", {"cemetery"}}};
    return json::array({level0, level1});
}

// The game on a headless runtime in a fresh save area, with the editor scene open. Input queued
// with `next` is applied in the next frame, after the runtime's own input and before the touch pool.
class Editor {
  public:
    // The level file is written before `load_game_data` runs, and `cur_lvl` is set before the
    // editor scene starts.
    explicit Editor(const json& levels = fixture_levels(), int cur_lvl = 0) {
        std::random_device rd;
        dir_ =
            fs::temp_directory_path() / ("edtest-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
        fs::create_directories(dir_ / "main_game");
        std::ofstream(dir_ / "main_game/level_settings.json") << levels.dump(1);
        engine::CommandLine cl;
        cl.headless = true;
        cl.window_w = 1024;
        cl.window_h = 575;
        runtime = std::make_unique<engine::Runtime>(cl, GAME_TEST_DATA_DIR);
        framework::GameOptions o;
        o.paths.set_save_dir(dir_);
        o.paths.set_data_dir(GAME_TEST_DATA_DIR);
        o.seed = 3;
        game = std::make_unique<framework::Game>(std::move(o));
        framework::attach_runtime(*game, *runtime);
        engine::World& w = game->world;
        runtime->attach(w);
        // Keeps the input hook as it stands after `attach`, so the replacement can still call it;
        // otherwise the runtime's own input step would be lost.
        auto base = w.hooks.input;
        w.hooks.input = [this, base] {
            base();
            // The queue is emptied before its entries run, so one that calls `next` adds to the
            // following frame and not to the vector being walked.
            auto queued = std::move(pending_);
            pending_.clear();
            for (auto& f : queued) f(runtime->input());
        };
        framework::install_touch_dispatch(w, runtime->input());
        framework::register_scenes(w);
        devtools::register_editor_scene(w);
        framework::load_game_data(*game);
        game->fw.user_params.set("cur_lvl", cur_lvl);
        w.start("menu");
        w.create<framework::mtPool>(1, 1, -1);
        // An index outside the loaded levels leaves the menu scene up: with two levels, 0 and 1
        // open the editor, -1 and 2 do not. `ctrl` needs the editor open, since it dereferences
        // what `editor_of` returns.
        if (cur_lvl >= 0 && cur_lvl < static_cast<int>(game->fw.level_settings.size())) w.start("generator");
    }
    ~Editor() {
        // The game goes first because its input hook uses the runtime; the files are removed once
        // both are gone.
        game.reset();
        runtime.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    engine::World& world() { return game->world; }
    devtools::editor_ctrl& ctrl() { return *devtools::editor_of(world()); }
    void next(std::function<void(engine::Input&)> f) { pending_.push_back(std::move(f)); }
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) world().run_frame();
    }
    // A tap: down in one frame, up in the next.
    void tap(double x, double y) {
        next([=](engine::Input& in) { in.touch_down(0, x, y); });
        frames();
        next([](engine::Input& in) { in.touch_up(0); });
        frames();
    }
    void right_click(double x, double y) {
        // The move comes first, so the button goes down with the pointer already at the spot.
        next([=](engine::Input& in) {
            in.touch_move(0, x, y);
            in.right_button(true);
        });
        frames();
        next([](engine::Input& in) { in.right_button(false); });
        frames();
    }
    // Takes three frames: press, move, release. With `ctrl_key`, Ctrl goes down before the press
    // and comes up after the release, so it is held for the whole drag.
    void drag(double x1, double y1, double x2, double y2, bool ctrl_key = false) {
        next([=](engine::Input& in) {
            if (ctrl_key) in.key_down(SDLK_LCTRL);
            in.touch_down(0, x1, y1);
        });
        frames();
        next([=](engine::Input& in) { in.touch_move(0, x2, y2); });
        frames();
        next([=](engine::Input& in) {
            in.touch_up(0);
            if (ctrl_key) in.key_up(SDLK_LCTRL);
        });
        frames();
    }
    fs::path level_file() const { return dir_ / "main_game/level_settings.json"; }
    // A file that can't be read gives a JSON null, while malformed JSON throws from `parse`.
    json saved() const { return json::parse(engine::read_text_file(level_file()).value_or("null")); }
    const fs::path& dir() const { return dir_; }

    template <class T>
    std::vector<T*> all() {
        return world().each<T>();
    }

    std::unique_ptr<engine::Runtime> runtime;
    std::unique_ptr<framework::Game> game;

  private:
    fs::path dir_;
    std::vector<std::function<void(engine::Input&)>> pending_;
};

inline int current(Editor& ed) {
    // The fallback -99 is no level index, so a missing value can't pass for one.
    return static_cast<int>(ed.game->fw.user_params.number("cur_lvl", -99));
}

// The centre of an object's box, where a press lands on it.
inline engine::PointD centre_of(const devtools::ed_object& o) {
    auto b = o.box();
    EXPECT_TRUE(b.has_value());
    // A missing box fails the test without stopping it, so the object's own position is returned
    // and the empty optional is never read.
    if (!b) return {o.x, o.y};
    return {(b->left + b->right) / 2, (b->top + b->bottom) / 2};
}

}  // namespace edtest
