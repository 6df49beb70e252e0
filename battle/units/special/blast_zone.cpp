/*
 * Measures from the circle's centre to the nearest point of the target's box, found by clamping
 * the centre into it.
 */
#include "battle/units/special/blast_zone.h"

#include <algorithm>

#include "battle/constructions/construction.h"
#include "battle/units/unit.h"

namespace battle {

bool touches_circle(const BattleTarget& t, double cx, double cy, double r) {
    Bounds b{t.x, t.y, t.x, t.y};
    if (const auto* c = dynamic_cast<const construction*>(&t); c && c->bounds) {
        b = *c->bounds;
    } else if (const auto* u = dynamic_cast<const unit*>(&t)) {
        b = {u->x - 40, u->y - u->unit_height, u->x + 40, u->y};
    }
    // A centre inside the box clamps to itself, giving distance 0, and a distance of exactly r
    // still counts.
    const double nx = std::clamp(cx, b.left, b.right) - cx;
    const double ny = std::clamp(cy, b.top, b.bottom) - cy;
    return nx * nx + ny * ny <= r * r;
}

}  // namespace battle
