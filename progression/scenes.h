#pragma once

namespace engine {
class World;
}

namespace progression {

// The army and progression screens' scenes with their controllers.
void register_progression_scenes(engine::World& world);

}  // namespace progression
