/*
 * Opens a touch target that covers everything behind a window and turns a tap on it into a message
 * to that window.
 */
#include "framework/touch/modal_backdrop.h"

#include <limits>

#include "engine/core/world.h"

namespace framework {

modal_backdrop* modal_backdrop::open(engine::World& world, const engine::Instance& window,
                                     int dismiss_message) {
    // The pool prefers the smaller depth, so at depth + 1 the window still wins any press that
    // hits both.
    auto* b = world.create<modal_backdrop>(window.x, window.y, window.depth + 1);
    b->obj = window.id();
    b->ev = dismiss_message;
    return b;
}

std::optional<Box> modal_backdrop::touch_box() const {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    return Box{-kInf, -kInf, kInf, kInf};
}

void modal_backdrop::release() {
    world().send(obj, ev);
}

}  // namespace framework
