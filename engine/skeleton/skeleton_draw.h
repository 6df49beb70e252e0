#pragma once

#include <SDL.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/skeleton/skeleton_instance.h"

namespace engine {

// What drawing needs from the renderer: the SDL renderer, the textures by image path (null when
// an image cannot be had), and the scene-to-window mapping window = scene * scale + offset.
struct SkeletonDrawTarget {
    SDL_Renderer* renderer = nullptr;
    std::function<SDL_Texture*(const std::string& path)> texture;
    double scale_x = 1;
    double scale_y = 1;
    double offset_x = 0;
    double offset_y = 0;
};

// One region attachment of the pose, in scene coordinates, corners in the order top-left,
// top-right, bottom-right, bottom-left of the image.
struct SkeletonQuad {
    const std::string* image = nullptr;
    std::array<PointD, 4> corners;
    SkeletonColor color;
};

// The region attachments of the current pose in draw order, each tinted by its slot and `tint`.
std::vector<SkeletonQuad> skeleton_quads(const SkeletonInstance& skeleton, const SkeletonPlacement& at,
                                         SkeletonColor tint = {});

void draw_skeleton(const SkeletonDrawTarget& target, const SkeletonInstance& skeleton,
                   const SkeletonPlacement& at, SkeletonColor tint = {});

// Draws a skeleton at a given animation, frame and skin without an object owning a pose.
void draw_skeleton_frame(const SkeletonDrawTarget& target, const std::shared_ptr<const SkeletonData>& data,
                         std::string_view animation, double frame, std::string_view skin,
                         const SkeletonPlacement& at, SkeletonColor tint = {});

}  // namespace engine
