/*
 * Runs a blast creature that either walks up to a target or flies to it along a curve, then
 * explodes once and disappears. step() picks the path by catapulted: a walker moves through
 * search, move and attack, while the launch message switches a thrown one to flight_step(). Both
 * paths end in blast(), after which animation_end() removes the demon. The current animation name
 * doubles as state, so a change of animation also changes what the next step does.
 */
#include "battle/units/special/demon.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "battle/target/hit_area.h"
#include "battle/constructions/construction.h"
#include "battle/search/target_search.h"
#include "battle/state/battle_state.h"
#include "battle/state/rig_textures.h"
#include "battle/units/unit.h"
#include "engine/core/world.h"
#include "engine/skeleton/skeleton_animate.h"
#include "engine/skeleton/skeleton_instance.h"

namespace battle {
namespace {

const std::string kEmpty;

// Snaps to the goal when it is nearer than one step, so the walk cannot swing back and forth
// around it: with step 10, 100 toward 150 gives 110, and 100 toward 103 gives 103.
double approach(double from, double to, double step) {
    if (std::abs(to - from) < step) return to;
    return from + ((to > from) - (to < from)) * step;
}

bool shape_contains(const construction& c, double px, double py) {
    if (c.skeleton) return c.skeleton->contains(engine::placement_of(c), px, py);
    return c.bounds && c.bounds->contains(px, py);
}

}  // namespace

demon::demon(BattleState& state) : state_(&state) {}

void demon::create() {
    // The spawn height is kept as the lane that search() steers back to.
    start_y = y;
    x_prev_ = x;
    if (state_->load_rig)
        if (auto data = state_->load_rig("main_game/units/ally/ally_demon.json", "spr_ally_demon"))
            skeleton = std::make_unique<engine::SkeletonInstance>(std::move(data));
    set_anim("run", true);
}

const std::string& demon::anim_name() const {
    return skeleton ? skeleton->animation_name() : kEmpty;
}

void demon::set_anim(const char* name, bool loop, double start_frame) {
    if (!skeleton) return;
    skeleton->set_animation(0, name, loop);
    if (start_frame != 0) skeleton->set_frame(0, start_frame);
}

// True while the playhead lies within one step past the frame: at speed 1, frame 20 matches
// positions from 20 up to but not including 21, so a steady playback triggers its event once.
bool demon::passed(double frame) const {
    if (!skeleton) return false;
    const double p = skeleton->frame() - frame;
    return p >= 0 && p < skeleton->speed();
}

void demon::remove() {
    if (removed) return;
    // Set before the destroy call, because step(), user() and the catapult test this flag to leave
    // a removed demon alone.
    removed = 1;
    if (state_->sm && move_sound_ != kNoSound) state_->sm->stop(move_sound_);
    move_sound_ = kNoSound;
    world().destroy(id());
}

void demon::user(int message) {
    if (message != kDemonLaunchMessage || removed) return;
    const auto* tg = world().get<BattleTarget>(target);
    if (!tg) {
        remove();
        return;
    }
    catapulted = 1;
    set_anim("fly", true);
    move_speed = 80;
    // The flight is a quadratic curve: point 1 is the throw point, point 3 lies 50 px above the
    // target's origin as it is now, and point 2 bends the path upward. A target that moves later
    // is not followed.
    x1 = x;
    y1 = y;
    x3 = tg->x;
    y3 = tg->y - 50;
    const double dx = std::abs(x - tg->x);
    const double dy = std::abs(y - tg->y - 50);
    // A zero sum would be divided by when inc is computed.
    if (dx + dy == 0) {
        remove();
        return;
    }
    x2 = x1 + (x3 >= x1 ? dx / 2 : -dx / 2);
    // For dx + dy = 640 the control point sits 192 px above the end point, and inc is 80 / 640 =
    // 0.125, a flight of eight steps.
    y2 = y3 - 30 * (dx + dy) / 100;
    inc = move_speed / (dx + dy);
    t = 0;
    inited = 1;
}

void demon::step() {
    if (removed) return;
    if (catapulted)
        flight_step();
    else
        walk_step();
    // Comes after the movement so that the sound matches the animation this step has chosen;
    // x_prev_ is updated last because the facing code still compares against it.
    movement_sound();
    x_prev_ = x;
}

void demon::flight_step() {
    if (anim_name() == "attack_2") {
        if (passed(15)) blast();
        return;
    }
    // A demon that came down below its throw point starts the blast animation one step after
    // arriving. It starts at frame 10, so the blast at frame 15 follows soon.
    if (t >= 1 && y > y1) {
        set_anim("attack_2", false, 10);
        if (state_->in_camera_zone(x)) play_capped(state_->sm, "snd_ally_demon_attack_2");
        return;
    }
    t += inc;
    // t can overshoot 1; capping u makes the weights 0, 0 and 1, which puts the demon exactly on
    // the end point.
    const double u = std::min(t, 1.0);
    const double a = (1 - u) * (1 - u), b = 2 * (1 - u) * u, c = u * u;
    x = a * x1 + b * x2 + c * x3;
    y = a * y1 + b * y2 + c * y3;
    // A target above the throw point would never let the demon drop below it: it blasts on arrival.
    if (t >= 1 && y <= y1) {
        set_anim("attack_2", false, 10);
        if (state_->in_camera_zone(x)) play_capped(state_->sm, "snd_ally_demon_attack_2");
    }
}

void demon::walk_step() {
    y = std::clamp(y, 210.0, 470.0);
    depth = static_cast<int>(-y);
    switch (action) {
        case State::search:
            search();
            break;
        case State::move:
            move();
            break;
        case State::attack:
            attack();
            break;
    }
}

void demon::search() {
    if (anim_name() != "run") set_anim("run", true);
    const double px = x + 200;
    // Blocking constructions 200 px ahead take precedence over nearer enemies, walls before
    // towers. These early returns also skip the forward step.
    for (construction* c : state_->walls)
        if (c->alive() && c->blocks() && shape_contains(*c, px, y)) {
            target = c->id();
            action = State::move;
            return;
        }
    for (construction* c : state_->towers)
        if (c->alive() && c->blocks() && c->bounds && c->bounds->contains(px, y)) {
            target = c->id();
            action = State::move;
            return;
        }
    BattleTarget* best = nullptr;
    double best_d = vision_radius;
    auto consider = [&](BattleTarget& cand) {
        const double d = std::hypot(cand.x - x, cand.y - y);
        // Distance is tested first, so the wall check runs just for a candidate that would win. On
        // a tie the earlier candidate stays.
        if (d > vision_radius || (best && d >= best_d)) return;
        if (check_collision_wall(*state_, cand.x, cand.y, x, y)) return;
        best = &cand;
        best_d = d;
    };
    // Units standing on something are skipped here; a manned tower is offered as a target in their
    // place below.
    for (unit* u : world().each<unit>())
        if (u->is_ally != is_ally && !u->destroyed && u->parent == engine::none) consider(*u);
    for (construction* c : state_->towers)
        if (!c->destroyed && !c->childs.empty()) consider(*c);
    if (best) {
        target = best->id();
        action = State::move;
    }
    x += move_speed;
    y = approach(y, start_y, move_speed);
    image_xscale = x >= x_prev_ ? std::abs(image_xscale) : -std::abs(image_xscale);
    if (y > 420)
        y -= 1;
    else if (y < 260)
        y += 1;
}

void demon::step_toward(double px, double py) {
    const double dx = px - x, dy = py - y;
    const double len = std::hypot(dx, dy);
    if (len > 0) {
        // Each axis snaps to the goal separately. With speed 10 and a goal 30 px across and 40 px
        // down, the step is 6 and 8 px.
        x = std::abs(dx) < move_speed ? px : x + move_speed * dx / len;
        y = std::abs(dy) < move_speed ? py : y + move_speed * dy / len;
    }
    if (x != x_prev_) image_xscale = x > x_prev_ ? std::abs(image_xscale) : -std::abs(image_xscale);
}

void demon::move() {
    const auto* tg = world().get<BattleTarget>(target);
    // The limit is wider than the search radius: a target found within 500 px is kept up to 600,
    // so one at the edge does not flicker in and out.
    if (!tg || tg->destroyed || std::hypot(tg->x - x, tg->y - y) > vision_radius * 1.2) {
        target = engine::none;
        action = State::search;
        return;
    }
    if (anim_name() != "run") set_anim("run", true);
    step_toward(tg->x, tg->y);
    if (std::hypot(tg->x - x, tg->y - y) <= 150) {
        // The position is copied, so attack() can finish its run and blast even if the target is
        // gone by then.
        targ_x = tg->x;
        targ_y = tg->y;
        action = State::attack;
    }
}

void demon::attack() {
    if (targ_x != x) image_xscale = targ_x > x ? std::abs(image_xscale) : -std::abs(image_xscale);
    if (anim_name() != "attack_1") {
        set_anim("attack_1", false);
        if (state_->in_camera_zone(x)) play_capped(state_->sm, "snd_ally_demon_attack_1");
    } else if (passed(20)) {
        blast();
    }
    step_toward(targ_x, targ_y);
}

void demon::blast() {
    if (blasted_) return;
    // Set before any damage is dealt, so a later call does nothing.
    blasted_ = true;
    const double cx = x, cy = y - 60;
    auto& rnd = world().random();
    double dealt = 0;
    auto seen = [&](const BattleTarget& b) { return !check_collision_wall(*state_, b.x, b.y, x, y); };
    for (unit* u : world().each<unit>()) {
        if (u->is_ally == is_ally || u->destroyed || !hit_box_meets_circle(*u, cx, cy, 200) || !seen(*u))
            continue;
        // Each victim gets its own roll: damage 50 lands between 40 and 60.
        const double h = damage * rnd.random_range(0.8, 1.2);
        u->take_damage(h, false);
        dealt += h;
    }
    for (const auto* list : {&state_->walls, &state_->towers})
        for (construction* c : *list) {
            if (c->destroyed || !hit_box_meets_circle(*c, cx, cy, 200)) continue;
            // A blocking construction would hide itself; only the others can be cut off.
            if (!c->blocks() && check_collision_wall(*state_, c->x, c->y, x, y)) continue;
            const double h = damage * rnd.random_range(0.8, 1.2);
            c->take_damage(h, false);
            dealt += h;
        }
    blast_dealt = dealt;
    // Credit goes to whichever kind sent the demon; catapulted tells them apart.
    state_->strct_unit_damage[catapulted ? "catapult" : "rider"] += dealt;
}

void demon::movement_sound() {
    SoundPlayer* sm = state_->sm;
    if (!sm) return;
    const std::string& a = anim_name();
    const char* want = a == "run" ? "snd_ally_demon_walk" : a == "fly" ? "snd_ally_demon_fly" : nullptr;
    if (!want || !state_->in_camera_zone(x)) {
        if (move_sound_ != kNoSound) sm->stop(move_sound_);
        move_sound_ = kNoSound;
        return;
    }
    if (move_sound_name_ != want && move_sound_ != kNoSound) sm->stop(move_sound_);
    // Starts the sound again whenever it has run out, for as long as the demon keeps moving on
    // camera.
    if (move_sound_ == kNoSound || !sm->is_playing(move_sound_)) {
        move_sound_ = play_capped(sm, want);
        move_sound_name_ = want;
    }
}

void demon::animation_end(int track) {
    if (track != 0) return;
    const std::string& a = anim_name();
    if (a == "attack_1" || a == "attack_2") remove();
}

void demon::draw() {
    if (!skeleton || !state_->in_camera_zone(x)) return;
    if (RigTextures* rigs = state_->rigs) rigs->draw(*this);
}

}  // namespace battle
