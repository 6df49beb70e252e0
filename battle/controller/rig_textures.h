#pragma once

#include <string>
#include <unordered_map>

#include "engine/gfx/renderer.h"
#include "engine/skeleton/skeleton_math.h"

struct SDL_Texture;

namespace engine {
class Instance;
}

namespace battle {

// The images of the battle's skeletal art, by file, loaded when first drawn and freed with the
// battle. A handle gone stale (freed elsewhere) is loaded again, never drawn.
class RigTextures {
  public:
    explicit RigTextures(engine::Renderer& renderer) : renderer_(&renderer) {}
    ~RigTextures() { free_all(); }
    RigTextures(const RigTextures&) = delete;
    RigTextures& operator=(const RigTextures&) = delete;

    SDL_Texture* texture(const std::string& path);
    // The instance's skeleton at its place, scales and angle, tinted.
    void draw(const engine::Instance& inst, engine::SkeletonColor tint = {});
    void free_all();

  private:
    engine::Renderer* renderer_;
    std::unordered_map<std::string, engine::ImageId> images_;
};

}  // namespace battle
