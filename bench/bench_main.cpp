/*
 * Runs the registered benchmarks and returns 1 when require_data has recorded missing data,
 * because SkipWithError only marks the benchmark and leaves the exit code to main.
 */
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/bench_data.h"

namespace bench {

int& missing_data_count() {
    static int count = 0;
    return count;
}

bool require_data(benchmark::State& st, bool ok, const std::string& what) {
    if (ok) return true;
    ++missing_data_count();
    const std::string msg = "missing data: " + what + " (build the bench target, or game_data)";
    std::fprintf(stderr, "%s\n", msg.c_str());
    st.SkipWithError(msg.c_str());
    return false;
}

}  // namespace bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize has already taken the flags it knows out of argv, so a leftover is a mistyped
    // one.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (bench::missing_data_count() > 0) {
        std::fprintf(stderr, "%d benchmark(s) ran without their data\n", bench::missing_data_count());
        return 1;
    }
    return 0;
}
