/*
 * Gives the box a target offers to area hits and tests it against a rectangle, for the commander's
 * swings, or a circle, for bolt bursts. Boxes that just touch the edge count as met in both tests.
 */
#include "battle/commander/hit_area.h"

#include <algorithm>
#include <cmath>

#include "battle/units/unit.h"
#include "engine/skeleton/skeleton_instance.h"

namespace battle {

std::optional<Bounds> hit_box(const unit& u) {
    if (u.skeleton) {
        // A mirror of 0 would flatten the box to no width. The sign flips it sideways, while abs
        // keeps it upright.
        const double s = u.mirror_x == 0 ? 1 : u.mirror_x;
        const auto box = u.skeleton->bounds({u.x, u.y, s, std::abs(s), 0});
        if (!box.empty) return Bounds{box.left, box.top, box.right, box.bottom};
    }
    return Bounds{u.x, u.y, u.x, u.y};
}

std::optional<Bounds> hit_box(const construction& c) {
    return c.bounds;
}

bool box_meets_rect(const Bounds& b, double left, double top, double right, double bottom) {
    return b.left <= right && b.right >= left && b.top <= bottom && b.bottom >= top;
}

bool box_meets_circle(const Bounds& b, double cx, double cy, double radius) {
    // Clamping the centre gives the box's nearest point: for a box of 0..10 both ways and a centre
    // at (13, 14), that is (10, 10), and 9 + 16 = 25 just meets a radius of 5.
    const double nx = std::max(b.left, std::min(cx, b.right));
    const double ny = std::max(b.top, std::min(cy, b.bottom));
    return (nx - cx) * (nx - cx) + (ny - cy) * (ny - cy) <= radius * radius;
}

bool hit_box_meets_circle(const unit& u, double cx, double cy, double radius) {
    const auto b = hit_box(u);
    return b && box_meets_circle(*b, cx, cy, radius);
}

bool hit_box_meets_circle(const construction& c, double cx, double cy, double radius) {
    const auto b = hit_box(c);
    return b && box_meets_circle(*b, cx, cy, radius);
}

}  // namespace battle
