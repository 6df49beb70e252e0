/*
 * Copies the engine's touches and back key into a frame snapshot and hands it to the touch pool
 * from the world's input hook.
 */
#include "framework/touch/touch_input.h"

#include "engine/core/world.h"
#include "engine/input/input.h"

namespace framework {

TouchFrame read_touch_frame(const engine::Input& input) {
    TouchFrame f;
    for (int i = 0; i < kTouchCount; ++i) {
        const engine::TouchState& t = input.touch(i);
        const engine::PointD p = input.touch_scene(i);
        f.touch[static_cast<std::size_t>(i)] = TouchPoint{t.held, t.pressed, t.released, p.x, p.y};
    }
    f.back_pressed = input.back_pressed();
    return f;
}

void install_touch_dispatch(engine::World& world, engine::Input& input) {
    // The earlier hook is kept and runs first; installing twice would therefore dispatch twice a
    // frame.
    auto before = world.hooks.input;
    world.hooks.input = [&world, &input, before] {
        if (before) before();
        mtPool* pool = world.first<mtPool>();
        if (!pool) return;
        const TouchFrame f = read_touch_frame(input);
        // The snapshot already holds the back press, so the pool still gets it after the input has
        // dropped it.
        if (f.back_pressed) input.consume_back();
        pool->dispatch(f);
    };
}

}  // namespace framework
