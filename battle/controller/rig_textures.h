#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/gfx/renderer.h"
#include "engine/skeleton/skeleton_math.h"

struct SDL_Texture;

namespace engine {
class Instance;
class World;
}  // namespace engine

namespace battle {

// The images of the battle's skeletal art, by file, loaded when first drawn and freed with the
// battle. A handle gone stale (freed elsewhere) is loaded again, never drawn.
// A 0xRRGGBB tint as the skeleton's colour.
engine::SkeletonColor rig_tint(std::uint32_t rgb, double alpha = 1);

// The health bar of units and constructions: `hp_base` centred at (x, y) and over it the left
// 79 x frac px of `hp_full`, 6 px high, from (x - 40, y - 3), tinted. Each image only when present.
void draw_health_bar(const engine::World& world, double x, double y, double frac, std::uint32_t rgb);

class RigTextures {
  public:
    explicit RigTextures(engine::Renderer& renderer) : renderer_(&renderer) {}
    ~RigTextures() { free_all(); }
    RigTextures(const RigTextures&) = delete;
    RigTextures& operator=(const RigTextures&) = delete;

    SDL_Texture* texture(const std::string& path);
    // The instance's skeleton at its place (dy px lower), scales and angle, tinted.
    void draw(const engine::Instance& inst, engine::SkeletonColor tint = {}, double dy = 0);
    void free_all();

  private:
    engine::Renderer* renderer_;
    std::unordered_map<std::string, engine::ImageId> images_;
};

}  // namespace battle
