#pragma once

namespace engine {
class World;
}

namespace framework {

// Computes the view for the current window and applies it: camera, view port, frame image and the
// view globals. A window of size 0 changes nothing.
void setup_view(engine::World& world);
// The first set-up, from the start scene; every later scene shows the same view.
void init_display(engine::World& world);

}  // namespace framework
