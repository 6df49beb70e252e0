/*
 * Runs the attack button: a press only marks it held, and the next begin step makes the strike and
 * repeats it while the hold lasts. Each attempt reopens the combo window, which the end step
 * counts down.
 */
#include "battle/controls/skelet_attack_btn.h"

#include <algorithm>
#include <string>

#include "battle/commander/skeleton.h"
#include "battle/equipment/equipment.h"
#include "battle/sound/battle_sounds.h"
#include "battle/state/battle_state.h"
#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "framework/scenes/scene_state.h"

namespace battle {

int attack_btn_kind(int right_hand) {
    if (right_hand == kMaceItem) return 3;
    if (is_staff(right_hand)) return 2;
    return 1;
}

void skelet_attack_btn::begin_step() {
    if (dev_key_pressed("F")) press();
    if (!controls_live()) {
        if (pressed) release_control();
        return;
    }
    if (!pressed) {
        scale = 1;
        pres_cntr = 0;
        return;
    }
    scale = 0.95;
    // The first begin step of a fresh hold finds 0 and strikes; the counter then goes from 9 to 0
    // over nine steps, and the tenth strikes again.
    if (pres_cntr > 0) {
        --pres_cntr;
        return;
    }
    pres_cntr = kRepeat;
    // Set before the strike, so a busy commander still gets the window. From 10 it is down to 1 in
    // the last step before the next attempt, so it stays open throughout a hold.
    combo_counter = kComboWindow;
    strike();
}

void skelet_attack_btn::strike() {
    battle::skeleton* c = commander();
    if (!c || !commander_free()) return;
    c->move_direction_x = 0;
    if (c->attack_type == "range") {
        c->set_anim("stave_attack", false);
        play_capped(state().sm, "snd_attack_wand_shot_" + std::to_string(c->right_hand));
    } else {
        c->set_anim(world().random().random_range(0, 1) < 0.5 ? "attack_1" : "attack_2", false);
    }
}

void skelet_attack_btn::end_step() {
    if (combo_counter > 0) --combo_counter;
    x = screen_fixed_x(xstart);
}

void skelet_attack_btn::press() {
    if (!controls_live() || pressed) return;
    pressed = 1;
    play_capped(state().sm, "snd_low_click");
}

void skelet_attack_btn::global_release() {
    release_control();
}

void skelet_attack_btn::release_control() {
    pressed = 0;
}

void skelet_attack_btn::draw_end() {
    if (!controls_live()) return;
    image_alpha = std::min(1.0, image_alpha + 0.05);
    engine::Renderer* r = framework::renderer_of(world());
    if (r && r->image_exists(sprite_index))
        r->draw_image(sprite_index, 0, x, y, scale, scale, 0, engine::kWhite, image_alpha);
}

}  // namespace battle
