/*
 * Keeps a rendered text image for its holder and draws single frames of an image centred on a
 * point, skipping the draw when the image or the frame is missing.
 */
#include "battle/level_end/screen_draw.h"

#include "engine/gfx/renderer.h"
#include "framework/text/localisation.h"

namespace battle {

void OwnedText::make(const engine::World& world, int size, std::string_view text, int style, int box_w,
                     int box_h) {
    free(world);
    image = framework::render_text_fit(world, size, text, style, box_w, box_h);
}

void OwnedText::free(const engine::World& world) {
    framework::free_text_image(world, image);
    image = -1;
}

bool OwnedText::exists(const engine::Renderer& r) const {
    return image >= 0 && r.image_exists(image);
}

void draw_strip_frame(engine::Renderer& r, std::int64_t image, int frames, int frame, double x, double y,
                      double scale) {
    if (image < 0 || !r.image_exists(image) || frames < 1 || frame < 0 || frame >= frames) return;
    // An image already cut into frames is drawn by index, shifted by its scaled origin: with width
    // 100, origin 0 and scale 0.5 it starts at x - 25.
    if (r.image_frames(image) == frames) {
        const engine::PointD o = r.origin(image);
        r.draw_image(image, frame, x - (r.image_width(image) / 2.0 - o.x) * scale,
                     y - (r.image_height(image) / 2.0 - o.y) * scale, scale, scale);
        return;
    }
    // Otherwise the frame is cut out of one wide picture: 400 wide with 4 frames, frame 2 starts
    // at 200.
    const double w = static_cast<double>(r.image_width(image)) / frames;
    const double h = r.image_height(image);
    r.draw_image_part(image, 0, w * frame, 0, w, h, x - w * scale / 2, y - h * scale / 2, scale, scale);
}

}  // namespace battle
