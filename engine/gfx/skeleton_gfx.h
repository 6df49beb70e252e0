#pragma once

#include <memory>
#include <string_view>

#include "engine/skeleton/skeleton_draw.h"

namespace engine {

class Instance;
class Renderer;

// Skeletons drawn by the renderer in its current drawing space (scene, overlay, an image), with
// part textures from Renderer::skeleton_image.
SkeletonDrawTarget skeleton_target(Renderer& r);
void draw_skeleton(Renderer& r, const SkeletonInstance& skeleton, const SkeletonPlacement& at,
                   SkeletonColor tint = {});
// The instance's pose at its placement (x, y, scales, angle) tinted by image_blend and image_alpha.
void draw_skeleton(Renderer& r, const Instance& inst);
void draw_skeleton_frame(Renderer& r, const std::shared_ptr<const SkeletonData>& data,
                         std::string_view animation, double frame, std::string_view skin,
                         const SkeletonPlacement& at, SkeletonColor tint = {});

}  // namespace engine
