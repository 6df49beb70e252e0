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

// What bosses and their shots read of the camera around them.
bool camera_moving(const BattleState& state);
double camera_right(const BattleState& state);
double battle_view_y(const BattleState& state);

// The player's ally units that are not destroyed, in instance order.
std::vector<unit*> living_allies(const engine::World& world);
// The commander, alive or dead; null once he is gone.
BattleTarget* commander_of(const engine::World& world, const BattleState& state);

}  // namespace battle
