#pragma once

#include <cstdint>

#include "engine/gfx/renderer.h"

namespace engine {

// Blurs without shaders, on the CPU, for still pictures (a captured screen). Each returns a new
// image the caller owns; the source is unchanged. `radius` is in image pixels.
ImageId blur_horizontal(Renderer& r, ImageId source, double radius);
ImageId blur(Renderer& r, ImageId source, double radius);
void blur_pixels(PixelBuffer& px, int radius_x, int radius_y);

// Draws the image in colour above the horizontal line y = border (current drawing coordinates) and
// its grey copy below it.
void draw_image_grey_below(Renderer& r, ImageId id, double frame, double x, double y, double border,
                           double xscale = 1, double yscale = 1, std::uint32_t rgb = kWhite,
                           double alpha = 1);

}  // namespace engine
