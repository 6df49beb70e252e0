/*
 * Runs a ranged unit between two states, walking in search of a target and attacking the one it
 * holds. Taking a target switches to attack; losing it, moving too far from it or running out the
 * retarget count clears it and switches back. The attack step starts swings, and shot_target
 * checks the target again when the shot itself is made. The death message ends the unit and unties
 * it from its attackers and its tower.
 */
#include "battle/units/ranged/ranged_unit.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "battle/constructions/construction.h"
#include "battle/rules/unit_tables.h"
#include "battle/search/target_search.h"
#include "battle/state/battle_state.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/skeleton/skeleton_animate.h"
#include "engine/skeleton/skeleton_instance.h"

namespace battle {
namespace {

// One axis of a walk toward a goal: the goal itself once closer than the step.
double approach(double from, double to, double step) {
    // Without this the last step would overshoot and swing about the goal: from 98 toward 100 by 5
    // gives 100, not 103.
    if (std::abs(to - from) < step) return to;
    return from + ((to > from) - (to < from)) * step;
}

// The precise test asks the skeleton in its current placement; otherwise the outline decides, and
// a construction without one contains nothing.
bool shape_contains(const construction& c, double px, double py, bool precise) {
    if (precise && c.skeleton) return c.skeleton->contains(engine::placement_of(c), px, py);
    return c.bounds && c.bounds->contains(px, py);
}

}  // namespace

// A unit on a tower sees by the tower's factor; on the ground, or with the tower gone from the
// world, the factor is 1.
double ranged_unit::vision_factor() const {
    if (parent == engine::none) return 1;
    const auto* t = world().get<construction>(parent);
    return t ? t->vision_add : 1;
}

// Looks to the right only, the way allies advance, and returns a wall before a tower when both
// contain the point.
construction* ranged_unit::probe_ahead() const {
    const double px = x + probe_reach();
    for (const auto* list : {&state().walls, &state().towers})
        for (construction* c : *list)
            if (c->alive() && c->blocks() && shape_contains(*c, px, y, precise_probe())) return c;
    return nullptr;
}

void ranged_unit::take_target(BattleTarget& t) {
    // Slot -1 means no melee place is claimed, so ranged units do not use up the target's slots.
    target = slot_target{0, 0, t.id(), -1};
    action = UnitState::attack;
    on_acquire(t);
}

void ranged_unit::move_find_target() {
    SearchFlags flags;
    flags.need_sight = needs_sight();
    flags.vision_mult = vision_factor();
    flags.no_towers = true;
    if (BattleTarget* e = find_nearest_enemy(*this, flags)) {
        take_target(*e);
        return;
    }
    if (is_ally) {
        switch_move_anim("run");
        if (construction* c = probe_ahead()) {
            take_target(*c);
            return;
        }
        x += move_speed;
        // Allies ease back to their starting height at half their walking speed while they
        // advance.
        y = approach(y, start_y, move_speed / 2);
    } else {
        walk_back_to_start(move_speed);
    }
    face_movement();
    drift_into_band();
}

void ranged_unit::face(const BattleTarget& t) {
    const double d = x - t.x;
    // Ally art faces right and enemy art left, so an ally with its target to the right gets
    // +scale, as does an enemy with its target to the left. At equal x the old facing stays.
    if (d != 0) mirror_x = ((d > 0) - (d < 0)) * (is_ally ? -1 : 1) * scale;
}

bool ranged_unit::attack_playing() const {
    return anim_name().find("attack") != std::string::npos;
}

// True tells the caller to stop for this frame. After false, target_instance is not null and can
// be dereferenced.
bool ranged_unit::drop_lost_target() {
    if (!target) {
        action = UnitState::move_find_target;
        return true;
    }
    const BattleTarget* t = target_instance();
    if (t && !t->destroyed) return false;
    clear_target();
    action = UnitState::move_find_target;
    return true;
}

// The 1.2 leaves slack so that a target at the edge of sight is not taken and dropped by turns: a
// vision of 900 on the ground holds out to 1080.
bool ranged_unit::beyond_reach(const BattleTarget& t) const {
    return std::hypot(t.x - x, t.y - y) > vision_radius * vision_factor() * 1.2;
}

void ranged_unit::give_up_target() {
    // Restarting the count matters: left at 0, it would make the unit give up its next target at
    // once.
    retarget_cnt = engine::frames(3);
    clear_target();
    action = UnitState::move_find_target;
}

// Starts the cooldown when it returns true, so call it only when a swing follows.
bool ranged_unit::ready_to_swing() {
    if (cur_cd != 0) {
        // Idle must not cut short a running swing or the "kicked" animation.
        if (!attack_playing() && anim_name() != "kicked") switch_move_anim("idle");
        return false;
    }
    cur_cd = attack_cd;
    return true;
}

void ranged_unit::attack() {
    if (BattleTarget* t = target_instance()) face(*t);
    if (drop_lost_target()) return;
    const BattleTarget& t = *target_instance();
    // The count restarts only on giving up, so the unit looks afresh about every 3 s.
    if ((!attack_playing() && retarget_cnt <= 0) || beyond_reach(t)) {
        give_up_target();
        return;
    }
    // A running swing does not hold the next one back once the cooldown is over.
    if (!ready_to_swing()) return;
    const int n = static_cast<int>(
        world().random().irandom_range(1, std::max(1, get_unit_attack_cnt(unit_type, is_ally))));
    set_anim("attack_" + std::to_string(n), false);
    play_attack_sound(n);
}

// The target can die between the start of a swing and its shot; the unit then goes back to
// searching and the shot is not made.
BattleTarget* ranged_unit::shot_target() {
    BattleTarget* t = target_instance();
    if (target && t && !t->destroyed) return t;
    clear_target();
    action = UnitState::move_find_target;
    return nullptr;
}

Shot ranged_unit::make_shot(const BattleTarget& t) const {
    return Shot{t.id(), t.kind, damage, damage_ratio, is_ally, unit_type};
}

void ranged_unit::user(int message) {
    if (message != kDeathMessage) return unit::user(message);
    // A repeated death message stops here, so the experience is paid once.
    if (destroyed) return;
    destroyed = 1;
    cur_hp = 0;
    // Attackers holding this unit's slots lose their target now rather than keep one that is
    // dying.
    for (const attack_slot& s : attack_slots)
        if (auto* occ = world().get<unit>(s.occupant)) occ->target.reset();
    // Takes the unit off its tower's list, so the tower no longer counts it among its childs.
    if (auto* tw = parent != engine::none ? world().get<construction>(parent) : nullptr)
        std::erase(tw->childs, id());
    if (!is_ally) state().xp_pool += death_xp;
    if (state().sm && walk_sound != kNoSound) state().sm->stop(walk_sound);
    walk_sound = kNoSound;
    play_own(snd_death_);
    set_anim("death", false);
    // Puts the playback speed back to the base for the death animation.
    if (skeleton) skeleton->set_speed(0, base_img_speed);
}

}  // namespace battle
