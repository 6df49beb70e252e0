/*
 * Works out the commander's battle figures from saved base numbers, trained points and equipment
 * factors. Saved numbers that enter the formulas first pass a check that swaps an unusable one for
 * a fallback, so one damaged entry cannot spoil the rest. The item pool overload only derives the
 * equipment factors and hands over to the other, so both share one set of formulas.
 */
#include "battle/commander/commander_stats.h"

#include <cmath>
#include <string_view>

#include "engine/core/log.h"
#include "engine/files/saved_map.h"
#include "framework/saved/saved_keys.h"

namespace battle {
namespace {

// A saved number the formulas can use: a damaged or missing value falls back, logged once.
double usable(const engine::SavedMap& map, std::string_view key, double fallback, double lowest,
              std::string_view map_name) {
    // lowest is inclusive. The finite test is there for infinity, which would pass the comparison
    // alone.
    const double v = map.number(key, fallback);
    if (std::isfinite(v) && v >= lowest) return v;
    engine::log_once(engine::LogLevel::warning, std::string(map_name) + " " + std::string(key) + " is " +
                                                    std::to_string(v) + ": using " +
                                                    std::to_string(fallback));
    return fallback;
}

}  // namespace

commander_stats get_commander_stats(const engine::SavedMap& user_params, const engine::SavedMap& sk_stats,
                                    const equip_params& eq) {
    const framework::skeleton_config base;
    const double hp =
        usable(user_params, framework::keys::skeleton_hp.name, base.skeleton_hp, 0, "user_params");
    const double dmg =
        usable(user_params, framework::keys::skeleton_damage.name, base.skeleton_damage, 0, "user_params");
    // Trained points start at 1; below that the square root would shrink a stat or give NaN.
    const double t_health = usable(sk_stats, framework::keys::stat_health.name, 1, 1, "sk_stats");
    const double t_damage = usable(sk_stats, framework::keys::stat_damage.name, 1, 1, "sk_stats");
    const double t_magic = usable(sk_stats, framework::keys::stat_magic.name, 1, 1, "sk_stats");
    commander_stats s;
    // A base of 100 with 9 trained points and an equipment factor of 1.2 gives 100 * 3 * 1.2 =
    // 360.
    s.health = hp * std::sqrt(t_health) * eq.health;
    s.damage = dmg * std::sqrt(t_damage) * eq.damage;
    s.magic = dmg * std::sqrt(t_magic) * eq.magical_damage;
    const double right = framework::keys::right_hand.get(user_params);
    // Both ends of the staff range count; the floor test turns away a fractional id.
    const bool staff = right >= kFirstStaffItem && right <= kLastStaffItem && right == std::floor(right);
    // skeleton::attack() compares this text, so the spellings must match.
    s.attack_type = staff ? "range" : "melee";
    return s;
}

commander_stats get_commander_stats(const engine::SavedMap& user_params, const engine::SavedMap& sk_stats,
                                    const std::vector<framework::item_record>& item_pool) {
    return get_commander_stats(user_params, sk_stats, get_equip_params(user_params, item_pool));
}

}  // namespace battle
