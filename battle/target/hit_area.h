#pragma once

#include "battle/target/battle_target.h"

namespace battle {

// The box of the target's current pose, or its origin alone when it has no pose to show.
Box pose_box(const BattleTarget& t);

bool box_meets_rect(const Box& b, double left, double top, double right, double bottom);
bool box_meets_circle(const Box& b, double cx, double cy, double radius);
// The target's hit box touches the circle; a construction without an outline is never met.
bool hit_box_meets_circle(const BattleTarget& t, double cx, double cy, double radius);

}  // namespace battle
