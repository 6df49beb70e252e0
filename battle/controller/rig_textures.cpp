#include "battle/controller/rig_textures.h"

#include "engine/core/instance.h"
#include "engine/skeleton/skeleton_animate.h"
#include "engine/skeleton/skeleton_draw.h"

namespace battle {

SDL_Texture* RigTextures::texture(const std::string& path) {
    auto it = images_.find(path);
    if (it != images_.end()) {
        if (it->second == engine::kNoImage) return nullptr;
        if (SDL_Texture* t = renderer_->texture(it->second)) return t;
        images_.erase(it);
    }
    const engine::ImageId id = renderer_->load_image(path);
    // A missing file is remembered as missing, so it is not looked for again every frame.
    images_[path] = id;
    return id == engine::kNoImage ? nullptr : renderer_->texture(id);
}

void RigTextures::draw(const engine::Instance& inst, engine::SkeletonColor tint) {
    if (!inst.skeleton) return;
    const engine::Transform t = renderer_->scene_transform();
    engine::SkeletonDrawTarget target;
    target.renderer = renderer_->sdl();
    target.texture = [this](const std::string& path) { return texture(path); };
    target.scale_x = t.sx;
    target.scale_y = t.sy;
    target.offset_x = t.tx;
    target.offset_y = t.ty;
    engine::draw_skeleton(target, *inst.skeleton, engine::placement_of(inst), tint);
}

void RigTextures::free_all() {
    for (const auto& [path, id] : images_)
        if (id != engine::kNoImage) renderer_->free_image(id);
    images_.clear();
}

}  // namespace battle
