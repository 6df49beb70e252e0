/*
 * Gives three unit kinds their own behaviour on top of the shared unit frame step: one heals while
 * it searches, one strikes an area and leaves a demon behind, and one throws demons from a
 * distance. unit::step() drives them all: it calls the function for the current action and then
 * make_attack() when the attack animation reaches its hit frame. Damage dealt is credited per kind
 * in the battle state, by the demon itself in the case of a throw.
 */
#include "battle/units/special/special_kinds.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "battle/target/hit_area.h"
#include "battle/constructions/construction.h"
#include "battle/rules/unit_tables.h"
#include "battle/search/target_search.h"
#include "battle/state/battle_state.h"
#include "battle/units/special/demon.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/skeleton/skeleton_animate.h"
#include "engine/skeleton/skeleton_instance.h"

namespace battle {
namespace {

double sgn(double v) {
    return (v > 0) - (v < 0);
}

// Walls with a skeleton are tested by its precise shape, other walls and towers by their bounds; a
// construction with neither never counts.
bool covers_ahead(const BattleState& s, double px, double py) {
    for (const construction* c : s.walls) {
        if (!c->alive() || !c->blocks()) continue;
        if (c->skeleton ? c->skeleton->contains(engine::placement_of(*c), px, py)
                        : (c->bounds && c->bounds->contains(px, py)))
            return true;
    }
    for (const construction* c : s.towers)
        if (c->alive() && c->blocks() && c->bounds && c->bounds->contains(px, py)) return true;
    return false;
}

}  // namespace

// Mud ---------------------------------------------------------------------------------------

void mud::move_find_target() {
    // Healing plays on track 1, so it overlays the run or idle animation on track 0. The name
    // check keeps the cycle from restarting every step.
    if (skeleton && cur_hp < max_hp && skeleton->animation_name(1) != "heal")
        skeleton->set_animation(1, "heal", true);
    bool waiting = false;
    bool found = false;
    const double px = x + 0.75 * attack_dist;
    for (bool towers : {false, true}) {
        construction* c = probe_construction(px, y, towers);
        if (!c) continue;
        const int k = c->first_free_slot();
        if (k < 0) {
            blend_move_anim("idle");
            waiting = true;
        } else {
            // It attacks from where it stands.
            head_for(*c, k, x - c->x, y - c->y);
            found = true;
        }
        // The first construction hit decides, even when its slots are full: the mud then waits in
        // front of a wall and does not look for towers.
        break;
    }
    if (!found && !waiting) {
        blend_move_anim("run");
        if (BattleTarget* e = find_nearest_enemy(*this, SearchFlags{})) {
            // The search runs with default flags, so the slot is checked here; without a free one
            // the mud walks on.
            if (const int k = e->first_free_slot(); k >= 0) {
                const attack_slot& sl = e->attack_slots[static_cast<std::size_t>(k)];
                head_for(*e, k, sl.dx, sl.dy);
                found = true;
            }
        }
    }
    if (!found && !waiting) {
        x += move_speed;
        y = std::abs(start_y - y) < move_speed ? start_y : y + sgn(start_y - y) * move_speed;
    }
    face_movement();
    drift_into_band();
}

void mud::blend_move_anim(std::string_view name) {
    if (skeleton && skeleton->animation_name() != name)
        skeleton->mix_animation(0, name, true, 0.4 * engine::kFps);
}

void mud::step() {
    // Remembered before unit::step(), which may change the action: a heal needs the mud to be
    // searching both before and after the step.
    const bool searching = action == UnitState::move_find_target;
    unit::step();
    if (destroyed) return;
    // Size follows health from 1 down toward 0.7; half health gives 0.85. mirror_x takes the same
    // size but keeps its sign, which holds the facing.
    const double s = 0.7 + 0.3 * std::clamp(max_hp > 0 ? cur_hp / max_hp : 0, 0.0, 1.0);
    scale = s;
    mirror_x = (mirror_x < 0 ? -1 : 1) * s;
    if (!skeleton || skeleton->animation_name(1) != "heal") return;
    // The heal lands once per cycle, as track 1 passes frame 48.
    const double p = skeleton->frame(1) - 48;
    if (p < 0 || p >= skeleton->speed(1)) return;
    if (!searching || action != UnitState::move_find_target || cur_hp >= max_hp) {
        skeleton->set_animation(1, "heal_static", true);
        return;
    }
    // With 200 max health, 120 becomes 170 and the next cycle stops at 200.
    cur_hp = std::min(max_hp, cur_hp + max_hp / 4);
    if (cur_hp >= max_hp) skeleton->set_animation(1, "heal_static", true);
}

// Rider -------------------------------------------------------------------------------------

void rider::make_attack() {
    BattleTarget* t = target_or_search_again();
    if (!t) return;
    const engine::PointD s = standing_point();
    // The chosen target just decides whether the blow lands at all; the damage then goes to
    // whatever the circle meets.
    if (std::hypot(s.x - x, s.y - y) > attack_dist) return;
    // Centre offset and radius are equal, so the circle starts at the rider and reaches 350 px
    // ahead: at x = 1000 facing right it spans 1000 to 1350.
    const double cx = x + 175 * (mirror_x < 0 ? -1 : 1);
    const double cy = y;
    double dealt = 0;
    for (unit* u : world().each<unit>()) {
        if (u->is_ally || u->destroyed || !hit_box_meets_circle(*u, cx, cy, 175)) continue;
        if (check_collision_wall(state(), u->x, u->y, x, y)) continue;
        // A unit on a standing tower is spared, and the tower takes its own hit in the loop below.
        if (const auto* tw = u->parent != engine::none ? world().get<construction>(u->parent) : nullptr;
            tw && !tw->destroyed)
            continue;
        double h = damage * damage_ratio_for(u->unit_type);
        // Differing signs mean both face the same way, a hit from behind; see face_movement() for
        // the sign rule.
        if (sgn(u->mirror_x) != sgn(mirror_x)) h *= 1.5;
        u->take_damage(h, false);
        dealt += h;
    }
    for (const auto* list : {&state().walls, &state().towers})
        for (construction* c : *list) {
            if (c->destroyed || !hit_box_meets_circle(*c, cx, cy, 175)) continue;
            const double h = damage * damage_ratio_for(c->unit_type);
            c->take_damage(h, false);
            dealt += h;
        }
    state().strct_unit_damage["rider"] += dealt;
}

void rider::animation_end(int track) {
    if (track != 0) return;
    if (anim_name() == "death") {
        // No launch message is sent, so this demon starts out walking. Returning here skips the
        // base handling, which would destroy the rider a second time.
        world().create<demon>(x, y, depth, state());
        world().destroy(id());
        return;
    }
    unit::animation_end(track);
}

// Catapult ----------------------------------------------------------------------------------

void catapult::create() {
    ranged_unit::create();
    attack_slots = {{160, 0}, {160, 30}, {160, -30}};
    // Searching from the start, the catapult skips the walk out of the cart.
    action = UnitState::move_find_target;
}

void catapult::go_from_cart() {
    action = UnitState::move_find_target;
}

void catapult::move_find_target() {
    SearchFlags flags;
    flags.ahead_only = true;
    // The same 160 px as in attack(), which gives up a target closer than that.
    flags.ahead_offset = 160;
    flags.no_towers = true;
    if (BattleTarget* e = find_nearest_enemy(*this, flags)) {
        // Slot -1 marks a target held without claiming one of its slots.
        target = slot_target{0, 0, e->id(), -1};
        action = UnitState::attack;
        return;
    }
    // Blocked units idle but stay in this state, so the search runs again on the next step.
    if (covers_ahead(state(), x + 200, y)) {
        switch_move_anim("idle");
        return;
    }
    switch_move_anim("run");
    x += move_speed;
}

void catapult::attack() {
    // A swing under way is left to finish. The lost-target check must come before the dereference
    // below.
    if (attack_playing()) return;
    if (drop_lost_target()) return;
    const BattleTarget& t = *target_instance();
    face(t);
    if (retarget_cnt <= 0 || beyond_reach(t) || t.x - x < 160) {
        give_up_target();
        return;
    }
    if (!ready_to_swing()) return;
    set_anim("attack_1", false);
    play_attack_sound(1);
}

void catapult::make_attack() {
    BattleTarget* t = shot_target();
    if (!t) return;
    auto* d = world().create<demon>(x + 45, y - 255, -10000, state());
    d->target = t->id();
    d->target_obj_id = static_cast<int>(t->kind);
    d->damage = damage;
    d->is_ally = is_ally;
    // Kept because d may no longer be valid after the launch; the demon is looked up again by id.
    const engine::InstanceId did = d->id();
    d->user(kDemonLaunchMessage);
    // The launch may remove it at once.
    if (auto* live = world().get<demon>(did); live && !live->removed) {
        // The flight code does not touch the scale, so setting it once is enough.
        live->image_xscale = 1.4;
        live->image_yscale = 1.4;
    }
}

}  // namespace battle
