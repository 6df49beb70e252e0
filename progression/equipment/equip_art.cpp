/*
 * Draws one frame of a picture around a centre point, whether the renderer holds it as separate
 * frames or as one image.
 */
#include "progression/equipment/equip_art.h"

#include "engine/gfx/renderer.h"

namespace progression {

void draw_art(engine::Renderer& r, std::int64_t image, int frames, int frame, double cx, double cy, double scale) {
    if (!r.image_exists(image)) return;
    if (frames <= 1 || r.image_frames(image) > 1) {
        r.draw_image(image, frames <= 1 ? 0 : frame, cx, cy, scale, scale);
        return;
    }
    const int w = r.image_width(image);
    const int h = r.image_height(image);
    // Width tells a strip: with 5 frames, 500x100 is cut into parts 100 wide, while 100x100 is
    // drawn whole.
    const bool strip = w >= frames * h;
    const double part_w = strip ? static_cast<double>(w) / frames : w;
    r.draw_image_part(image, 0, strip ? frame * part_w : 0, 0, part_w, h, cx - part_w * scale / 2, cy - h * scale / 2,
                      scale, scale);
}

}  // namespace progression
