#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace engine {

// Seedable source of chance; logic never reads the wall clock, so a run replays from its seed.
class Random {
public:
    explicit Random(std::uint64_t seed = 1) : gen_(seed) {}

    void seed(std::uint64_t s) { gen_.seed(s); }

    // Inclusive integer range; reversed bounds are accepted.
    long long irandom_range(long long a, long long b) {
        if (a > b) std::swap(a, b);
        return std::uniform_int_distribution<long long>(a, b)(gen_);
    }
    long long irandom(long long n) { return irandom_range(0, n); }

    // Real in [a, b); reversed bounds are accepted.
    double random_range(double a, double b) {
        if (a > b) std::swap(a, b);
        if (a == b) return a;
        return std::uniform_real_distribution<double>(a, b)(gen_);
    }
    double random(double n) { return random_range(0, n); }

    template <class T>
    const T& choose(const std::vector<T>& items) {
        return items[static_cast<std::size_t>(irandom_range(0, static_cast<long long>(items.size()) - 1))];
    }

    template <class T>
    void shuffle(std::vector<T>& items) {
        std::shuffle(items.begin(), items.end(), gen_);
    }

    std::mt19937_64& generator() { return gen_; }

private:
    std::mt19937_64 gen_;
};

}  // namespace engine
