#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/app/runtime.h"
#include "engine/core/command_line.h"
#include "engine/core/world.h"

namespace {

void print_exit_line(const engine::World& world) {
    nlohmann::json line = {
        {"frames", world.frame()}, {"scene", world.scene_name()}, {"instances", world.instance_count()}};
    std::cout << line.dump() << std::endl;
}

std::filesystem::path data_dir(const engine::CommandLine& cl, const char* argv0) {
    if (!cl.data_dir.empty()) return cl.data_dir;
    std::error_code ec;
    const auto exe = std::filesystem::canonical(argv0, ec);
    return (ec ? std::filesystem::current_path() : exe.parent_path()) / "data";
}

std::filesystem::path save_dir(const engine::CommandLine& cl) {
    if (!cl.save_dir.empty()) return cl.save_dir;
    const char* env = std::getenv("GAME_SAVE_DIR");
    return env ? std::filesystem::path(env) : std::filesystem::path();
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    engine::CommandLine cl = engine::parse_command_line(args);
    if (cl.help) {
        std::cout << engine::command_line_usage();
        return 0;
    }
    if (!cl.errors.empty()) {
        for (const auto& e : cl.errors) std::cerr << "game: " << e << "\n";
        std::cerr << engine::command_line_usage();
        return 2;
    }

    engine::Runtime runtime(cl, data_dir(cl, argv[0]));
    if (!runtime.ok()) return 1;
    runtime.set_save_dir(save_dir(cl));

    engine::World world(cl.seed.value_or(1));
    world.add_scene({"start", -1, 1024, 575, nullptr});
    world.start("start");
    runtime.run(world);
    print_exit_line(world);
    return 0;
}
