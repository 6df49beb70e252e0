/*
 * Runs the press pulse shared by all buttons and sends the click when it ends. A press turns the
 * other buttons off through mt_enable and itself through btn_frozen; step() then moves btn_pos to
 * 1, restores both and only then calls user().
 */
#include "framework/touch/btn.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/gfx/draw_self.h"
#include "engine/gfx/renderer.h"
#include "framework/scenes/scene_state.h"
#include "framework/state.h"

namespace framework {

namespace {

void enable_all_buttons(engine::World& world) {
    for (btn* b : world.each<btn>()) b->mt_enable = 1;
}

}  // namespace

void btn::base_press() {
    if (btn_frozen == 1 || btn_pos != 0) return;
    play_effect(world(), "click");
    btn_pos = 0.1;
    btn_start_scale = image_xscale;
    btn_end_scale = btn_start_scale * 0.95;
    btn_frozen = 1;
    for (btn* other : world().each<btn>())
        if (other != this) other->mt_enable = 0;
}

void btn::step() {
    if (btn_pos == 0) return;
    // Plain float steps of 0.1 from 0.1 reach 1 on the tenth frame of the pulse, the press frame first.
    btn_pos = std::min(btn_pos + btn_delta_pos, 1.0);
    // Shrinks, then grows back: from a start scale of 1, btn_pos 0.2 gives 0.98, 0.5 gives 0.95
    // and 1 gives 1 again.
    const double scale = btn_end_scale + (btn_start_scale - btn_end_scale) * std::abs(2 * btn_pos - 1);
    image_xscale = scale;
    image_yscale = scale;
    if (btn_pos >= 1) {
        btn_pos = 0;
        enable_all_buttons(world());
        btn_frozen = 0;
        user(kClickMessage);
    }
}

void btn::destroy() {
    // A button destroyed during its pulse never reaches the end of step(), so the others would
    // stay disabled.
    enable_all_buttons(world());
}

void btn::draw() {
    engine::Renderer* r = renderer_of(world());
    if (r && r->image_exists(sprite_index)) engine::draw_self(*r, *this);
}

void btn_close::user(int message) {
    if (message == kClickMessage) world().send(obj, ev);
}

}  // namespace framework
