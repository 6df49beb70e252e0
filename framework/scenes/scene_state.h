#pragma once

#include <string>

#include "engine/core/instance.h"
#include "framework/sprites/sprite_cache.h"
#include "framework/view/view.h"

namespace engine {
class Renderer;
class World;
}  // namespace engine

namespace framework {

// Globals of scene changes, the view and the sprite cache.
struct SceneState {
    int room_next_ = static_cast<int>(engine::none);
    ViewGlobals view;
    SpriteCache sprites;
};

// What the scene and touch layers need from the game that runs them.
class SceneHost {
public:
    virtual ~SceneHost() = default;
    virtual SceneState& scene_state() = 0;
    // Null when the world runs without a renderer (logic-only tests).
    virtual engine::Renderer* renderer() = 0;
    virtual void play_effect(const std::string& /*name*/) {}
};

// The host behind a world's context; null when the world has none.
SceneHost* scene_host(const engine::World& world);
SceneState* scene_state(const engine::World& world);
engine::Renderer* renderer_of(const engine::World& world);

}  // namespace framework
