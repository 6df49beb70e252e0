/*
 * Finds the game through the world's context pointer; the other helpers all go through
 * game_if_any, so without a game they return null or do nothing.
 */
#include "framework/scenes/scene_state.h"

#include "engine/app/runtime.h"
#include "engine/core/world.h"
#include "framework/game.h"

namespace framework {

Game* game_if_any(const engine::World& world) {
    return dynamic_cast<Game*>(world.context);
}

FrameworkState* scene_state(const engine::World& world) {
    Game* game = game_if_any(world);
    return game ? &game->fw : nullptr;
}

engine::Renderer* renderer_of(const engine::World& world) {
    Game* game = game_if_any(world);
    // The runtime pointer is set by attach_runtime, so a game alone is not enough.
    return game && game->runtime ? &game->runtime->gfx() : nullptr;
}

void play_effect(const engine::World& world, const std::string& name) {
    Game* game = game_if_any(world);
    if (game) game->fw.sm.play(name);
}

}  // namespace framework
