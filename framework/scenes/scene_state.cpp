#include "framework/scenes/scene_state.h"

#include "engine/core/world.h"

namespace framework {

SceneHost* scene_host(const engine::World& world) { return dynamic_cast<SceneHost*>(world.context); }

SceneState* scene_state(const engine::World& world) {
    SceneHost* host = scene_host(world);
    return host ? &host->scene_state() : nullptr;
}

engine::Renderer* renderer_of(const engine::World& world) {
    SceneHost* host = scene_host(world);
    return host ? host->renderer() : nullptr;
}

}  // namespace framework
