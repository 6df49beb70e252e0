#pragma once

#include <string_view>

#include "battle/units/unit.h"
#include "framework/data/game_data.h"

namespace engine {
class World;
}

namespace battle {

struct BattleState;

// A unit of the kind named by the type at (x, y), filled from the type's config at the kind's
// battle level (allies) and given its rig; the battle calls it for allies only.
unit* create_unit(engine::World& world, BattleState& state, double x, double y, std::string_view type,
                  bool is_ally, engine::InstanceId parent = engine::none);

// An enemy of a level's placement: numbers from the entry's params, the rest from the enemy config.
// A unit on a tower (parent set) gives no experience.
unit* place_enemy_unit(engine::World& world, BattleState& state, const framework::placement_entry& entry,
                       engine::InstanceId parent = engine::none);

// Seconds as a whole number of frames for a swing; a length that is not above 0 becomes 1 frame.
int cooldown_frames(double seconds, std::string_view context);

}  // namespace battle
