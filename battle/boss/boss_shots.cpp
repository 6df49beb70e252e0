/*
 * Moves the bosses' shots and settles what they hit. The boss creates a shot and fills in its
 * damage and, where needed, its fly_dist or target; from then on the shot's own step carries it. A
 * rain arrow harms one target, while the ground arrow and the bomb burst over a circle. A bursting
 * shot stays until its closing animation ends, or goes at once if it has none.
 */
#include "battle/boss/boss_shots.h"

#include <cmath>
#include <memory>

#include "battle/boss/boss_world.h"
#include "battle/target/hit_area.h"
#include "battle/state/battle_state.h"
#include "battle/state/rig_textures.h"
#include "engine/core/world.h"
#include "engine/skeleton/skeleton_instance.h"

namespace battle {
namespace {

constexpr double kArrowReach = 30;
constexpr double kArrowAim = 50;
// The ground arrow moves 20 px a step; a reach of 10 on both sides, edges included, leaves no gap
// between two steps for a unit to slip through.
constexpr double kGroundReach = 10;
constexpr double kGroundSpeed = 20;
constexpr double kFade = 0.02;

}  // namespace

// Shared ----------------------------------------------------------------------------------------

void boss_shot::burst_damage(double radius) const {
    for (unit* u : living_allies(world()))
        if (box_meets_circle(pose_box(*u), x, y, radius)) u->take_damage(damage);
    if (BattleTarget* c = commander_of(world(), state()))
        if (box_meets_circle(pose_box(*c), x, y, radius)) c->take_damage(damage);
}

void boss_shot::play_in_zone(const std::string& name) {
    if (state().in_camera_zone(x)) play_capped(state().sm, name);
}

// Called on each step of the flight: it starts the sound when the shot enters the camera zone and
// again when it has run out. The kept id lets the burst stop it.
void boss_shot::keep_flight_sound(const std::string& name) {
    SoundPlayer* sm = state().sm;
    if (!sm || !state().in_camera_zone(x) || sm->is_playing(flight_sound_)) return;
    flight_sound_ = play_capped(sm, name);
}

void boss_shot::stop_flight_sound() {
    if (state().sm && flight_sound_ != kNoSound) state().sm->stop(flight_sound_);
    flight_sound_ = kNoSound;
}

// With no loader or no rig the skeleton stays null; the shot then flies and hits as usual.
void boss_shot::give_rig(const char* path, const char* cache, const char* anim, bool loop) {
    if (!state().load_rig) return;
    if (auto rig = state().load_rig(path, cache)) {
        skeleton = std::make_unique<engine::SkeletonInstance>(std::move(rig));
        skeleton->set_animation(0, anim, loop);
    }
}

std::string boss_shot::anim_name() const {
    return skeleton ? skeleton->animation_name() : std::string();
}

void boss_shot::draw_rig() {
    if (RigTextures* rigs = state().rigs) rigs->draw(*this, rig_tint(0xFFFFFF, image_alpha));
}

// Sergant's rain --------------------------------------------------------------------------------

void sergant_arrow::create() {
    // v lies between 8 and 12, so the arrows fall 24 to 36 px a step and the rain does not come
    // down as one sheet.
    v = 10 * world().random().random_range(0.8, 1.2);
    start_y = y;
    give_rig("main_game/projectiles/enemy_commander_1_arrow.json", "sergant_arrow", "action", true);
}

void sergant_arrow::step() {
    if (!landed && y - start_y > fly_dist) {
        landed = true;
        depth = -100;
        if (skeleton) skeleton->set_animation(0, "idle", true);
    }
    if (landed) {
        // From full alpha the fade takes 50 steps. The small tolerance below is needed because
        // repeated subtraction of 0.02 may not end exactly at 0.
        image_alpha -= kFade;
        if (image_alpha <= 1e-9) world().destroy(id());
        return;
    }
    x -= 1.1 * v;
    y += 3 * v;
    image_angle = -200;
    // The distance is taken to a point 50 px above the target's y, not to the y itself.
    auto near = [this](const BattleTarget& t) {
        return std::hypot(t.x - x, t.y - kArrowAim - y) <= kArrowReach;
    };
    // The first unit in instance order takes the hit, not the nearest, and the return keeps the
    // arrow from harming a second one or the commander.
    for (unit* u : living_allies(world())) {
        if (!near(*u)) continue;
        u->take_damage(damage);
        world().destroy(id());
        return;
    }
    if (BattleTarget* c = commander_of(world(), state()); c && near(*c)) {
        c->take_damage(damage);
        world().destroy(id());
    }
}

// Leiutenant's ground arrow ---------------------------------------------------------------------

void leiutenant_arrow::create() {
    give_rig("main_game/projectiles/arrow_blow_com_2.json", "leiutenant_arrow", "shot", true);
}

void leiutenant_arrow::step() {
    if (burst) return;
    x -= kGroundSpeed;
    if (anim_name() == "shot") keep_flight_sound("snd_leiutenant_projectile_fly");
    bool meets = false;
    for (const unit* u : living_allies(world())) meets = meets || std::abs(u->x - x) <= kGroundReach;
    if (const BattleTarget* c = commander_of(world(), state()))
        meets = meets || std::abs(c->x - x) <= kGroundReach;
    // At 20 px a step, 50 steps carry the arrow 1000 px, as far as the boss's own reach. It bursts
    // there even if it met nobody.
    --life_time;
    if (!meets && life_time > 0) return;
    // Stops further steps, so the damage is dealt once while the burst animation plays.
    burst = true;
    stop_flight_sound();
    play_in_zone("snd_leiutenant_projectile_blow");
    burst_damage(kBurstRadius);
    if (!skeleton || !skeleton->set_animation(0, "action", false)) world().destroy(id());
}

void leiutenant_arrow::animation_end(int track) {
    if (track == 0 && burst && anim_name() == "action") world().destroy(id());
}

// Nobleman's bomb -------------------------------------------------------------------------------

void nobleman_bomb::create() {
    give_rig("main_game/projectiles/enemy_commander_3_bomb.json", "nobleman_bomb", "bomb", true);
}

void nobleman_bomb::launch() {
    const BattleTarget* tgt = world().get<BattleTarget>(target);
    if (!tgt) {
        world().destroy(id());
        return;
    }
    p0 = {x, y};
    p2 = {tgt->x, tgt->y - 50};
    const double dx = std::abs(p0.x - tgt->x);
    // Measured to 50 px below the target while the aim lies 50 px above: the throw's speed rests on it.
    const double dy = std::abs(p0.y - (tgt->y + 50));
    const double toward = tgt->x < p0.x ? -1 : 1;
    // The middle control point lies halfway across and above the aim, higher for longer throws.
    // From (1000, 260) at a target at (700, 310), dx is 300 and dy 100: p2 is (700, 260), p1 is
    // (850, 140) and t_step is 0.125, a flight of 8 steps.
    p1 = {p0.x + toward * dx / 2, p2.y - 0.3 * (dx + dy)};
    // Guards the division below; it happens only when the bomb starts exactly 50 px below the
    // target.
    if (dx + dy == 0) {
        world().destroy(id());
        return;
    }
    t_step = 50 / (dx + dy);
    t = 0;
}

void nobleman_bomb::step() {
    if (burst) return;
    if (anim_name() == "bomb") keep_flight_sound("snd_nobleman_projectile_fly");
    // Tested before the move, so the burst comes one step after the bomb reaches the curve's end.
    // Nothing is hit on the way.
    if (t >= 1) {
        burst = true;
        stop_flight_sound();
        play_in_zone("snd_nobleman_projectile_blow");
        burst_damage(kBurstRadius);
        if (!skeleton || !skeleton->set_animation(0, "blow", false)) world().destroy(id());
        return;
    }
    t += t_step;
    const double u = 1 - t;
    x = u * u * p0.x + 2 * u * t * p1.x + t * t * p2.x;
    y = u * u * p0.y + 2 * u * t * p1.y + t * t * p2.y;
}

void nobleman_bomb::animation_end(int track) {
    if (track == 0 && burst && anim_name() == "blow") world().destroy(id());
}

}  // namespace battle
