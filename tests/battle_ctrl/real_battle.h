/*
 * Starts a battle inside the test's own process, so a test can step it and look at its state. The
 * constructor builds the runtime and the game, connects them, registers the scenes and starts the
 * battle scene; the accessors then hand out parts of that live game. Check `ok` before calling
 * `ctrl`.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <random>
#include <string>

#include "battle/controller/main_game_ctrl.h"
#include "engine/app/runtime.h"
#include "engine/core/command_line.h"
#include "engine/skeleton/skeleton_animate.h"
#include "framework/game.h"
#include "framework/saved/saved_state.h"
#include "framework/scenes/attach_runtime.h"
#include "framework/scenes/scenes.h"

namespace battletest {

// A battle of swordsmen on the headless renderer with the generated art, in a save area of its own.
class RealBattle {
  public:
    explicit RealBattle(std::optional<std::uint64_t> seed = std::nullopt)
        : save_(std::filesystem::temp_directory_path() /
                ("real_battle-" + std::to_string(std::random_device{}()))),
          runtime_(headless(), GAME_TEST_DATA_DIR),
          game_(options(save_.path, seed)) {
        framework::get_setting(game_);
        framework::attach_runtime(game_, runtime_);
        game_.world.hooks.animate = engine::animate_skeleton;
        framework::register_scenes(game_.world);
        battle::register_battle_scene(game_.world);
        // Set, like the scene registrations above, before the scene starts.
        game_.fw.selected_units = {"swordsman"};
        game_.world.start("main_game");
    }

    // A null controller makes this false, and `ctrl` dereferences the same pointer unchecked.
    bool ok() const { return runtime_.ok() && battle::battle_ctrl(game_.world); }
    framework::Game& game() { return game_; }
    engine::World& world() { return game_.world; }
    engine::Renderer& gfx() { return runtime_.gfx(); }
    battle::main_game_ctrl& ctrl() { return *battle::battle_ctrl(game_.world); }

  private:
    // Removes the save area once the game and the runtime are gone.
    struct SaveArea {
        std::filesystem::path path;
        ~SaveArea() {
            // The error code overload reports a failed removal here instead of throwing out of a
            // destructor, which would end the test program.
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static engine::CommandLine headless() {
        engine::CommandLine cl;
        cl.headless = true;
        return cl;
    }
    static framework::GameOptions options(const std::filesystem::path& save,
                                          std::optional<std::uint64_t> seed) {
        framework::GameOptions o;
        o.paths.set_save_dir(save);
        o.paths.set_data_dir(GAME_TEST_DATA_DIR);
        o.seed = seed;
        return o;
    }

    // The order matters: `game_` needs `save_.path` while it is built, and destruction runs
    // backwards, so the directory goes last.
    SaveArea save_;
    engine::Runtime runtime_;
    framework::Game game_;
};

}  // namespace battletest
