/*
 * Draws health bars and skeletons for the battle. Bars look up the world's renderer on each call
 * and draw nothing without one, while RigTextures keeps the renderer it was built with, which must
 * outlive it.
 */
#include "battle/state/rig_textures.h"

#include <algorithm>

#include "battle/state/battle_state.h"
#include "engine/core/instance.h"
#include "engine/gfx/color.h"
#include "engine/gfx/skeleton_gfx.h"
#include "engine/skeleton/skeleton_animate.h"
#include "engine/skeleton/skeleton_draw.h"
#include "framework/scenes/scene_state.h"

namespace battle {
namespace {

// Wider than any rig of the battle reaches from its origin.
constexpr double kCullMargin = 1200;

}  // namespace

engine::SkeletonColor rig_tint(std::uint32_t rgb, double alpha) {
    return {static_cast<float>(engine::colour_red(rgb)) / 255.f,
            static_cast<float>(engine::colour_green(rgb)) / 255.f,
            static_cast<float>(engine::colour_blue(rgb)) / 255.f, static_cast<float>(alpha)};
}

void draw_health_bar(const engine::World& world, const BattleState& state, double x, double y, double frac,
                     std::uint32_t rgb) {
    engine::Renderer* r = framework::renderer_of(world);
    if (!r) return;
    if (r->image_exists(state.hp_base)) r->draw_image(state.hp_base, 0, x, y);
    // A frac of 0.5 shows 39.5 px; values outside 0 to 1 are clamped, and an empty bar skips the
    // part draw.
    const double w = 79 * std::clamp(frac, 0.0, 1.0);
    if (r->image_exists(state.hp_full) && w > 0)
        r->draw_image_part(state.hp_full, 0, 0, 0, w, 6, x - 40, y - 3, 1, 1, rgb);
}

void RigTextures::draw(const engine::Instance& inst, engine::SkeletonColor tint, double dy) {
    if (!inst.skeleton) return;
    // Far outside the camera nothing of a rig can show; skip its quads.
    const engine::RectD& cam = renderer_->view().camera;
    // Only x is tested: with the camera at 0 and 1024 wide, origins from -1200 to 2224 are drawn.
    if (inst.x < cam.x - kCullMargin || inst.x > cam.x + cam.w + kCullMargin) return;
    engine::SkeletonPlacement at = engine::placement_of(inst);
    // Shifts the local placement only; the instance stays where it is.
    at.y += dy;
    engine::draw_skeleton(*renderer_, *inst.skeleton, at, tint);
}

}  // namespace battle
