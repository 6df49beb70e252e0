#pragma once

#include <cstdint>
#include <functional>

namespace engine {

class Instance;
class Renderer;

// Draws an instance's skeleton when it has one, else its image, with its own fields (frame, scales,
// angle, colour, alpha).
void draw_self(Renderer& r, const Instance& inst);
// An image centred on (x, y) whatever its origin; nothing when it does not exist.
void draw_centred(Renderer& r, std::int64_t image, double x, double y, double scale = 1,
                  std::uint32_t rgb = 0xFFFFFF);
// Image animation: the frame advances by image_speed and wraps, with animation_end(0) at the wrap.
void advance_image(const Renderer& r, Instance& inst);
// One frame of either kind: the skeleton's pose with its events, else the image's frame. Without a
// renderer (logic runs) image frames cannot be counted and stay put.
void animate_instance(const Renderer* r, Instance& inst);
// The world's animate hook over animate_instance().
std::function<void(Instance&)> animate_hook(const Renderer* r);

}  // namespace engine
