/*
 * Runs the game from the command line: it checks the flags, builds the runtime and then the game,
 * registers the scenes, runs the world from "start" and prints one JSON line about how it ended.
 * The exit code is 2 for bad flags, 1 when the runtime is not ok, and 0 after help or a run.
 */
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "battle/controller/battle_launch.h"
#include "app/game_scenes.h"
#include "engine/app/runtime.h"
#include "engine/core/command_line.h"
#include "engine/core/world.h"
#include "engine/files/paths.h"
#include "engine/input/input_script.h"
#include "framework/game.h"
#include "framework/scenes/attach_runtime.h"

namespace {

void print_exit_line(const engine::World& world) {
    nlohmann::ordered_json line = {
        {"frames", world.frame()}, {"scene", world.scene_name()}, {"instances", world.instance_count()}};
    // The "battle" key appears only when there is an outcome to report, so a reader of the line
    // must allow for its absence.
    if (const battle::battle_result* b = battle::last_outcome(world))
        line["battle"] = {{"win", b->win}, {"xp_pool", b->xp_pool}, {"frame", b->frame}};
    std::cout << line.dump() << std::endl;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    engine::CommandLine cl = engine::parse_command_line(args);
    if (!cl.script.empty())
        if (const std::string why = engine::script_file_problem(cl.script); !why.empty())
            cl.errors.push_back("--script: " + why);
    // Help comes before the error check, so it prints to standard output and returns 0 even beside
    // a bad flag.
    if (cl.help) {
        std::cout << engine::command_line_usage();
        return 0;
    }
    if (!cl.errors.empty()) {
        for (const auto& e : cl.errors) std::cerr << "game: " << e << "\n";
        std::cerr << engine::command_line_usage();
        return 2;
    }

    framework::GameOptions options;
    options.paths = engine::Paths::from_command_line(cl, argc > 0 ? argv[0] : nullptr);
    options.device_language = cl.lang;
    options.seed = cl.seed;
    options.offline = cl.offline;
    // The runtime outlives the game, so nothing the game frees finds its renderer gone.
    engine::Runtime runtime(cl, options.paths.data_dir());
    if (!runtime.ok()) return 1;
    // This has to read the paths before the next line moves options into the game.
    runtime.set_save_dir(options.paths.save_dir());
    framework::Game game(std::move(options));
    framework::attach_runtime(game, runtime);
    engine::World& world = game.world;
    app::register_game_scenes(world, game.device.is_desktop());
    if (cl.battle) battle::launch_battle_after_startup(world, *cl.battle);
    world.start("start");
    runtime.run(world);
    print_exit_line(world);
    return 0;
}
