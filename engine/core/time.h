#pragma once

#include <cmath>

namespace engine {

inline constexpr int kFps = 60;

// Seconds become whole frames once, when read; rounding to nearest keeps 0.5 s at 30 frames
// and never leaves a fractional counter that would skip 0.
inline int frames(double seconds) {
    if (!std::isfinite(seconds)) return 0;
    return static_cast<int>(std::lround(seconds * kFps));
}

}  // namespace engine
