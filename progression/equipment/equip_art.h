#pragma once

#include <cstdint>

namespace engine {
class Renderer;
}

namespace progression {

inline constexpr const char* kInfoIcon = "sk_equip/icon_info.png";

// One frame of an image centred at (cx, cy), scaled. The frames of a picture loaded as one strip
// lie side by side; a stand-in picture of one frame serves every frame. Nothing for a missing image.
void draw_art(engine::Renderer& r, std::int64_t image, int frames, int frame, double cx, double cy, double scale);

}  // namespace progression
