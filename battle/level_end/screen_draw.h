#pragma once

#include <cstdint>
#include <string_view>

#include "engine/gfx/draw_self.h"

namespace engine {
class Renderer;
class World;
}  // namespace engine

namespace battle {

// A text image owned by the object that made it; making it again frees the old one first.
struct OwnedText {
    std::int64_t image = -1;
    void make(const engine::World& world, int size, std::string_view text, int style, int box_w, int box_h);
    void free(const engine::World& world);
    bool exists(const engine::Renderer& r) const;
};

using engine::draw_centred;
// One frame of a horizontal strip of `frames` equal frames, centred on (x, y).
void draw_strip_frame(engine::Renderer& r, std::int64_t image, int frames, int frame, double x, double y,
                      double scale);

}  // namespace battle
