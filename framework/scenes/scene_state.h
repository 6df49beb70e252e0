#pragma once

#include <string>

namespace engine {
class Renderer;
class World;
}  // namespace engine

namespace framework {

struct FrameworkState;
struct Game;

// What the scene and touch layers reach through a world. Each is null when the world runs
// without a game (bare logic tests) or, for the renderer, without a runtime.
Game* game_if_any(const engine::World& world);
FrameworkState* scene_state(const engine::World& world);
engine::Renderer* renderer_of(const engine::World& world);

// A short interface sound ("click"), an effect at the effects volume.
void play_effect(const engine::World& world, const std::string& name);

}  // namespace framework
