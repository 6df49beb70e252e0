/*
 * Works out the level a new kind arrives at and how full an experience bar is.
 */
#include "progression/roster/roster_rules.h"

#include <algorithm>

#include "battle/rules/levels.h"

namespace progression {

int bought_level(int cur_lvl) {
    // Integer division: cur_lvl 3 gives 0, 4 gives 1, and from 49 on the result stays 10.
    return std::clamp((cur_lvl + 1) / 5, 0, kTopUnitLevel);
}

double level_progress(const std::vector<double>& row, double xp) {
    const int level = battle::get_unit_lvl(row, xp);
    // The last level has no next threshold to measure towards.
    if (level + 1 >= static_cast<int>(row.size())) return 0;
    const double from = battle::get_unit_lvl_xp(row, level);
    const double span = battle::get_unit_lvl_xp(row, level + 1) - from;
    if (span <= 0) return 0;
    return std::clamp((xp - from) / span, 0.0, 1.0);
}

}  // namespace progression
