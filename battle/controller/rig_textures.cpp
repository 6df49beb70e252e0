/*
 * Draws the battle's skeletal rigs and health bars. Drawing a rig hands the skeleton code a
 * callback into the image cache, which loads a file on first use and keeps its id for later
 * frames. The health bar stands apart from that cache: it takes its images from the battle's
 * controller and draws nothing when there is no renderer or no controller.
 */
#include "battle/controller/rig_textures.h"

#include <algorithm>

#include "battle/controller/main_game_ctrl.h"
#include "engine/core/instance.h"
#include "engine/gfx/color.h"
#include "engine/skeleton/skeleton_animate.h"
#include "engine/skeleton/skeleton_draw.h"
#include "framework/scenes/scene_state.h"

namespace battle {
namespace {

// Wider than any rig of the battle reaches from its origin.
constexpr double kCullMargin = 1200;

}  // namespace

SDL_Texture* RigTextures::texture(const std::string& path) {
    auto it = images_.find(path);
    if (it != images_.end()) {
        if (it->second == engine::kNoImage) return nullptr;
        if (SDL_Texture* t = renderer_->texture(it->second)) return t;
        // The id no longer yields a texture, so its entry goes and the file is loaded anew below.
        images_.erase(it);
    }
    const engine::ImageId id = renderer_->load_image(path);
    // A missing file is remembered as missing, so it is not looked for again every frame.
    images_[path] = id;
    return id == engine::kNoImage ? nullptr : renderer_->texture(id);
}

engine::SkeletonColor rig_tint(std::uint32_t rgb, double alpha) {
    return {static_cast<float>(engine::colour_red(rgb)) / 255.f,
            static_cast<float>(engine::colour_green(rgb)) / 255.f,
            static_cast<float>(engine::colour_blue(rgb)) / 255.f, static_cast<float>(alpha)};
}

void draw_health_bar(const engine::World& world, double x, double y, double frac, std::uint32_t rgb) {
    engine::Renderer* r = framework::renderer_of(world);
    const main_game_ctrl* ctrl = battle_ctrl(world);
    if (!r || !ctrl) return;
    if (r->image_exists(ctrl->hp_base)) r->draw_image(ctrl->hp_base, 0, x, y);
    // Clamped so the strip stays within its 79 px: a frac of 0.5 gives 39.5 px, and 0 or less
    // gives no strip.
    const double w = 79 * std::clamp(frac, 0.0, 1.0);
    if (r->image_exists(ctrl->hp_full) && w > 0)
        r->draw_image_part(ctrl->hp_full, 0, 0, 0, w, 6, x - 40, y - 3, 1, 1, rgb);
}

void RigTextures::draw(const engine::Instance& inst, engine::SkeletonColor tint, double dy) {
    if (!inst.skeleton) return;
    // Far outside the camera nothing of a rig can show; skip its quads.
    const engine::RectD& cam = renderer_->view().camera;
    // Only x is tested: with the camera spanning 0 to 800, a rig at x = 2001 is skipped.
    if (inst.x < cam.x - kCullMargin || inst.x > cam.x + cam.w + kCullMargin) return;
    const engine::Transform t = renderer_->scene_transform();
    engine::SkeletonDrawTarget target;
    target.renderer = renderer_->sdl();
    target.texture = [this](const std::string& path) { return texture(path); };
    target.scale_x = t.sx;
    target.scale_y = t.sy;
    target.offset_x = t.tx;
    target.offset_y = t.ty;
    engine::SkeletonPlacement at = engine::placement_of(inst);
    at.y += dy;
    engine::draw_skeleton(target, *inst.skeleton, at, tint);
}

void RigTextures::free_all() {
    for (const auto& [path, id] : images_)
        if (id != engine::kNoImage) renderer_->free_image(id);
    // This also forgets the files noted as missing, so a later draw would try them again.
    images_.clear();
}

}  // namespace battle
