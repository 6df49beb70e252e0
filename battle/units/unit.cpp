/*
 * Runs a unit's life frame by frame: step() updates timers, sounds and depth, calls the function
 * for the current action, and lands the blow when the attack animation reaches its hit frame. The
 * state functions hand over by setting action, going from the cart to searching, walking to a
 * target and attacking, and back to searching when the target is lost. They share target, which
 * holds an id, a claimed slot and an offset; the id is looked up anew at each use because the
 * target may vanish between frames. Damage, knockback and death arrive from outside and may
 * interrupt this cycle, and animation_end() closes what they started.
 */
#include "battle/units/unit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "battle/constructions/construction.h"
#include "battle/rules/unit_tables.h"
#include "battle/search/target_search.h"
#include "battle/state/battle_state.h"
#include "battle/state/rig_textures.h"
#include "battle/target/damage_numbers.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/gfx/color.h"
#include "engine/skeleton/skeleton_instance.h"

namespace battle {
namespace {

const std::string kEmpty;

double sign(double v) {
    return (v > 0) - (v < 0);
}

// An animation name against a literal: the length is known here, so the compare is inlined
// where a string's == calls memcmp.
template <std::size_t N>
bool is(const std::string& s, const char (&lit)[N]) {
    return s.size() == N - 1 && std::memcmp(s.data(), lit, N - 1) == 0;
}

bool contains(std::string_view s, std::string_view part) {
    return s.find(part) != std::string_view::npos;
}

// One axis of a walk toward a goal: the goal itself once closer than the step.
double approach(double from, double to, double step) {
    if (std::abs(to - from) < step) return to;
    return from + sign(to - from) * step;
}

}  // namespace

unit::unit(BattleState& s) : BattleTarget(s, TargetKind::unit), retarget_cnt(engine::frames(3)) {
    attack_slots = unit_attack_slots();
    depth = -100;
}

void unit::create() {
    // A random playback speed keeps units of one kind from moving in unison; step() applies it to
    // the skeleton.
    base_img_speed = world().random().random_range(0.85, 1.15);
    x_prev = x;
    // The spawn point matters later: allies steer back to its height, enemies walk back to the
    // point itself.
    start_x = x;
    start_y = y;
}

// Needs is_ally and unit_type to be set already. An ally of type rider gets snd_ally_rider_walk,
// and the attack name stays a prefix that play_attack_sound() passes on with the attack number.
void unit::build_sound_names() {
    const std::string side = is_ally ? "snd_ally_" : "snd_enemy_";
    snd_walk_ = side + unit_type + "_walk";
    snd_death_ = side + unit_type + "_death";
    snd_attack_ = side + unit_type + "_attack_";
}

void unit::play_own(const std::string& name) {
    if (in_camera) play_capped(state().sm, name);
}

void unit::play_attack_sound(int n) {
    // Squad mates are made one after another, so their ids start them on different takes.
    if (in_camera) play_hit(state().sm, snd_attack_, n, static_cast<int>(id() % kHitTakes) + sound_take_++);
}

// Animation ---------------------------------------------------------------------------------

void unit::set_anim(std::string_view name, bool loop, double start_frame) {
    if (!skeleton) return;
    skeleton->set_animation(0, name, loop);
    if (start_frame != 0) skeleton->set_frame(0, start_frame);
}

void unit::switch_move_anim(std::string_view name) {
    // Repeated calls with the running animation do nothing, so the states can call this every step
    // without restarting the blend. Off camera the change is immediate.
    if (!skeleton || skeleton->animation_name() == name) return;
    if (in_camera)
        skeleton->mix_animation(0, name, true, 0.4 * engine::kFps);
    else
        skeleton->set_animation(0, name, true);
}

const std::string& unit::anim_name() const {
    // Without a skeleton the name is empty, so comparisons with real animation names fail and no
    // attack frame is reached.
    return skeleton ? skeleton->animation_name() : kEmpty;
}
double unit::anim_frame() const {
    return skeleton ? skeleton->frame() : 0;
}
double unit::anim_speed() const {
    return skeleton ? skeleton->speed() : 0;
}

// Lookups -----------------------------------------------------------------------------------

BattleTarget* unit::target_instance() const {
    // Targets are only ever taken from battle targets, and ids are never reused.
    return target ? static_cast<BattleTarget*>(world().get(target->target)) : nullptr;
}

// The spot the unit wants to stand on: the target's position plus the stored offset, so a target
// at (500, 300) with offset (160, 30) gives (660, 330). Without a target it is the unit's own
// position, which makes the distance zero.
engine::PointD unit::standing_point() const {
    const BattleTarget* t = target_instance();
    if (!t) return {x, y};
    return {t->x + target->dx, t->y + target->dy};
}

bool unit::has_parent() const {
    return parent != engine::none && world().exists(parent);
}

double unit::damage_ratio_for(std::string_view target_type) const {
    auto it = damage_ratio.find(target_type);
    if (it != damage_ratio.end()) return it->second;
    // A type absent from the table counts as ratio 1, and the gap is logged once rather than on
    // every hit.
    engine::log_once(engine::LogLevel::error,
                     unit_type + " has no damage_ratio for " + std::string(target_type) + ": using 1");
    return 1;
}

construction* unit::probe_construction(double px, double py, bool solid_towers) const {
    const auto& list = solid_towers ? state().towers : state().walls;
    // Tests bounds alone; a construction without them is not found.
    for (construction* c : list)
        if (c->alive() && c->blocks() && c->bounds && c->bounds->contains(px, py)) return c;
    return nullptr;
}

// Frame step --------------------------------------------------------------------------------

void unit::step() {
    // Set before the early return, because drawing needs it for dying units and before the cart is
    // ready.
    in_camera = state().in_camera_zone(x);
    if (!state().cart_inited || destroyed) return;
    // Nothing below changes the animation before the states run: its name is read once.
    const std::string& anim = anim_name();
    if (skeleton && !is(anim, "kicked")) skeleton->set_speed(0, base_img_speed);
    if (retarget_cnt > 0) --retarget_cnt;

    SoundPlayer* sm = state().sm;
    if (is(anim, "run")) {
        // Speed depends on the animation: it grows by 0.5 per step while running and drops to 0
        // otherwise. With a maximum of 5, full speed takes ten steps, and a state that wants to
        // move must first switch to run.
        if (move_speed < max_move_speed) move_speed += 0.5;
        if (in_camera && sm && !sm->is_playing(walk_sound)) walk_sound = play_capped(sm, snd_walk_);
    } else {
        move_speed = 0;
        if (sm && walk_sound != kNoSound) sm->stop(walk_sound);
        walk_sound = kNoSound;
    }

    const auto* tower_parent = parent != engine::none ? world().get<construction>(parent) : nullptr;
    if (tower_parent) {
        const auto& g = tower_parent->childs;
        const auto at = std::find(g.begin(), g.end(), id());
        // Passengers are layered by their place in the tower's list: with the tower at depth -300,
        // the first gets -302 and the second -303.
        depth = tower_parent->depth - 2 - static_cast<int>(at - g.begin());
    } else {
        y = std::clamp(y, 210.0, 470.0);
        depth = static_cast<int>(-y);
    }

    if (cur_cd > 0) --cur_cd;

    // While a push lasts, the states and the attack check are skipped. A unit on a tower is not
    // pushed.
    if (is(anim, "kicked_long") && knockback_pnt && knockback_speed != 0 && !tower_parent) {
        knockback_step();
        return;
    }

    switch (action) {
        case UnitState::go_from_cart:
            go_from_cart();
            break;
        case UnitState::move_find_target:
            move_find_target();
            break;
        case UnitState::move_to_target:
            move_to_target();
            break;
        case UnitState::attack:
            attack();
            break;
    }

    // The name is read again, since the state just run may have started a new animation or
    // destroyed the unit.
    if (!destroyed && contains(anim_name(), "attack")) {
        const double p = anim_frame() - get_unit_attack_frame(unit_type, is_ally, anim_name());
        // True for one step per swing: with the hit frame at 12 and speed 0.9, position 12.3
        // strikes and the next, 13.2, does not.
        if (p >= 0 && p < anim_speed()) make_attack();
    }
    // Updated last, because face_movement() compares against the position of the step before.
    x_prev = x;
}

void unit::face_movement() {
    if (x == x_prev) return;
    const bool right = x > x_prev;
    // The sign is relative to the side: positive means an ally facing right or an enemy facing
    // left. Opponents face to face thus have equal signs, and differing signs mean one has its
    // back to the other.
    mirror_x = (is_ally ? right : !right) ? scale : -scale;
}

void unit::drift_into_band() {
    // Passengers keep the height their tower gives them.
    if (has_parent()) return;
    if (y > 420)
        y -= 1;
    else if (y < 260)
        y += 1;
}

void unit::clear_target() {
    target.reset();
}

// Returns the living target, or clears it and sets the action back to searching. Callers must
// return on null, since the state has already changed.
BattleTarget* unit::target_or_search_again() {
    BattleTarget* t = target_instance();
    if (t && !t->destroyed) return t;
    clear_target();
    action = UnitState::move_find_target;
    return nullptr;
}

void unit::walk_back_to_start(double vy) {
    x = approach(x, start_x, move_speed);
    y = approach(y, start_y, vy);
    // Idle starts just when both axes have arrived; until then the run animation keeps the speed
    // up.
    if (x == start_x && y == start_y) {
        mirror_x = scale;
        switch_move_anim("idle");
    } else {
        switch_move_anim("run");
    }
}

void unit::release_target_slot() {
    // Reads the slot from target, so it has to run before clear_target().
    if (BattleTarget* t = target_instance()) t->release_slot(target->slot, id());
}

// States ------------------------------------------------------------------------------------

void unit::go_from_cart() {
    // Enemies and units outside the cart have no walk to make and start searching at once.
    if (!is_ally || !in_cart) {
        action = UnitState::move_find_target;
        return;
    }
    switch_move_anim("run");
    x += move_speed;
    // The line from which the distance is measured slants with height: with the cart at (500,
    // 400), a unit at y = 380 measures from 550. It steps down while less than 250 px past that
    // line and leaves the cart state at 400.
    const double c = state().cart_x + (state().cart_y - y + 30);
    const double d = x - c;
    if (d > 0 && d < 250) y += std::round(move_speed * 0.45);
    if (d >= 400) {
        in_cart = 0;
        action = UnitState::move_find_target;
    }
}

// k must be a valid free slot of t. The offset is passed separately, because for constructions the
// caller chooses the standing place instead of taking the slot's own.
void unit::head_for(BattleTarget& t, int k, double dx, double dy) {
    t.claim_slot(k, id());
    target = slot_target{dx, dy, t.id(), k};
    action = UnitState::move_to_target;
}

void unit::move_find_target() {
    bool waiting = false;
    bool found = false;
    if (is_ally) {
        const engine::PointD probe{x + 1.5 * attack_dist, y};
        // Walls are probed before towers, and the first construction found ends the loop. If its
        // slots are full the unit idles there and does not look for enemies either.
        for (bool towers : {false, true}) {
            construction* c = probe_construction(probe.x, probe.y, towers);
            if (!c) continue;
            const int k = c->first_free_slot();
            if (k < 0) {
                switch_move_anim("idle");
                waiting = true;
            } else {
                // The standing point lies 20 px past the probe at the unit's own height. With
                // attack_dist 100 that is 170 px ahead, and since attacks start within 100, the
                // unit walks about 70 px first.
                head_for(*c, k, probe.x + 20 - c->x, y - c->y);
                found = true;
            }
            break;
        }
        if (!found && !waiting) switch_move_anim("run");
    }
    if (!found && !waiting) {
        SearchFlags flags;
        // need_free_slot is what lets the slot index below be used without a check; dropping it
        // would require handling -1.
        flags.unmounted_only = flags.need_sight = flags.need_free_slot = true;
        if (BattleTarget* e = find_nearest_enemy(*this, flags)) {
            const int k = e->first_free_slot();
            const attack_slot& s = e->attack_slots[static_cast<std::size_t>(k)];
            head_for(*e, k, s.dx, s.dy);
            found = true;
        }
    }
    if (!found && !waiting) {
        // Without a target allies advance along their lane, while enemies return to their starting
        // point.
        if (is_ally) {
            x += move_speed;
            y = approach(y, start_y, move_speed / 2);
        } else {
            walk_back_to_start(move_speed / 2);
        }
    }
    face_movement();
    drift_into_band();
}

void unit::move_to_target() {
    // A dying target clears the target of the units in its slots, so this state can be entered
    // with none.
    if (!target) {
        action = UnitState::move_find_target;
        return;
    }
    BattleTarget* t = target_or_search_again();
    if (!t) return;
    const engine::PointD s = standing_point();
    // Gives up when the retarget timer has run out or the goal is too far: with a vision of 500,
    // beyond 600 px. Freeing the slot lets others take it, and the timer starts over at three
    // seconds.
    if (retarget_cnt <= 0 || std::hypot(s.x - x, s.y - y) > 1.2 * vision_radius) {
        retarget_cnt = engine::frames(3);
        release_target_slot();
        clear_target();
        action = UnitState::move_find_target;
        return;
    }
    switch_move_anim("run");
    const double len = std::hypot(s.x - x, s.y - y);
    // A unit already on its goal has length 0, which must not be divided by.
    const double ux = len > 0 ? (s.x - x) / len : 0;
    const double uy = len > 0 ? (s.y - y) / len : 0;
    x = std::abs(x - s.x) <= move_speed ? s.x : x + move_speed * ux;
    y = std::abs(y - s.y) <= move_speed ? s.y : y + move_speed * uy;
    face_movement();
    // Starting an attack also asks for nearly equal height: with attack_dist 100, less than 25 px
    // apart. attack() itself checks just the full distance, so a small vertical shift does not end
    // it.
    if (std::hypot(s.x - x, s.y - y) < attack_dist && std::abs(y - s.y) < attack_dist / 4)
        action = UnitState::attack;
}

void unit::attack() {
    BattleTarget* t = target_instance();
    // Turning toward the target goes on during a swing, as it comes before the return below.
    if (t) {
        const double d = x - t->x;
        if (d != 0) mirror_x = sign(d) * (is_ally ? -1 : 1) * scale;
    }
    // A running swing is never cut short here. Past this line t is non-null and not destroyed, as
    // both lookups use the same id.
    if (contains(anim_name(), "attack") || !target_or_search_again()) return;
    auto* c = t->kind == TargetKind::construction ? static_cast<construction*>(t) : nullptr;
    // A non-solid tower that has lost its crew is no longer worth attacking, so its slot is freed
    // and the search begins again.
    if (c && c->is_tower && !c->is_solid && c->childs.empty()) {
        release_target_slot();
        clear_target();
        action = UnitState::move_find_target;
        return;
    }
    const engine::PointD s = standing_point();
    if (std::hypot(s.x - x, s.y - y) > attack_dist) {
        action = UnitState::move_to_target;
        return;
    }
    if (cur_cd != 0) {
        const std::string& a = anim_name();
        // Waits in idle during the cooldown, but lets an attack or the kicked animation play to
        // its end.
        if (!is(a, "idle") && !contains(a, "attack") && !is(a, "kicked")) switch_move_anim("idle");
        return;
    }
    cur_cd = attack_cd;
    // The number picks both the animation and its sound. The lower bound of 1 keeps the range
    // valid when the table gives no attacks.
    const int n = static_cast<int>(
        world().random().irandom_range(1, std::max(1, get_unit_attack_cnt(unit_type, is_ally))));
    const std::string name = "attack_" + std::to_string(n);
    set_anim(name, false);
    play_attack_sound(n);
}

void unit::make_attack() {
    BattleTarget* t = target_or_search_again();
    if (!t) return;
    const engine::PointD s = standing_point();
    // The target may have moved off since the swing began; then the blow misses.
    if (std::hypot(s.x - x, s.y - y) > attack_dist) return;
    double h = damage * damage_ratio_for(t->unit_type);
    // A hit from behind does half as much again: damage 20 at ratio 0.5 gives 10 from the front
    // and 15 from the back.
    if (sign(t->mirror_x) != sign(mirror_x)) h *= 1.5;
    t->take_damage(h, false);
    if (is_ally) state().strct_unit_damage[unit_type] += h;
}

// Damage ------------------------------------------------------------------------------------

void unit::take_damage(double amount, bool crit) {
    // Ignoring hits on a dead unit keeps the death handling from running again, which would add
    // its experience twice.
    if (destroyed) return;
    // These two counters drive the red flash and the hop in look(); draw() advances them.
    red_cntr = 15;
    damage_move_cnt = -3;
    damage_numbers::spawn(world(), x, y - 120, amount, crit);
    cur_hp -= amount;
    if (cur_hp <= 0) user(kDeathMessage);
}

void unit::take_damage_final(double amount) {
    future_damage = amount;
    // The hit lands when the alarm fires, 1 to 5 ticks from now, so units struck together need not
    // react in the same frame.
    alarm[0] = static_cast<int>(world().random().irandom_range(1, 5));
}

void unit::on_alarm(int index) {
    if (index != 0) return;
    take_damage(future_damage, false);
    future_damage = 0;
}

void unit::knockback(double src_x, double src_y, double reach, double amount, bool crit, double aim_dy) {
    const auto frames = get_unit_knock_frames(unit_type, is_ally);
    // Kinds without knock frames take the damage but are not moved.
    const bool knocked = frames && frames->length() > 0;
    if (knocked) {
        const int n = frames->length();
        const double dx = x - src_x;
        const double dy = (y - aim_dy) - src_y;
        const double len = std::hypot(dx, dy);
        // A source on the unit itself pushes along 0 degrees rather than nowhere.
        const double cx = len > 0 ? dx / len : 1;
        const double cy = len > 0 ? dy / len : 0;
        // The vertical push is halved: reach 100 along (0.6, 0.8) moves the unit 60 px across and
        // 40 px down.
        engine::PointD k{x + reach * cx, y + reach * cy / 2};
        k.y = std::clamp(k.y, 210.0, 470.0);
        knockback_pnt = k;
        // Speed falls evenly over the frames: 100 px in 10 frames starts at 20 and loses 2 per
        // step, covering 98 px in seven steps. The eighth then snaps to the goal.
        knockback_speed = 2 * std::hypot(k.x - x, k.y - y) / n;
        knockback_dec = knockback_speed / n;
        knockback_frames = n;
    }
    take_damage(amount, crit);
    // Set after the damage, since a killing blow has started the death animation, which must not
    // be replaced.
    if (knocked && !destroyed) set_anim("kicked_long", false, frames->start);
}

void unit::knockback_step() {
    const engine::PointD k = *knockback_pnt;
    const double dist = std::hypot(k.x - x, k.y - y);
    if (dist > knockback_speed) {
        const double vx = knockback_speed * (k.x - x) / dist;
        const double vy = knockback_speed * (k.y - y) / dist;
        // Looks 100 px beyond the next position in the direction of the push, so the unit stops
        // short of a wall or blocking tower.
        const double px = x + vx + 100 * sign(vx);
        const double py = y + vy;
        if (!probe_construction(px, py, false) && !probe_construction(px, py, true)) {
            x += vx;
            y += vy;
        } else {
            // Making the current position the goal ends the movement, while the remaining knock
            // frames still run down.
            knockback_pnt = engine::PointD{x, y};
        }
    } else {
        x = k.x;
        y = k.y;
    }
    knockback_speed = std::max(0.0, knockback_speed - knockback_dec);
    // The push lasts exactly its knock frames; then the unit acts again, resting where it stopped.
    if (--knockback_frames <= 0) {
        // Zero speed is what makes step() run the states again, even if the animation has not
        // ended. Resetting x_prev keeps the push from being read as a walk that turns the unit.
        knockback_speed = 0;
        x_prev = x;
    }
}

// Death and animation ends ------------------------------------------------------------------

void unit::user(int message) {
    if (message == kTowerFellMessage) {
        parent = engine::none;
        // The fall is 50 px, limited to the band that drift_into_band() leaves alone: y = 380
        // lands at 420, not 430. The new height becomes the lane to return to.
        y = std::clamp(y + 50, 260.0, 420.0);
        start_y = y;
        set_anim("kicked", false);
        return;
    }
    if (message != kDeathMessage) return;
    // Set first, so that damage arriving from here on is ignored by take_damage().
    destroyed = 1;
    cur_hp = 0;
    release_target_slot();
    // Units holding a slot on this one lose their target at once and will search again.
    for (const attack_slot& s : attack_slots)
        if (auto* occ = world().get<unit>(s.occupant)) occ->clear_target();
    if (!is_ally) state().xp_pool += death_xp;
    // A footsteps sound must not outlive its walker.
    if (state().sm && walk_sound != kNoSound) state().sm->stop(walk_sound);
    walk_sound = kNoSound;
    play_own(snd_death_);
    set_anim("death", false, static_cast<double>(world().random().irandom_range(1, 6)));
    // This speed lasts, because step() returns early for a destroyed unit and does not restore the
    // base speed.
    if (skeleton) skeleton->set_speed(0, world().random().random_range(0.7, 1.3));
}

void unit::animation_end(int track) {
    if (track != 0) return;
    // A copy, since set_anim() below may change the string that anim_name() refers to.
    const std::string name = anim_name();
    if (name == "death") {
        world().destroy(id());
    } else if (name == "kicked_long") {
        set_anim("idle");
        knockback_pnt.reset();
        knockback_speed = 0;
    } else if (name == "kicked" ||
               (name.starts_with("attack_") && name.size() == 8 && name[7] >= '1' && name[7] <= '4')) {
        set_anim("idle");
    }
}

// Drawing -----------------------------------------------------------------------------------

UnitLook unit::look() const {
    UnitLook l;
    if (in_cart && x < state().cart_x - 300) return l;
    // A busy unit is still drawn off camera, though without flash, hop or health bar.
    l.drawn = in_camera || action != UnitState::move_find_target;
    if (!in_camera) return l;
    // The flash fades with the counter: 15 gives a saturation of 150, and 5 gives 50.
    if (red_cntr > 0) l.red_saturation = 150.0 * red_cntr / 15;
    // A short arc as the counter runs from -3 to 3: the height is 1 at both ends and 10 in the
    // middle.
    if (damage_move_cnt < 4) l.hop = 10 - damage_move_cnt * damage_move_cnt;
    if (!destroyed) {
        l.health_bar = true;
        l.bar_width = max_hp > 0 ? 79 * std::clamp(cur_hp / max_hp, 0.0, 1.0) : 0;
        l.bar_color = is_ally ? 0x15DD0Bu : 0xB9A55Bu;
    }
    return l;
}

void unit::draw() {
    const UnitLook l = look();
    if (l.drawn) render(l);
    if (in_cart && x < state().cart_x - 300) return;
    if (!in_camera) return;
    // The counters advance after the look has been used and just on camera, so an effect pauses
    // while the unit is out of view.
    if (red_cntr > 0) --red_cntr;
    if (damage_move_cnt < 4) ++damage_move_cnt;
}

void unit::render(const UnitLook& l) {
    RigTextures* rigs = state().rigs;
    if (!rigs) return;
    engine::SkeletonColor tint;
    if (l.red_saturation > 0) tint = rig_tint(engine::make_colour_hsv(0, l.red_saturation, 255));
    // mirror_x carries both facing and size, which is why the vertical scale is taken from scale
    // alone.
    image_xscale = mirror_x;
    image_yscale = scale;
    rigs->draw(*this, tint, -l.hop);
    if (l.health_bar)
        draw_health_bar(world(), state(), x, y - unit_height, max_hp > 0 ? cur_hp / max_hp : 0, l.bar_color);
}

}  // namespace battle
