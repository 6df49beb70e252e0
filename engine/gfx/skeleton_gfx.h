#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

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
// Part images by path that an object holds itself (its own copies, or a picture put in place of a
// part); every other part comes from Renderer::skeleton_image.
using PartImages = std::unordered_map<std::string, std::int64_t>;
void draw_skeleton(Renderer& r, const Instance& inst, const PartImages& own);
void draw_skeleton_frame(Renderer& r, const std::shared_ptr<const SkeletonData>& data,
                         std::string_view animation, double frame, std::string_view skin,
                         const SkeletonPlacement& at, SkeletonColor tint = {});

}  // namespace engine
