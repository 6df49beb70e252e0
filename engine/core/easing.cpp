/*
 * Maps t to half a cosine wave: 0.25 gives about 0.146.
 */
#include "engine/core/easing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::ease {

double in_out_sine(double t) { return -(std::cos(std::numbers::pi * std::clamp(t, 0.0, 1.0)) - 1) / 2; }

}  // namespace engine::ease
