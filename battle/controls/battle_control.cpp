/*
 * Shared behaviour of the battle controls: where they take touches, when they react, and how they
 * reach the commander and the keys. What they know of the battle is read afresh from the one
 * BattleState at every call, so they keep no copy that could go stale.
 */
#include "battle/controls/battle_control.h"

#include "battle/commander/frame_tables.h"
#include "battle/commander/skeleton.h"
#include "battle/state/battle_state.h"
#include "engine/core/world.h"
#include "engine/input/input.h"

namespace battle {

void battle_control::create() {
    xstart = x;
    ystart = y;
    image_alpha = 0;
}

std::optional<framework::Box> battle_control::touch_box() const {
    if (auto box = touchable::touch_box()) return box;
    const double hw = box_w_ / 2 * image_xscale, hh = box_h_ / 2 * image_yscale;
    return framework::Box{x - hw, y - hh, x + hw, y + hh};
}

bool battle_control::controls_live() const {
    return state_->cart_inited && !state_->boss_camera_move;
}

battle::skeleton* battle_control::commander() const {
    return world().get<battle::skeleton>(state_->commander);
}

bool battle_control::commander_free() const {
    const battle::skeleton* c = commander();
    if (!c || c->destroyed) return false;
    const std::string& a = c->anim_name();
    return !is_attack_anim(a) && !is_spell_anim(a);
}

// With view_x 0 and the camera at 400, a control created at 150 belongs at 550.
double battle_control::screen_fixed_x(double creation_x) const {
    return state_->camera_x + (creation_x - state_->view_x);
}

bool battle_control::key_held(std::string_view name) const {
    return input && input->key_held(engine::key_from_name(name));
}

bool battle_control::key_pressed(std::string_view name) const {
    return input && input->key_pressed(engine::key_from_name(name));
}

}  // namespace battle
