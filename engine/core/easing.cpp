/*
 * Maps progress t to an eased fraction that runs from 0 to 1. Each curve clamps t first, so its
 * formula only has to hold inside that range. The back and elastic curves leave 0..1 on the way,
 * so a value blended with them can pass its end points.
 */
#include "engine/core/easing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::ease {
namespace {
double clamp01(double t) { return std::clamp(t, 0.0, 1.0); }
constexpr double kBack = 1.70158;
}  // namespace

double linear(double t) { return clamp01(t); }
double in_quad(double t) {
    t = clamp01(t);
    return t * t;
}
double out_quad(double t) {
    t = clamp01(t);
    return 1 - (1 - t) * (1 - t);
}
double in_out_quad(double t) {
    t = clamp01(t);
    // Both halves give 0.5 at t = 0.5, so the curve has no jump there.
    return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
}
double in_cubic(double t) {
    t = clamp01(t);
    return t * t * t;
}
double out_cubic(double t) {
    t = clamp01(t);
    return 1 - std::pow(1 - t, 3);
}
double in_out_cubic(double t) {
    t = clamp01(t);
    return t < 0.5 ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3) / 2;
}
double in_sine(double t) { return 1 - std::cos(clamp01(t) * std::numbers::pi / 2); }
double out_sine(double t) { return std::sin(clamp01(t) * std::numbers::pi / 2); }
double in_out_sine(double t) { return -(std::cos(std::numbers::pi * clamp01(t)) - 1) / 2; }
// Dips below 0 before it rises: t = 0.5 gives about -0.088.
double in_back(double t) {
    t = clamp01(t);
    return (kBack + 1) * t * t * t - kBack * t * t;
}
double out_back(double t) {
    t = clamp01(t) - 1;
    return 1 + (kBack + 1) * t * t * t + kBack * t * t;
}
double in_out_back(double t) {
    t = clamp01(t);
    const double c = kBack * 1.525;
    return t < 0.5 ? (std::pow(2 * t, 2) * ((c + 1) * 2 * t - c)) / 2
                   : (std::pow(2 * t - 2, 2) * ((c + 1) * (t * 2 - 2) + c) + 2) / 2;
}
double out_elastic(double t) {
    t = clamp01(t);
    // The formula gives about 1.0005 at t = 1, so the ends are returned exactly.
    if (t == 0 || t == 1) return t;
    const double c = (2 * std::numbers::pi) / 3;
    return std::pow(2, -10 * t) * std::sin((t * 10 - 0.75) * c) + 1;
}
double out_bounce(double t) {
    t = clamp01(t);
    // Four arcs of one parabola, each meeting the next at height 1; their low points are 0, 0.75,
    // 0.9375 and 0.984375.
    constexpr double n = 7.5625, d = 2.75;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5 / d;
        return n * t * t + 0.75;
    }
    if (t < 2.5 / d) {
        t -= 2.25 / d;
        return n * t * t + 0.9375;
    }
    t -= 2.625 / d;
    return n * t * t + 0.984375;
}

}  // namespace engine::ease
