#include "battle/units/damage_numbers.h"

#include <cmath>

#include "engine/core/world.h"

namespace battle {

damage_numbers* damage_numbers::spawn(engine::World& world, double x, double y, double amount, bool crit) {
    auto* d = world.create<damage_numbers>(x, y, -15000);
    const double shown = std::isfinite(amount) ? std::round(amount) : 0;
    d->text = "- " + std::to_string(static_cast<long long>(shown));
    d->size = crit ? 32 : 20;
    d->red = crit;
    return d;
}

void damage_numbers::step() {
    y -= 5;
    image_alpha -= 0.05;
    // Counted in frames: twenty steps of 0.05 need not reach below 0 in floating point.
    if (++age_ >= 20) world().destroy(id());
}

}  // namespace battle
