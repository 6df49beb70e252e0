#pragma once

namespace engine {
class World;
}

namespace app {

// Every scene the game can open, so the game and the campaign player run the same ones.
void register_game_scenes(engine::World& world, bool with_editor);

}  // namespace app
