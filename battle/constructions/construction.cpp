/*
 * Carries walls and towers from damage to removal. take_damage lowers health and, once it reaches
 * zero, sends the object its own death message; user then marks it destroyed, adds its experience
 * to the battle's pool and starts the collapse animation, and animation_end removes it. draw runs
 * down the two counters that take_damage sets, so the red flash and the hop are timed in drawn
 * frames.
 */
#include "battle/constructions/construction.h"

#include <algorithm>
#include <cmath>

#include "battle/sound/battle_sounds.h"
#include "battle/state/battle_state.h"
#include "battle/state/rig_textures.h"
#include "battle/target/damage_numbers.h"
#include "engine/core/world.h"
#include "engine/gfx/color.h"
#include "engine/skeleton/skeleton_animate.h"
#include "engine/skeleton/skeleton_instance.h"

namespace battle {

construction::construction(BattleState& s) : BattleTarget(s, TargetKind::construction) {
    attack_slots = construction_attack_slots();
    max_hp = cur_hp = 200;
    unit_type = "wall";
    is_ally = 0;
    depth = -10;
}

void construction::step() {
    if (skeleton) {
        const auto box = skeleton->bounds(engine::placement_of(*this));
        // An empty box leaves the previous outline in place.
        if (!box.empty) bounds = Box{box.left, box.top, box.right, box.bottom};
    }
    // A tower that is not solid sorts by its foot: a bottom edge at 300 gives depth -300.
    if (is_tower && bounds) depth = is_solid ? -10 : static_cast<int>(-bounds->bottom);
}

void construction::take_damage(double amount, bool crit) {
    if (destroyed) return;
    red_cntr = 15;
    damage_move_cnt = -2;
    damage_numbers::spawn(world(), x, y - 120, amount, crit);
    cur_hp -= amount;
    if (cur_hp <= 0) user(kDeathMessage);
}

void construction::user(int message) {
    if (message != kDeathMessage || destroyed) return;
    // Set before anything else happens, so a second death message cannot pay the experience again.
    destroyed = 1;
    on_destroyed();
    state().xp_pool += death_xp;
    if (state().in_camera_zone(x))
        play_capped(state().sm, std::string(is_tower ? "snd_tower_" : "snd_wall_") + std::to_string(lvl) +
                                    "_destruction");
    // The object stays in the world, destroyed, until animation_end sees "action" finish.
    if (skeleton && skeleton->set_animation(0, "action", false)) return;
    world().destroy(id());  // no collapse to show
}

void construction::on_destroyed() {}

void construction::draw() {
    engine::SkeletonColor tint;
    if (red_cntr > 0) tint = rig_tint(engine::make_colour_hsv(0, 150.0 * red_cntr / 15, 255));
    if (red_cntr > 0) --red_cntr;
    double hop = 0;
    if (damage_move_cnt < 3) {
        // Counting from -2 to 2 gives offsets of 1, 4, 5, 4, 1, and at 3 the hop is over.
        hop = 5 - damage_move_cnt * damage_move_cnt;
        ++damage_move_cnt;
    }
    if (RigTextures* rigs = state().rigs) rigs->draw(*this, tint, -hop);
    if (!destroyed) draw_health_bar(world(), state(), x, y - 155, max_hp > 0 ? cur_hp / max_hp : 0, 0xB9A55B);
}

void construction::animation_end(int) {
    if (destroyed && skeleton && skeleton->animation_name() == "action") world().destroy(id());
}

wall::wall(BattleState& s) : construction(s) {
    unit_type = "wall";
}

tower::tower(BattleState& s) : construction(s) {
    unit_type = "tower";
    max_hp = cur_hp = 100;
    is_tower = true;
}

void tower::on_destroyed() {
    // The garrison drops to the ground and fights on as standing enemies.
    for (engine::InstanceId c : childs) world().send(c, kTowerFellMessage);
    childs.clear();
}

}  // namespace battle
