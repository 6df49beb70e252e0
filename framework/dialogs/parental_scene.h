#pragma once

namespace engine {
class World;
}

namespace framework {

// The parents' area: its back button and the rate and other-apps buttons.
void register_parental_scene(engine::World& world);

}  // namespace framework
