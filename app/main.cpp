#include <SDL.h>

#include <chrono>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/command_line.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/files/paths.h"
#include "framework/game.h"
#include "framework/startup/startup.h"

namespace {

void print_exit_line(const engine::World& world) {
    nlohmann::ordered_json line = {{"frames", world.frame()},
                                   {"scene", world.scene_name()},
                                   {"instances", world.instance_count()}};
    std::cout << line.dump() << std::endl;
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

    framework::GameOptions options;
    options.paths = engine::Paths::from_command_line(cl, argc > 0 ? argv[0] : nullptr);
    options.device_language = cl.lang;
    options.seed = cl.seed;
    framework::Game game(std::move(options));
    engine::World& world = game.world;
    framework::register_startup_scenes(world);
    world.start("start");

    if (cl.headless) {
        const std::int64_t limit = cl.frames < 0 ? engine::kFps * 10 : cl.frames;
        while (world.frame() < limit) world.run_frame();
        print_exit_line(world);
        return 0;
    }

    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::cerr << "SDL_Init failed: " << SDL_GetError() << "\n";
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("Skeleton Lord", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          cl.window_w, cl.window_h, SDL_WINDOW_RESIZABLE);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    if (!renderer) {
        std::cerr << "window failed: " << SDL_GetError() << "\n";
        SDL_Quit();
        return 1;
    }
    using clock = std::chrono::steady_clock;
    const auto step = std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / engine::kFps));
    auto next = clock::now();
    bool running = true;
    while (running && (cl.frames < 0 || world.frame() < cl.frames)) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) running = false;
        int catch_up = 0;
        while (clock::now() >= next && catch_up < 5) {
            world.run_frame();
            next += step;
            ++catch_up;
        }
        if (catch_up == 5) next = clock::now();
        SDL_SetRenderDrawColor(renderer, 20, 20, 28, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        std::this_thread::sleep_until(next);
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    print_exit_line(world);
    return 0;
}
