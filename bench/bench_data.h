#pragma once

// A benchmark that measures a battle without its data measures nothing: it reports the missing
// data as an error, and the run ends with a failing exit code (see bench_main.cpp).

#include <benchmark/benchmark.h>

#include <string>

namespace bench {

// How many benchmarks found their data missing in this run.
int& missing_data_count();

// False, with the benchmark marked failed and the cause on stderr, when `ok` does not hold.
bool require_data(benchmark::State& st, bool ok, const std::string& what);

}  // namespace bench
