/*
 * Opens the pause from a click or the back key. A touch passes through press and comes back as the
 * click message in user, and both of these check again that no pause exists, since one may have
 * opened in between. The place on screen is worked out anew at the end of each step.
 */
#include "battle/pause/pause_btn.h"

#include "battle/controller/main_game_ctrl.h"
#include "battle/pause/pause_ctrl.h"
#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "framework/scenes/scene_state.h"
#include "framework/state.h"

namespace battle {
namespace {

constexpr double kTouchMargin = 20;

bool pause_open(const engine::World& world) {
    return world.count<pause_ctrl>() > 0;
}

}  // namespace

void PauseBtn::create() {
    if (framework::FrameworkState* fw = framework::scene_state(world()))
        sprite_index = fw->sprites.loadSprite("main_game/UI/pause/btn_pause.png", "spr_pause_btn").image;
    xstart = x;
}

std::optional<framework::Box> PauseBtn::touch_box() const {
    auto box = btn::touch_box();
    if (!box) return box;
    return framework::Box{box->left - kTouchMargin, box->top - kTouchMargin, box->right + kTouchMargin,
                          box->bottom + kTouchMargin};
}

void PauseBtn::press() {
    if (!pause_open(world())) base_press();
}

void PauseBtn::user(int message) {
    if (message == framework::kClickMessage && !pause_open(world())) open_pause(world());
}

// The back key skips the press pulse.
void PauseBtn::back_key() {
    if (!pause_open(world())) open_pause(world());
}

void PauseBtn::end_step() {
    // Taken from xstart, not from the last x, so that the camera's shift does not add up from step
    // to step.
    if (const main_game_ctrl* ctrl = battle_ctrl(world())) x = ctrl->screen_fixed_x(xstart);
}

void PauseBtn::draw_end() {
    btn::draw();
}

}  // namespace battle
