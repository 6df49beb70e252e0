#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace battle {

// Damage dealt in one battle per dealer ("skeleton" for the commander, one entry per ally kind).
using DamageRecord = std::map<std::string, double, std::less<>>;

// The sum of every entry. An entry that is not a finite, non-negative number counts as 0, so one
// bad tally cannot turn every share into NaN.
double damage_total(const DamageRecord& damage);

// The dealer's share of the pool: pool x D(dealer) / total. 0 when the dealer has no entry, when
// nothing was dealt at all, or when the share is not a finite, non-negative number.
double xp_share(double pool, const DamageRecord& damage, std::string_view dealer, double total);

// Whether a level's `win_item` names an item of the pool: ids below 0 (-1 "none", the -4 of an
// unset field) grant nothing.
bool item_grant_valid(int win_item, std::size_t item_count);

// A unit kind's icon on the results screen after it gained experience: its new level, whether it
// levelled up, and the bar's progress now and before, both against the new level's thresholds.
struct UnitBar {
    int lvl = 0;
    int lvl_upped = 0;
    double lvl_prog = 0;
    double lvl_prog_old = 0;
};
UnitBar unit_bar(const std::vector<double>& unit_lvl_xp_row, double xp_before, double xp_after);

}  // namespace battle
