#pragma once

#include <map>
#include <string>
#include <string_view>

#include "battle/target/battle_target.h"

namespace battle {

// What a projectile carries from its shooter: its target as chosen at the shot, and the numbers
// and side its hit uses. unit_type names the shooter's kind for the damage record.
struct Shot {
    engine::InstanceId target = engine::none;
    TargetKind target_obj_id = TargetKind::unit;
    double damage = 0;
    std::map<std::string, double, std::less<>> damage_ratio;
    int is_ally = 1;
    std::string unit_type;
};

// The hit a shot deals to a target of that type; a ratio missing from the data counts as 1.
double shot_damage(const Shot& shot, std::string_view target_type);

// Lands a shot's hit on t (by its unit_type) and credits an ally's damage to the shooter's kind, also when t
// was already past taking it.
void land_shot(BattleState& state, const Shot& shot, BattleTarget& t);

}  // namespace battle
