#pragma once

#include <string_view>
#include <vector>

namespace battle {

// The price of a squad member that cannot be bought: no purse holds this much.
inline constexpr double kNoPrice = 99999999999999.0;

// Level index for an amount of experience over ascending thresholds t[0..n-1]: the first i with
// t[i] <= xp < t[i+1], else the top index n-1. An empty table gives 0.
int level_for_xp(const std::vector<double>& thresholds, double xp);
// thresholds[level]; 0 for a level outside the table.
double threshold_at(const std::vector<double>& thresholds, int level);

// The commander's level from `skeleton_lvl_xp`, and the threshold of one level.
int get_skeleton_lvl(const std::vector<double>& skeleton_lvl_xp, double xp);
double get_sk_lvl_xp(const std::vector<double>& skeleton_lvl_xp, int level);
// A unit kind's level from its experience and its own `unit_lvl_xp` row.
int get_unit_lvl(const std::vector<double>& unit_lvl_xp_row, double units_xp);
double get_unit_lvl_xp(const std::vector<double>& unit_lvl_xp_row, int level);

// Squad size limit of an ally kind; 0 for a type outside the ten kinds (no maximum).
int get_max_squad_cnt(std::string_view type);
// Money price of the next squad member at the current count; kNoPrice when full, below 0 or
// for a type outside the ten kinds.
double get_squad_price(std::string_view type, int squads_cnt);
// Crystal price of an ally kind; kNoPrice for a type outside the ten kinds.
double get_unit_price(std::string_view type);

}  // namespace battle
