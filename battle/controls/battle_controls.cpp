/*
 * Makes the joystick, the attack button and the spell buttons, and ties the commander to them.
 * Each maker places its control from the state's view and game size, then connect_game gives it
 * the input, the desktop flag and an image handle. The commander gets two callbacks instead of
 * pointers to controls: one casts spells, the other asks the world for the attack button when
 * called. Releasing goes through the world too, so no list of controls is kept here.
 */
#include "battle/controls/battle_controls.h"

#include <cmath>
#include <string>

#include "battle/commander/skeleton.h"
#include "battle/controls/joystick2.h"
#include "battle/controls/skelet_attack_btn.h"
#include "battle/controls/skeleton_skill_btn.h"
#include "battle/spells/spells.h"
#include "battle/state/battle_state.h"
#include "engine/app/runtime.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/files/saved_map.h"
#include "framework/assets/asset_names.h"
#include "framework/game.h"
#include "framework/saved/saved_keys.h"
#include "framework/scenes/scene_state.h"

namespace battle {
namespace {

// The game's keys and an image by path under its cache name; nothing without a game.
std::int64_t connect_game(engine::World& world, battle_control& c, const std::string& path,
                          const std::string& name) {
    // Without a game the control keeps its null input and gets image -1; a game without a runtime
    // still loads the image but gives no input.
    framework::Game* game = framework::game_if_any(world);
    if (!game) return -1;
    c.input = game->runtime ? &game->runtime->input() : nullptr;
    c.desktop_keys = game->device.is_desktop();
    return game->fw.sprites.loadSprite(path, name).image;
}

}  // namespace

joystick2* create_joystick(engine::World& world, BattleState& state) {
    auto* j = world.create<joystick2>(state.view_x + 150, state.view_y + state.game_height - 70,
                                      kControlDepth, state);
    j->base_image = j->sprite_index =
        connect_game(world, *j, std::string(assets::kJoystickBase), "spr_joystick_base");
    j->knob_image = connect_game(world, *j, std::string(assets::kJoystickKnob), "spr_joystick_knob");
    return j;
}

skelet_attack_btn* create_attack_btn(engine::World& world, BattleState& state) {
    auto* b = world.create<skelet_attack_btn>(state.view_x + state.game_width - 120,
                                              state.view_y + state.game_height - 100, kControlDepth, state);
    const skeleton* c = b->commander();
    const int kind = attack_btn_kind(c ? c->right_hand : -4);
    b->sprite_index =
        connect_game(world, *b, "main_game/skeleton/attack_btn_" + std::to_string(kind) + ".png",
                     "spr_skeleton_attack_btn");
    return b;
}

// The result can be shorter than skills, because a number without a spell name is logged and gets
// no button.
std::vector<skeleton_skill_btn*> create_skill_btns(engine::World& world, BattleState& state,
                                                   const std::vector<int>& skills) {
    std::vector<skeleton_skill_btn*> out;
    for (std::size_t i = 0; i < skills.size(); ++i) {
        const int n = skills[i];
        if (spell_name(n).empty()) {
            engine::log_error("no spell number " + std::to_string(n) + ": no button for it");
            continue;
        }
        // The height comes from the index in skills, not from the number of buttons made, so a
        // skipped spell leaves its place empty. With view_y 0 and game_height 720 the first three
        // places are at y 500, 400 and 300.
        auto* b = world.create<skeleton_skill_btn>(state.view_x + state.game_width - 80,
                                                   state.view_y + state.game_height - 220 - 100.0 * i,
                                                   kControlDepth, state);
        b->skill_idx = n;
        b->get_skill_params(n);
        const std::string name = "skeleton_skill_" + std::to_string(n);
        b->sprite_index = connect_game(world, *b, "main_game/skeleton/skills/" + name + ".png", name);
        out.push_back(b);
    }
    return out;
}

void connect_commander(engine::World& world, skeleton& commander, const engine::SavedMap& sk_stats) {
    // The finite test is needed beside the comparison, since NaN < 1 is false and would let NaN
    // through into the heal.
    double m = framework::keys::stat_magic.get(sk_stats);
    // Trained points start at 1, as in the commander's stats.
    if (!std::isfinite(m) || m < 1) {
        engine::log_once(engine::LogLevel::warning, "sk_stats magic is unusable: the heal uses 1");
        m = 1;
    }
    // The magic value is copied into the callback, so later changes to sk_stats do not reach this
    // commander until he is connected again.
    commander.do_spell = [m](skeleton& caster, std::string_view name) { do_spell(caster, name, m); };
    // The button is looked up at each call, so the callback can be set before the button exists,
    // and no button counts as a closed window. The world is held by reference and must outlive the
    // callback.
    commander.combo_window_open = [&world] {
        const auto* b = world.first<skelet_attack_btn>();
        return b && b->combo_counter > 0;
    };
}

void release_battle_controls(engine::World& world) {
    for (joystick2* j : world.each<joystick2>()) j->release_control();
    for (skelet_attack_btn* b : world.each<skelet_attack_btn>()) b->release_control();
}

}  // namespace battle
