/*
 * Hides a scene change behind a picture of the old screen. free_res_ctrl holds that picture over
 * the `free_res` scene while loaded images are freed, then asks for the real change; swap_room
 * captures the screen again and fades or slides from it to the new scene's frames, drawing to the
 * window itself. Both own their screenshot until clean_up, and both are persistent because they
 * have to outlive the scene they start in.
 */
#include "framework/scenes/swap_room.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/easing.h"
#include "engine/core/world.h"
#include "engine/gfx/effects.h"
#include "engine/gfx/renderer.h"
#include "framework/scenes/scene_state.h"
#include "framework/scenes/scenes.h"
#include "framework/state.h"

namespace framework {

namespace {

// Added to pos once a frame: the fade takes 10 frames, the slide at 0.04 takes 25.
constexpr double kFadeSpeed = 0.1;
constexpr double kSlideSpeed = 0.04;
constexpr double kSlideBlur = 20;
// Steps of 0.1 add up to a hair under 1 after ten frames; the transition still ends on the tenth.
constexpr double kDone = 1 - 1e-9;

// Resets the handle as well, so a second call on the same image does nothing.
void free_image(engine::World& world, std::int64_t& image) {
    if (image == engine::kNoImage) return;
    if (engine::Renderer* r = renderer_of(world)) r->free_image(image);
    image = engine::kNoImage;
}

std::int64_t capture(engine::World& world) {
    engine::Renderer* r = renderer_of(world);
    return r ? r->capture_screen() : engine::kNoImage;
}

}  // namespace

void swap_room::create() {
    persistent = true;
}

void swap_room::user(int message) {
    if (message == kSwapStartMessage) {
        if (type == kTransitionCut) {
            world().destroy(this);
            return;
        }
        anim_sped = type == kTransitionSlide ? kSlideSpeed : kFadeSpeed;
        free_image(world(), screenshot);
        screenshot = capture(world());
        pos = 0;
        if (engine::Renderer* r = renderer_of(world())) {
            r->set_auto_draw(false);
            drawing_by_hand_ = true;
        }
    } else if (message == kSwapEndMessage) {
        world().destroy(this);
    }
}

void swap_room::draw_post() {
    if (type == kTransitionSlide)
        draw_slide();
    else
        draw_fade();
    // Advances after drawing, so the first frame shows pos 0, the old screen alone, and a fade's
    // tenth and last shows about 0.9.
    pos = std::min(pos + anim_sped, 1.0);
    if (pos >= kDone) user(kSwapEndMessage);
}

void swap_room::draw_fade() {
    engine::Renderer* r = renderer_of(world());
    const FrameworkState* s = scene_state(world());
    if (!r || !s) return;
    const double w = s->view.display_w;
    const double h = s->view.display_h;
    const double dx = (r->window_width() - w) / 2;
    const double dy = (r->window_height() - h) / 2;
    const bool blending = r->blending();
    // The old screen is copied opaque as the base; the new frame then goes over it with pos as its
    // alpha.
    r->set_blending(false);
    r->draw_image_stretched(screenshot, 0, dx, dy, w, h);
    r->set_blending(true);
    r->draw_image_stretched(r->frame_image(), 0, dx, dy, w, h, engine::kWhite, pos);
    r->set_blending(blending);
}

void swap_room::draw_slide() {
    engine::Renderer* r = renderer_of(world());
    const FrameworkState* s = scene_state(world());
    if (!r || !s) return;
    const double w = s->view.display_w;
    const double h = s->view.display_h;
    const double dx = (r->window_width() - w) / 2;
    const double dy = (r->window_height() - h) / 2;
    const double e = engine::ease::in_out_sine(pos);
    r->clear(engine::kBlack);
    const bool blending = r->blending();
    r->set_blending(false);
    // At pos 0.5, e is 0.5: the radius peaks at 20 and the old screen has moved half the display
    // width left, with the new frame joined to its right edge. Near both ends the radius falls
    // under 1 and the sharp screenshot is used.
    const double radius = std::sin(e * std::numbers::pi) * kSlideBlur;
    const std::int64_t blurred =
        radius >= 1 ? engine::blur_horizontal(*r, screenshot, radius) : engine::kNoImage;
    r->draw_image_stretched(blurred != engine::kNoImage ? blurred : screenshot, 0, dx - e * w, dy, w, h);
    r->draw_image_stretched(r->frame_image(), 0, dx + w - e * w, dy, w, h);
    if (blurred != engine::kNoImage) r->free_image(blurred);
    r->set_blending(blending);
}

void swap_room::clean_up() {
    free_image(world(), screenshot);
    // Auto draw is given back only by an instance that turned it off; a plain cut never did.
    if (drawing_by_hand_) {
        if (engine::Renderer* r = renderer_of(world())) r->set_auto_draw(true);
        drawing_by_hand_ = false;
    }
}

void free_res_ctrl::create() {
    persistent = true;
    screenshot = capture(world());
    x = world().scene().width / 2.0;
    y = world().scene().height / 2.0;
    world().goto_scene(kFreeResScene);
}

// Runs twice: in `free_res` it frees the images and sets the alarm for the real change, in the
// target scene it removes itself.
void free_res_ctrl::room_start() {
    if (world().scene_name() == kFreeResScene) {
        if (FrameworkState* s = scene_state(world())) s->sprites.FreeRes();
        alarm[1] = 1;
        return;
    }
    world().destroy(this);
}

void free_res_ctrl::on_alarm(int index) {
    // The scene is `free_res` by now, so clear 1 goes on to the target instead of hopping again.
    if (index == 1) room_goto_ext(world(), rmm, type, 1);
}

void free_res_ctrl::draw() {
    engine::Renderer* r = renderer_of(world());
    const FrameworkState* s = scene_state(world());
    if (!r || !s || world().scene_name() != kFreeResScene || !r->image_exists(screenshot)) return;
    r->draw_image_stretched(screenshot, 0, s->view.view_x, s->view.view_y, s->view.game_width,
                            s->view.game_height);
}

void free_res_ctrl::clean_up() {
    free_image(world(), screenshot);
}

}  // namespace framework
