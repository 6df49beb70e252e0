/*
 * Turns a finger's sideways distance from the stick's centre, or the arrow keys, into the
 * commander's walking direction. A press moves the centre under the finger, each step reads the
 * offset and sets the direction, and the end step puts the centre back at its screen place.
 * Letting go sends it home. The centre is stored apart from the camera's scroll, so scrolling
 * alone does not change the command.
 */
#include "battle/controls/joystick2.h"

#include <algorithm>
#include <cmath>

#include "battle/commander/frame_tables.h"
#include "battle/commander/skeleton.h"
#include "battle/controls/skelet_attack_btn.h"
#include "battle/state/battle_state.h"
#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "framework/scenes/scene_state.h"

namespace battle {
namespace {

constexpr double kMaxAlpha = 0.5;
constexpr double kAlphaStep = 0.05;

double sign(double v) {
    return (v > 0) - (v < 0);
}

double bucket(double magnitude) {
    if (magnitude <= 0.5) return 0.5;
    if (magnitude <= 0.8) return 0.8;
    return 1;
}

}  // namespace

double joystick_command(double offset) {
    // Written as a negated comparison so that a NaN offset also gives 0.
    if (!(std::abs(offset) >= joystick2::kDeadZone)) return 0;
    const double clamped = std::clamp(offset, -joystick2::kRadius, joystick2::kRadius);
    // With a radius of 70, an offset of 30 is 0.43 and gives 0.5, -50 is 0.71 and gives -0.8, and
    // 60 is 0.86 and gives 1.
    return sign(offset) * bucket(std::abs(clamped) / joystick2::kRadius);
}

void joystick2::create() {
    battle_control::create();
    centre_x0_ = x;
    stick_posx = x;
}

void joystick2::place() {
    const double old_x = x;
    x = screen_fixed_x(centre_x0_);
    // The knob shifts by as much as the centre did, so its offset from it survives the scroll.
    stick_posx += x - old_x;
}

void joystick2::release_control() {
    pressed = 0;
    centre_x0_ = xstart;
    y = ystart;
    place();
    stick_posx = x;
}

void joystick2::step() {
    if (!controls_live()) {
        if (!pressed) return;
        // The step goes on after this release, so the branch for a free stick still resets the
        // commander's direction once; later steps return above.
        release_control();
    }
    battle::skeleton* c = commander();
    double arrows = 0;
    if (key_held("Left")) arrows = -1;
    if (key_held("Right")) arrows = 1;
    if (!pressed) {
        stick_posx = x;
        if (c) c->move_direction_x = arrows;
        return;
    }
    const double offset = mt_mouse_x - x;
    if (std::abs(offset) < kDeadZone) {
        if (c) c->move_direction_x = 0;
        return;
    }
    stick_posx = x + std::clamp(offset, -radius, radius);
    // Outside the dead zone a held arrow key overrides the finger. During an attack the direction
    // is 0, so the commander does not walk while striking.
    const double command = arrows != 0 ? arrows : joystick_command(offset);
    if (c) c->move_direction_x = is_attack_anim(c->anim_name()) ? 0 : command;
}

void joystick2::end_step() {
    place();
}

void joystick2::press() {
    if (!controls_live() || pressed) return;
    pressed = 1;
    for (skelet_attack_btn* b : world().each<skelet_attack_btn>()) b->release_control();
    if (battle::skeleton* c = commander(); c && !c->destroyed) {
        const std::string& a = c->anim_name();
        if (!is_spell_anim(a) && a != "idle") c->mix_anim("idle");
    }
    // The centre jumps under the finger and keeps that screen place while the camera moves.
    centre_x0_ = mt_mouse_x - screen_fixed_x(0);
    y = mt_mouse_y;
    place();
    stick_posx = x;
}

void joystick2::global_release() {
    if (pressed) release_control();
}

void joystick2::draw_end() {
    if (!controls_live()) return;
    image_alpha = std::min(kMaxAlpha, image_alpha + kAlphaStep);
    engine::Renderer* r = framework::renderer_of(world());
    if (!r) return;
    if (r->image_exists(base_image)) r->draw_image(base_image, 0, x, y, 1, 1, 0, engine::kWhite, image_alpha);
    if (r->image_exists(knob_image))
        r->draw_image(knob_image, 0, stick_posx, y, 1, 1, 0, engine::kWhite, image_alpha);
}

}  // namespace battle
