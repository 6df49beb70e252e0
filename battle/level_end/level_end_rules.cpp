/*
 * Turns the damage each dealer did into shares of an experience pool, and experience into level
 * and bar progress. The functions keep no state: the caller sums the damage once with
 * damage_total() and hands that total to each xp_share() call, and amounts that are not finite and
 * positive count as 0.
 */
#include "battle/level_end/level_end_rules.h"

#include <algorithm>
#include <cmath>

#include "battle/rules/levels.h"

namespace battle {
namespace {

double usable(double v) {
    return std::isfinite(v) && v > 0 ? v : 0;
}

}  // namespace

double damage_total(const DamageRecord& damage) {
    double s = 0;
    for (const auto& [dealer, amount] : damage) s += usable(amount);
    return std::isfinite(s) ? s : 0;
}

double xp_share(double pool, const DamageRecord& damage, std::string_view dealer, double total) {
    const auto it = damage.find(dealer);
    if (it == damage.end() || total <= 0) return 0;
    // With a pool of 200, a dealer with 30 of 120 damage gets 200 * 30 / 120 = 50.
    return usable(pool * usable(it->second) / total);
}

bool item_grant_valid(int win_item, std::size_t item_count) {
    return win_item >= 0 && static_cast<std::size_t>(win_item) < item_count;
}

UnitBar unit_bar(const std::vector<double>& row, double xp_before, double xp_after) {
    UnitBar b;
    const int old_lvl = get_unit_lvl(row, xp_before);
    b.lvl = get_unit_lvl(row, xp_after);
    b.lvl_upped = old_lvl < b.lvl ? 1 : 0;
    const double from = get_unit_lvl_xp(row, b.lvl);
    const double span = get_unit_lvl_xp(row, b.lvl + 1) - from;
    // At the top level there is no next threshold: the bar shows no gain.
    if (span > 0) {
        // With thresholds 100 and 300, going from 50 to 150 gives 0.25 now and 0 before, clamped
        // from -0.25.
        b.lvl_prog = std::clamp((xp_after - from) / span, 0.0, 1.0);
        b.lvl_prog_old = std::clamp((xp_before - from) / span, 0.0, 1.0);
    }
    if (b.lvl_prog == 0) b.lvl_prog_old = std::max(0.01, b.lvl_prog_old);
    return b;
}

}  // namespace battle
