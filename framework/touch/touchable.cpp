/*
 * Gives a touch target its default hit area, the scaled box of its image, and tests points against
 * it.
 */
#include "framework/touch/touchable.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "framework/scenes/scene_state.h"

namespace framework {

std::optional<Box> touchable::touch_box() const {
    const engine::Renderer* r = renderer_of(world());
    if (!r || !r->image_exists(sprite_index)) return std::nullopt;
    const engine::PointD o = r->origin(sprite_index);
    const double x1 = x - o.x * image_xscale;
    const double y1 = y - o.y * image_yscale;
    const double x2 = x1 + r->image_width(sprite_index) * image_xscale;
    const double y2 = y1 + r->image_height(sprite_index) * image_yscale;
    // A negative scale swaps the corners, so they are sorted: x 100, origin 10, width 40 and scale
    // -1 give x1 110 and x2 70, stored as 70 to 110.
    return Box{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

bool touchable::touch_hit(double px, double py) const {
    auto box = touch_box();
    return box && box->contains(px, py);
}

}  // namespace framework
