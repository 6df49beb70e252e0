#pragma once

#include <vector>

namespace progression {

// The last level index of a unit kind (eleven thresholds).
inline constexpr int kTopUnitLevel = 10;

// Level index a kind not yet owned comes at when bought or tried: one more every five map levels,
// from the 0-based next level `cur_lvl`.
int bought_level(int cur_lvl);

// Fill of a kind's experience bar, 0 to 1, from its own threshold row; empty at the top level.
double level_progress(const std::vector<double>& unit_lvl_xp_row, double xp);

}  // namespace progression
