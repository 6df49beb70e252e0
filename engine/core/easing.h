#pragma once

namespace engine::ease {

// Slow at both ends, over t in [0, 1]; values outside are clamped so callers may overshoot their
// counters.
double in_out_sine(double t);

}  // namespace engine::ease
