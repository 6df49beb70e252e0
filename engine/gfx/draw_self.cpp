/*
 * Draws instances and steps their animation, in both cases trying the skeleton first and using the
 * sprite only without one. animate_hook() wraps the step as a callback that keeps the renderer
 * pointer, so that renderer must outlive the hook.
 */
#include "engine/gfx/draw_self.h"

#include <cmath>

#include "engine/core/instance.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/skeleton_gfx.h"
#include "engine/skeleton/skeleton_animate.h"

namespace engine {

void draw_centred(Renderer& r, std::int64_t image, double x, double y, double scale, std::uint32_t rgb) {
    if (image < 0 || !r.image_exists(image)) return;
    const PointD o = r.origin(image);
    // Adding the scaled origin cancels the offset draw_image applies: width 100, scale 2 and x 300
    // give left 200, and an origin of 10 is drawn at 220.
    const double left = x - r.image_width(image) * scale / 2;
    const double top = y - r.image_height(image) * scale / 2;
    r.draw_image(image, 0, left + o.x * scale, top + o.y * scale, scale, scale, 0, rgb);
}

void draw_self(Renderer& r, const Instance& i) {
    if (i.skeleton) {
        draw_skeleton(r, i);
        return;
    }
    if (i.sprite_index < 0) return;
    r.draw_image(i.sprite_index, i.image_index, i.x, i.y, i.image_xscale, i.image_yscale, i.image_angle,
                 i.image_blend, i.image_alpha);
}

void advance_image(const Renderer& r, Instance& i) {
    const int n = r.image_frames(i.sprite_index);
    if (n <= 0 || !std::isfinite(i.image_speed) || !std::isfinite(i.image_index) || i.image_speed == 0)
        return;
    i.image_index += i.image_speed;
    if (i.image_index >= n) {
        i.image_index = std::fmod(i.image_index, n);
        i.animation_end(0);
    } else if (i.image_index < 0) {
        // fmod keeps the sign, so n is added: with 4 frames, -0.5 becomes 3.5.
        i.image_index = std::fmod(i.image_index, n) + n;
        i.animation_end(0);
    }
}

void animate_instance(const Renderer* r, Instance& i) {
    if (i.skeleton)
        animate_skeleton(i);
    else if (r)
        advance_image(*r, i);
}

std::function<void(Instance&)> animate_hook(const Renderer* r) {
    return [r](Instance& i) { animate_instance(r, i); };
}

}  // namespace engine
