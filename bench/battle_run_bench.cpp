// The heaviest shipped level with a full army, run to its end in a headless game: simulation alone
// and with drawing in the software renderer; and one of its frames drawn. Run each run on its own
// for its peak memory:
//   bench --benchmark_filter=BM_HeaviestLevel/0   (no drawing)
//   bench --benchmark_filter=BM_HeaviestLevel/1   (drawing)

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>

#include "battle/controller/main_game_ctrl.h"
#include "battle/units/unit.h"
#include "bench/bench_data.h"
#include "battle/rules/levels.h"
#include "engine/app/runtime.h"
#include "engine/core/command_line.h"
#include "engine/core/log.h"
#include "engine/skeleton/skeleton_animate.h"
#include "framework/game.h"
#include "framework/saved/saved_state.h"
#include "framework/scenes/attach_runtime.h"
#include "framework/scenes/scenes.h"

namespace {

namespace fs = std::filesystem;

std::size_t heaviest_level(const framework::FrameworkState& fw) {
    std::size_t best = 0, most = 0;
    for (std::size_t i = 0; i < fw.level_settings.size(); ++i) {
        std::size_t n = 0;
        for (const auto& e : fw.level_settings[i].units) {
            ++n;
            for (const auto& c : e.childs) n += c ? 1 : 0;
        }
        if (n > most) {
            most = n;
            best = i;
        }
    }
    return best;
}

// The heaviest level opened with every ally kind at its largest squad, in a headless game.
struct HeaviestBattle {
    HeaviestBattle(const fs::path& save, bool draw, int window_w = 1024, int window_h = 575)
        : runtime(command_line(window_w, window_h), GAME_TEST_DATA_DIR), game(options(save)) {
        framework::get_setting(game);
        framework::attach_runtime(game, runtime);
        game.world.hooks.animate = engine::animate_skeleton;
        framework::register_scenes(game.world);
        battle::register_battle_scene(game.world);
        framework::FrameworkState& fw = game.fw;
        level = heaviest_level(fw);
        fw.user_params.set("cur_lvl", static_cast<double>(level));
        engine::SavedList all;
        for (const auto& t : framework::ally_unit_types()) {
            all.emplace_back(t);
            fw.squads_cnt.set(t, battle::get_max_squad_cnt(t));
        }
        fw.user_params.set("avail_units", all);
        fw.selected_units = framework::ally_unit_types();
        if (!draw) {
            // Logic only: nothing reaches the renderer.
            game.world.hooks.before_draw = game.world.hooks.before_gui = nullptr;
            game.world.hooks.after_draw = game.world.hooks.present = nullptr;
            game.runtime = nullptr;
        }
        game.world.start("main_game");
        ctrl = battle::battle_ctrl(game.world);
    }
    ~HeaviestBattle() { game.world.drop_frozen("main_game"); }
    bool running() const { return ctrl && !ctrl->result; }

    // The levels, the battle scene and, once they have walked in, the units: without the data
    // folder a battle opens empty or not at all.
    bool loaded(benchmark::State& st) const {
        return bench::require_data(st, !game.fw.level_settings.empty(), "the level list") &&
               bench::require_data(st, ctrl != nullptr, "the battle scene");
    }
    bool has_units(benchmark::State& st) const {
        return bench::require_data(st, game.world.count<battle::unit>() > 0, "the units of the battle");
    }

    static engine::CommandLine command_line(int w, int h) {
        engine::CommandLine cl;
        cl.headless = true;
        cl.window_w = w;
        cl.window_h = h;
        return cl;
    }
    static framework::GameOptions options(const fs::path& save) {
        framework::GameOptions o;
        o.paths.set_save_dir(save);
        o.paths.set_data_dir(GAME_TEST_DATA_DIR);
        o.seed = 3;
        return o;
    }

    engine::Runtime runtime;
    framework::Game game;
    std::size_t level = 0;
    battle::main_game_ctrl* ctrl = nullptr;
};

fs::path temp_save(const char* name) {
    std::random_device rd;
    return fs::temp_directory_path() / (std::string(name) + "-" + std::to_string(rd()));
}

void BM_HeaviestLevel(benchmark::State& st) {
    const bool draw = st.range(0) == 1;
    engine::set_log_sink([](engine::LogLevel, std::string_view) {});
    const fs::path save = temp_save("battle_run_bench");
    std::int64_t frames = 0;
    double seconds = 0;
    std::size_t level = 0;
    for (auto _ : st) {
        HeaviestBattle b(save, draw);
        if (!b.loaded(st)) break;
        level = b.level;
        const auto t0 = std::chrono::steady_clock::now();
        const std::int64_t f0 = b.game.world.frame();
        while (b.running() && b.game.world.frame() - f0 < 400 * 60) b.game.world.run_frame();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        frames += b.game.world.frame() - f0;
    }
    std::error_code ec;
    fs::remove_all(save, ec);
    engine::set_log_sink(nullptr);
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    st.counters["level"] = static_cast<double>(level + 1);
    st.counters["frames"] = static_cast<double>(frames) / static_cast<double>(st.iterations());
    st.counters["fps"] = seconds > 0 ? static_cast<double>(frames) / seconds : 0;
    st.counters["peak_rss_MB"] = static_cast<double>(ru.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_HeaviestLevel)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

// One frame of the heaviest level drawn in the software renderer, 15 seconds in, when both armies
// are on the field: the draw phases alone, at the reference size and at a large phone's.
void BM_HeaviestFrameDrawn(benchmark::State& st) {
    engine::set_log_sink([](engine::LogLevel, std::string_view) {});
    const fs::path save = temp_save("frame_draw_bench");
    {
        HeaviestBattle b(save, true, static_cast<int>(st.range(0)), static_cast<int>(st.range(1)));
        if (b.loaded(st)) {
            for (int i = 0; i < 15 * 60 && b.running(); ++i) b.game.world.run_frame();
            if (b.has_units(st)) {
                for (auto _ : st) b.game.world.draw_phases();
                st.counters["instances"] = b.game.world.instance_count();
            }
        }
    }
    std::error_code ec;
    fs::remove_all(save, ec);
    engine::set_log_sink(nullptr);
}
BENCHMARK(BM_HeaviestFrameDrawn)->Args({1024, 575})->Args({2340, 1080})->Unit(benchmark::kMillisecond);

}  // namespace
