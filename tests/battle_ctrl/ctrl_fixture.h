/*
 * Sets up a complete battle scene that tests can step frame by frame. CtrlTest builds a game on a
 * temporary save folder and a fixed seed, with RigBackend standing in for sprite loading; a test
 * then changes saved state or puts in its own level, calls start_battle and advances with run.
 * Changes to the level or the chosen units belong before start_battle, because the scene reads
 * them as it is set up.
 */
#pragma once

// A battle scene over a real game state without a window: saved-state defaults and the shipped
// game data, and a sprite backend whose skeletons carry only the animation lengths the battle uses.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "battle/cart/cart.h"
#include "battle/controller/battle_launch.h"
#include "battle/controller/main_game_ctrl.h"
#include "battle/controls/spawn_btn.h"
#include "battle/target/battle_target.h"
#include "engine/core/log.h"
#include "engine/skeleton/skeleton_animate.h"
#include "engine/skeleton/skeleton_data.h"
#include "framework/game.h"
#include "framework/saved/saved_state.h"
#include "framework/scenes/scenes.h"
#include "tests/battle/battle_harness.h"

namespace ctrltest {

namespace fs = std::filesystem;

// Length of the cart's "action" animation in the made-up rigs. The cart counts as rolled in after
// this many frames, so tests wait in terms of it.
inline constexpr int kCartRollFrames = 40;

// Images are plain numbers; skeletons are made from their path's kind.
class RigBackend final : public framework::SpriteBackend {
  public:
    framework::ImageHandle load_image(const std::string&) override { return next_++; }
    std::shared_ptr<const engine::SkeletonData> load_skeleton(const std::string& path) override {
        // One path gives one shared skeleton, so units of the same type use the same data.
        auto it = rigs_.find(path);
        if (it != rigs_.end()) return it->second;
        return rigs_[path] = engine::parse_skeleton_data(doc(path), path, ".");
    }
    // Handles are given out from 100 upwards, so any loaded image counts as existing, even after
    // free_image, which does nothing.
    bool image_exists(framework::ImageHandle image) const override { return image >= 100; }
    void free_image(framework::ImageHandle) override {}
    framework::Sprite placeholder(const std::string&) override { return {}; }
    void show_message(const std::string&) override {}

  private:
    // Builds the smallest skeleton document that fits the path: unit rigs come from the battle
    // harness, the rest get one bone and two animations.
    static nlohmann::json doc(const std::string& path) {
        if (path.find("/units/") != std::string::npos) {
            const bool ally = path.find("/ally/") != std::string::npos;
            const auto cut = path.rfind(ally ? "ally_" : "enemy_");
            // Cuts the type out of the file name. For "ally_archer.json", 16 characters from the
            // cut, it skips the 5 of "ally_" and drops the 5 of ".json", leaving the 6 of
            // "archer". An ending of another length would cut wrongly.
            const std::string type =
                path.substr(cut + (ally ? 5 : 6), path.size() - cut - (ally ? 5 : 6) - 5);
            return battle_test::unit_rig_doc(type, ally);
        }
        nlohmann::json anims = {{"idle", {{"frames", 30}}}, {"action", {{"frames", 20}}}};
        if (path.find("/cart/") != std::string::npos) anims["action"] = {{"frames", kCartRollFrames}};
        return {{"bones", {{{"name", "root"}}}}, {"animations", anims}};
    }
    std::map<std::string, std::shared_ptr<const engine::SkeletonData>> rigs_;
    framework::ImageHandle next_ = 100;
};

// Stand-in commander: a target the enemies can find, placed where a test wants him.
class StandInCommander final : public battle::BattleTarget {
  public:
    explicit StandInCommander(battle::BattleState& s) : BattleTarget(s, battle::TargetKind::other) {
        unit_type = "skeleton";
        // Together with the empty take_damage this keeps him alive however long a test runs.
        max_hp = cur_hp = 1e9;
        attack_slots = {{0, 25}, {0, 55}, {0, -5}};
    }
    void take_damage(double, bool) override {}
};

class CtrlTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device rd;
        // Two random numbers in the name keep test processes running side by side out of each
        // other's saves.
        dir_ = fs::temp_directory_path() / ("ctrltest-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(dir_);
        game_ = make_game(7);
    }
    void TearDown() override {
        // The game goes first, because its save path points into the folder removed below.
        game_.reset();
        std::error_code ec;
        // The error_code form reports a failure without throwing, so cleanup cannot fail a test.
        fs::remove_all(dir_, ec);
    }

    // Tests that need several independent battles call this again and replace game_. The games
    // share dir_, so it must exist by then.
    std::unique_ptr<framework::Game> make_game(std::uint64_t seed) {
        framework::GameOptions o;
        o.paths.set_save_dir(dir_);
        o.paths.set_data_dir(GAME_TEST_DATA_DIR);
        o.seed = seed;
        auto g = std::make_unique<framework::Game>(std::move(o));
        framework::get_setting(*g);
        // Seeding after the settings are loaded makes the battle's random numbers start at the
        // same point whatever happened before.
        g->world.random().seed(seed);
        g->sprite_backend = std::make_unique<RigBackend>();
        // The sprite cache gets a plain pointer; the game keeps the ownership, so the backend must
        // stay in place while the cache is used.
        g->fw.sprites.set_backend(g->sprite_backend.get());
        g->world.hooks.animate = engine::animate_skeleton;
        framework::register_scenes(g->world);
        battle::register_battle_scene(g->world);
        // One chosen unit means one card per battle unless a test picks others.
        g->fw.selected_units = {"swordsman"};
        return g;
    }

    framework::Game& game() { return *game_; }
    engine::World& world() { return game_->world; }
    framework::FrameworkState& fw() { return game_->fw; }

    // A level of the test's own making replaces level 1.
    void use_level(framework::level_record level) {
        fw().level_settings.at(0) = std::move(level);
        fw().user_params.set("cur_lvl", 0);
    }

    battle::main_game_ctrl* start_battle() {
        world().start("main_game");
        return battle::battle_ctrl(world());
    }

    void run(int frames) {
        for (int i = 0; i < frames; ++i) world().run_frame();
    }

    static framework::placement_entry entry(const std::string& type, double x, double y) {
        framework::placement_entry e;
        e.type = type;
        e.xx = x;
        e.yy = y;
        // A boss entry is marked as having no parameters of its own.
        e.has_params = type != "boss";
        return e;
    }
    // The least a battle needs: a clock, a background and a boss. His x also sets the right
    // border, 200 px before him.
    static framework::level_record plain_level(double boss_x = 4000) {
        framework::level_record r;
        r.time = 120;
        r.backgrounds = {"cemetery"};
        r.units.push_back(entry("boss", boss_x, 340));
        return r;
    }

    fs::path dir_;
    std::unique_ptr<framework::Game> game_;
};

// Collects every log line while alive.
class LogLines {
  public:
    LogLines() {
        // The sink holds this object's address and replaces the earlier sink, so the collector
        // must stay where it is, and messages reach nobody else until the destructor puts the old
        // sink back.
        old_ = engine::set_log_sink([this](engine::LogLevel, std::string_view m) { lines.emplace_back(m); });
    }
    ~LogLines() { engine::set_log_sink(old_); }
    bool any(std::string_view needle) const {
        for (const auto& l : lines)
            if (l.find(needle) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;

  private:
    engine::LogSink old_;
};

}  // namespace ctrltest
