/*
 * Draws skeletons in the renderer's current coordinates. Each draw first builds a target from the
 * renderer's state at that moment: its SDL renderer, its transform and a callback that turns a
 * part's path into a texture. Placements are checked for finite numbers before the drawing is
 * passed on, and an object's own part images can be searched ahead of the shared ones.
 */
#include "engine/gfx/skeleton_gfx.h"

#include <SDL.h>

#include <cmath>

#include "engine/core/instance.h"
#include "engine/gfx/renderer.h"
#include "engine/skeleton/skeleton_animate.h"

namespace engine {

namespace {

bool finite(const SkeletonPlacement& at) {
    return std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.scale_x) &&
           std::isfinite(at.scale_y) && std::isfinite(at.angle);
}

// Tint comes from the vertices; whatever an earlier image draw left on the texture must not add to it.
SDL_Texture* part_texture(const Renderer& r, ImageId image) {
    SDL_Texture* tex = r.texture(image);
    if (!tex) return nullptr;
    SDL_SetTextureBlendMode(tex, r.blending() ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    return tex;
}

}  // namespace

// The transform is copied, so a target goes out of date when the drawing space changes; the
// callback keeps a reference to `r`, which must outlive it.
SkeletonDrawTarget skeleton_target(Renderer& r) {
    const Transform t = r.transform();
    SkeletonDrawTarget target;
    // Discarded drawing gets a null SDL renderer; inside an off-screen image discarding() is
    // false, so the real one is passed.
    target.renderer = r.discarding() ? nullptr : r.sdl();
    target.scale_x = t.sx;
    target.scale_y = t.sy;
    target.offset_x = t.tx;
    target.offset_y = t.ty;
    target.texture = [&r](const std::string& path) -> SDL_Texture* {
        return r.skeleton_image ? part_texture(r, r.skeleton_image(path)) : nullptr;
    };
    return target;
}

void draw_skeleton(Renderer& r, const SkeletonInstance& skeleton, const SkeletonPlacement& at,
                   SkeletonColor tint) {
    if (finite(at)) draw_skeleton(skeleton_target(r), skeleton, at, tint);
}

void draw_skeleton(Renderer& r, const Instance& inst) {
    if (inst.skeleton) draw_skeleton(r, *inst.skeleton, placement_of(inst), tint_of(inst));
}

void draw_skeleton(Renderer& r, const Instance& inst, const PartImages& own) {
    const SkeletonPlacement at = placement_of(inst);
    if (!inst.skeleton || !finite(at)) return;
    SkeletonDrawTarget target = skeleton_target(r);
    // The shared lookup is moved into the new callback before target.texture is replaced. A path
    // found in `own` wins even if its image is stale: that part gets nullptr, not the shared
    // picture.
    target.texture = [&r, &own, shared = std::move(target.texture)](const std::string& path) -> SDL_Texture* {
        const auto it = own.find(path);
        return it != own.end() ? part_texture(r, it->second) : shared(path);
    };
    draw_skeleton(target, *inst.skeleton, at, tint_of(inst));
}

void draw_skeleton_frame(Renderer& r, const std::shared_ptr<const SkeletonData>& data,
                         std::string_view animation, double frame, std::string_view skin,
                         const SkeletonPlacement& at, SkeletonColor tint) {
    if (data && finite(at)) draw_skeleton_frame(skeleton_target(r), data, animation, frame, skin, at, tint);
}

}  // namespace engine
