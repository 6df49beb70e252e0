#pragma once

namespace engine {

class Instance;
class Renderer;

// Draws an instance's image with its own fields (frame, scales, angle, colour, alpha).
void draw_self(Renderer& r, const Instance& inst);
// Image animation: the frame advances by image_speed and wraps, with animation_end(0) at the wrap.
void advance_image(const Renderer& r, Instance& inst);

}  // namespace engine
