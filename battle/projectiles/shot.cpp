/*
 * Scales a shot's damage by the ratio for the target's type, deals it, and records an ally's hit
 * under the shooter's kind.
 */
#include "battle/projectiles/shot.h"

#include "battle/state/battle_state.h"
#include "engine/core/log.h"

namespace battle {

double shot_damage(const Shot& shot, std::string_view target_type) {
    auto it = shot.damage_ratio.find(target_type);
    if (it != shot.damage_ratio.end()) return shot.damage * it->second;
    engine::log_once(engine::LogLevel::error,
                     shot.unit_type + " has no damage_ratio for " + std::string(target_type) + ": using 1");
    return shot.damage;
}

void land_shot(BattleState& state, const Shot& shot, BattleTarget& t) {
    const double amount = shot_damage(shot, t.unit_type);
    t.take_damage(amount, false);
    // The scaled hit is credited, not the hit points lost: 30 damage at ratio 1.5 adds 45.
    if (shot.is_ally) state.strct_unit_damage[shot.unit_type] += amount;
}

}  // namespace battle
