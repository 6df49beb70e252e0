/*
 * Times a world frame over 10000 ticking instances, and the save and load of a 1000-key map
 * through a JSON file in the temp directory. Both map runs use the same keys and the same file
 * name, so load writes its own copy before timing starts and each run removes the file when it
 * ends.
 */
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/world.h"
#include "engine/files/saved_map.h"

namespace {

namespace fs = std::filesystem;

struct Ticker final : engine::Instance {
    double speed = 1;
    int fired = 0;
    void create() override { alarm[0] = 30; }
    void step() override { x += speed; }
    void on_alarm(int) override {
        ++fired;
        // Rearms with the same 30, so the spread of first alarms repeats.
        alarm[0] = 30;
    }
};

void BM_WorldFrame10kInstances(benchmark::State& state) {
    engine::World world;
    world.add_scene({"bench", -1, 1024, 575, nullptr});
    world.start("bench");
    for (int i = 0; i < 10000; ++i) {
        auto* t = world.create<Ticker>(i, 0);
        // Staggers the first alarms: i = 0 gets 1, i = 29 gets 30 and i = 30 gets 1 again, so
        // about 333 share each value.
        t->alarm[0] = 1 + i % 30;
    }
    for (auto _ : state) world.run_frame();
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_WorldFrame10kInstances)->Unit(benchmark::kMicrosecond);

engine::SavedMap thousand_keys() {
    engine::SavedMap m;
    for (int i = 0; i < 1000; ++i) {
        engine::SavedList inner{i, i * 0.5, "item_" + std::to_string(i), engine::DateTime{1.7e9 + i}};
        m.set("key_" + std::to_string(i), engine::SavedList{inner, engine::SavedList{i, -4}, "name"});
    }
    return m;
}

fs::path bench_file() {
    // The process id keeps two simultaneous runs off one file.
    return fs::temp_directory_path() / ("engine_bench-" + std::to_string(::getpid()) + ".json");
}

void BM_SavedMapSave1000Keys(benchmark::State& state) {
    const engine::SavedMap m = thousand_keys();
    const fs::path file = bench_file();
    for (auto _ : state) benchmark::DoNotOptimize(engine::save_saved_map(file, m));
    // Must come before the remove: this overload throws when the file is missing.
    state.counters["bytes"] = static_cast<double>(fs::file_size(file));
    fs::remove(file);
}
BENCHMARK(BM_SavedMapSave1000Keys)->Unit(benchmark::kMicrosecond);

void BM_SavedMapLoad1000Keys(benchmark::State& state) {
    const fs::path file = bench_file();
    engine::save_saved_map(file, thousand_keys());
    for (auto _ : state) {
        auto r = engine::load_saved_map(file);
        if (r.status != engine::LoadStatus::ok) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(r);
    }
    fs::remove(file);
}
BENCHMARK(BM_SavedMapLoad1000Keys)->Unit(benchmark::kMicrosecond);

}  // namespace
