#pragma once

#include "framework/touch/mtPool.h"

namespace engine {
class Input;
class World;
}  // namespace engine

namespace framework {

// This frame's touches in scene coordinates and the back key, from the runtime's input.
TouchFrame read_touch_frame(const engine::Input& input);

// Runs the pool's dispatch right after the runtime's own input stage, first thing in the frame; the
// back key is consumed there.
void install_touch_dispatch(engine::World& world, engine::Input& input);

}  // namespace framework
