#pragma once

namespace engine {
class Runtime;
}

namespace framework {

struct Game;

// Puts the game on a runtime: renderer and sound for the framework, the sprite cache's files and
// message box, the frame hooks, and the touch dispatch first in every frame.
void attach_runtime(Game& game, engine::Runtime& runtime);

}  // namespace framework
