#pragma once

namespace battle {

class BattleTarget;

// True when the target's bounding box touches the circle. A unit's box is 80 px wide and its
// height tall above its feet; a construction without an outline is taken as its origin.
bool touches_circle(const BattleTarget& t, double cx, double cy, double r);

}  // namespace battle
