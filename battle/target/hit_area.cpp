/*
 * Works out a target's box and tests boxes against rectangles and circles, with touching edges
 * counted as a hit.
 */
#include "battle/target/hit_area.h"

#include <algorithm>
#include <cmath>

#include "engine/skeleton/skeleton_instance.h"

namespace battle {

Box pose_box(const BattleTarget& t) {
    if (t.skeleton) {
        // A mirror of 0 would squash the box to no width. The vertical scale drops the sign, so
        // mirroring does not turn the box upside down.
        const double s = t.mirror_x == 0 ? 1 : t.mirror_x;
        const auto box = t.skeleton->bounds({t.x, t.y, s, std::abs(s), 0});
        if (!box.empty) return Box{box.left, box.top, box.right, box.bottom};
    }
    return Box{t.x, t.y, t.x, t.y};
}

bool box_meets_rect(const Box& b, double left, double top, double right, double bottom) {
    return b.left <= right && b.right >= left && b.top <= bottom && b.bottom >= top;
}

bool box_meets_circle(const Box& b, double cx, double cy, double radius) {
    // Clamping the centre gives the box's nearest point: for a box from (0, 0) to (10, 10) and a
    // centre at (13, 14) it is (10, 10), and 9 + 16 = 25 just meets radius 5.
    const double nx = std::max(b.left, std::min(cx, b.right));
    const double ny = std::max(b.top, std::min(cy, b.bottom));
    return (nx - cx) * (nx - cx) + (ny - cy) * (ny - cy) <= radius * radius;
}

bool hit_box_meets_circle(const BattleTarget& t, double cx, double cy, double radius) {
    const auto b = t.hit_box();
    return b && box_meets_circle(*b, cx, cy, radius);
}

}  // namespace battle
