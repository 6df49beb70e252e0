#pragma once

#include <vector>

#include "engine/core/instance.h"

namespace engine {
class World;
}

namespace battle {

struct BattleState;
class BattleTarget;
class unit;

// What bosses and their shots read of the battle around them: through the controller when one
// runs, else from the battle state alone (tools and tests).
bool camera_moving(const engine::World& world);
double camera_right(const engine::World& world, const BattleState& state);
double battle_view_y(const engine::World& world, const BattleState& state);
engine::InstanceId controller_of(const engine::World& world, const BattleState& state);

// The player's ally units that are not destroyed, in instance order.
std::vector<unit*> living_allies(const engine::World& world);
// The commander, alive or dead; null once he is gone.
BattleTarget* commander_of(const engine::World& world, const BattleState& state);

}  // namespace battle
