#pragma once

#include <cstdint>

#include "engine/gfx/renderer.h"
#include "engine/skeleton/skeleton_math.h"

namespace engine {
class Instance;
class World;
}  // namespace engine

namespace battle {

struct BattleState;

// A 0xRRGGBB tint as the skeleton's colour.
engine::SkeletonColor rig_tint(std::uint32_t rgb, double alpha = 1);

// The health bar of units and constructions: `hp_base` centred at (x, y) and over it the left
// 79 x frac px of `hp_full`, 6 px high, from (x - 40, y - 3), tinted. Each image only when present.
void draw_health_bar(const engine::World& world, const BattleState& state, double x, double y, double frac,
                     std::uint32_t rgb);

// Draws the battle's skeletal art. The part images come with each rig from the sprite cache, so
// they are freed with it by the free-resources pass.
class RigTextures {
  public:
    explicit RigTextures(engine::Renderer& renderer) : renderer_(&renderer) {}

    // The instance's skeleton at its place (dy px lower), scales and angle, tinted.
    void draw(const engine::Instance& inst, engine::SkeletonColor tint = {}, double dy = 0);

  private:
    engine::Renderer* renderer_;
};

}  // namespace battle
