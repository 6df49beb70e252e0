/*
 * Runs a spell button from press to cooldown. A press that passes its checks starts the
 * commander's animation named after the spell and refills the cooldown, which the end step lowers
 * by one a frame. Drawing splits the icon at a border worked out from the share of cooldown left.
 */
#include "battle/controls/skeleton_skill_btn.h"

#include <algorithm>

#include "battle/commander/skeleton.h"
#include "battle/sound/battle_sounds.h"
#include "battle/spells/spells.h"
#include "battle/state/battle_state.h"
#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "framework/scenes/scene_state.h"

namespace battle {

void skeleton_skill_btn::get_skill_params(int number) {
    const std::string_view name = battle::spell_name(number);
    if (name.empty()) return;
    spell_name = std::string(name);
    action_cd = cur_cd = spell_cooldown_frames();
}

void skeleton_skill_btn::step() {
    // Skill 0 answers to key 1 and skill 8 to key 9; higher numbers have no key.
    if (skill_idx >= 0 && skill_idx < 9 && dev_key_pressed(std::to_string(skill_idx + 1))) press();
}

void skeleton_skill_btn::end_step() {
    if (cur_cd > 0) --cur_cd;
    scale = std::min(1.0, scale + 0.01);
    x = screen_fixed_x(xstart);
}

void skeleton_skill_btn::press() {
    // commander_free() is false without a commander, so the pointer used below is not null.
    if (!controls_live() || !commander_free() || cur_cd != 0 || spell_name.empty()) return;
    commander()->set_anim(spell_name, false);
    play_capped(state().sm, "snd_spell_" + std::to_string(skill_idx));
    // Grows back by 0.01 at each end step, so the icon is full size again after about ten.
    scale = 0.9;
    play_capped(state().sm, "snd_low_click");
    cur_cd = action_cd;
}

double skeleton_skill_btn::grey_border_y(double icon_bottom, double icon_height) const {
    const double left = action_cd > 0 ? static_cast<double>(cur_cd) / action_cd : 0;
    // With the bottom at 500, a height of 100 and half the cooldown left, the border is 500 - 50 +
    // 1 = 451.
    return icon_bottom - icon_height * left + 1;
}

void skeleton_skill_btn::draw_end() {
    if (!controls_live()) return;
    image_alpha = std::min(1.0, image_alpha + 0.1);
    engine::Renderer* r = framework::renderer_of(world());
    if (!r || !r->image_exists(sprite_index)) return;
    if (cur_cd == 0) {
        r->draw_image(sprite_index, 0, x, y, scale, scale, 0, engine::kWhite, image_alpha);
        return;
    }
    const engine::PointD o = r->origin(sprite_index);
    const double left = x - o.x * scale, top = y - o.y * scale;
    const double w = r->image_width(sprite_index) * scale, h = r->image_height(sprite_index) * scale;
    const double border = grey_border_y(top + h, h);
    // Colour above the border, grey below it: the colour comes back from the top down.
    r->set_clip({left, top, w, std::max(0.0, border - top)});
    r->draw_image(sprite_index, 0, x, y, scale, scale, 0, engine::kWhite, image_alpha);
    // Near the end of the cooldown the extra 1 puts the border below the icon's bottom, so the
    // height is kept from going negative.
    r->set_clip({left, border, w, std::max(0.0, top + h - border)});
    r->draw_image(r->grey_copy(sprite_index), 0, x, y, scale, scale, 0, engine::kWhite, image_alpha);
    r->reset_clip();
}

}  // namespace battle
