#pragma once

#include <optional>

#include "battle/constructions/construction.h"

namespace battle {

class unit;

// The box an area hit meets: a unit's pose box (its origin alone when it has no pose to show),
// a construction's outline (none before its first frame).
std::optional<Bounds> hit_box(const unit& u);
std::optional<Bounds> hit_box(const construction& c);

bool box_meets_rect(const Bounds& b, double left, double top, double right, double bottom);
bool box_meets_circle(const Bounds& b, double cx, double cy, double radius);
// The target's hit box touches the circle; a construction without an outline is never met.
bool hit_box_meets_circle(const unit& u, double cx, double cy, double radius);
bool hit_box_meets_circle(const construction& c, double cx, double cy, double radius);

}  // namespace battle
