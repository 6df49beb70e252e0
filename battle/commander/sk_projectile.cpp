/*
 * Runs a staff bolt through three states, one handled per step. Searching flies level and picks a
 * target, homing steers towards it and drops back to searching when it is gone, and bursting plays
 * the "blow" animation, deals the area damage at its hit frame and removes the bolt when the
 * animation ends. The target is held as an id and looked up anew on each homing step, so its
 * removal is noticed.
 */
#include "battle/commander/sk_projectile.h"

#include <cmath>
#include <numbers>

#include "battle/commander/frame_tables.h"
#include "battle/target/hit_area.h"
#include "battle/constructions/construction.h"
#include "battle/search/target_search.h"
#include "battle/state/battle_state.h"
#include "battle/units/unit.h"
#include "engine/core/world.h"
#include "engine/skeleton/skeleton_instance.h"

namespace battle {
namespace {

double sign(double v) {
    return (v > 0) - (v < 0);
}

// A searching bolt is kept while anything it could still reach lies ahead or this near behind:
// nothing it can target moves as fast as it flies, and a push moves a unit by a few hundred px.
constexpr double kBehindReach = 1000;

}  // namespace

sk_projectile::sk_projectile(BattleState& state, int item, double dmg, double facing)
    : damage(dmg), item_idx(item), mirror_x(facing < 0 ? -1 : 1), state_(&state) {}

void sk_projectile::create() {
    // An item that is no staff leaves type empty, so no rig is loaded: the bolt still flies, with
    // the default radius, and burst() lands it at once.
    if (const StaffBolt* b = staff_bolt(item_idx)) {
        type = std::string(b->type);
        attack_radius = b->burst_radius;
    }
    image_xscale = mirror_x;
    if (!type.empty() && state_->load_rig)
        if (auto data = state_->load_rig("main_game/effects/" + type + ".json", type)) {
            skeleton = std::make_unique<engine::SkeletonInstance>(std::move(data));
            if (skeleton->data().find_animation("fly") >= 0) skeleton->set_animation(0, "fly", true);
        }
    const std::string snd = "snd_attack_wand_move_" + std::to_string(item_idx);
    // Only one bolt per item sounds at a time. A second one keeps kNoSound, so its end does not
    // cut off the first one's sound.
    if (SoundPlayer* sm = state_->sm; sm && sm->get_play_cnt(snd) == 0) move_snd = sm->play(snd, 0, true);
}

void sk_projectile::destroy() {
    stop_flight_sound();
}

void sk_projectile::stop_flight_sound() {
    if (state_->sm && move_snd != kNoSound) state_->sm->stop(move_snd);
    // Cleared because both burst() and destroy() come here, and the sound must be stopped only
    // once.
    move_snd = kNoSound;
}

void sk_projectile::step() {
    switch (bolt_state) {
        case BoltState::search:
            search();
            break;
        case BoltState::homing:
            homing();
            break;
        case BoltState::burst:
            burst();
            break;
    }
}

void sk_projectile::search() {
    const double face = mirror_x;
    // Later finds overwrite earlier ones: a tower wins over an enemy and an enemy over a wall.
    // Within a kind the last one visited wins, not the nearest.
    BattleTarget* found = nullptr;
    bool reachable = false;
    auto near = [&](const engine::Instance& t) { return std::hypot(t.x - x, t.y - y) <= vision_radius; };
    auto note = [&](const engine::Instance& t) {
        if (sign(t.x - x) == face || std::abs(t.x - x) <= kBehindReach) reachable = true;
    };
    const auto builds = world().each<construction>();
    for (construction* c : builds) {
        if (c->is_tower || c->destroyed) continue;
        note(*c);
        if (near(*c)) found = c;
    }
    for (unit* u : world().each<unit>()) {
        if (u->is_ally || u->destroyed) continue;
        note(*u);
        // Enemies count from 80 px behind the bolt onward: flying right at x 500, one at 430 can
        // be taken, one at 410 cannot.
        if (near(*u) && sign(u->x - (x - 80 * face)) == face) found = u;
    }
    for (construction* c : builds) {
        if (!c->is_tower || c->destroyed || !c->is_solid || !c->childs.empty()) continue;
        note(*c);
        if (near(*c)) found = c;
    }
    if (found) {
        target = found->id();
        bolt_state = BoltState::homing;
    }
    x += move_speed * face;
    // Left alone it would fly and sound for the rest of the battle without ever hitting anything.
    if (!found && !reachable) world().destroy(id());
}

void sk_projectile::homing() {
    auto* t = world().get<BattleTarget>(target);
    if (!t || t->destroyed) {
        target = engine::none;
        bolt_state = BoltState::search;
        return;
    }
    const double ax = t->x, ay = t->y - 50;
    const double dx = ax - x, dy = ay - y;
    const double len = std::hypot(dx, dy);
    // Each axis snaps to the aim point once within one step of it, so the bolt does not overshoot.
    // At speed 60, dx 300 and dy 400 give a step of 36 and 48.
    const double nx = std::abs(dx) <= move_speed || len == 0 ? ax : x + move_speed * dx / len;
    const double ny = std::abs(dy) <= move_speed || len == 0 ? ay : y + move_speed * dy / len;
    const double sx = nx - x, sy = ny - y;
    x = nx;
    y = ny;
    if (sx != 0) mirror_x = sign(sx);
    image_xscale = mirror_x;
    if (sx != 0 || sy != 0) {
        // Image angles turn counter-clockwise with y pointing down; a mirrored image points left.
        const double dir = std::atan2(-sy, sx) * 180 / std::numbers::pi;
        // A move of 10 left and 10 up gives dir 135 and an angle of -45, which tips the
        // left-pointing image upward.
        image_angle = mirror_x > 0 ? dir : dir - 180;
    }
    if (std::hypot(ax - x, ay - y) < 10) {
        image_angle = 0;
        bolt_state = BoltState::burst;
    }
}

void sk_projectile::burst() {
    if (!burst_begun_) {
        burst_begun_ = true;
        stop_flight_sound();
        const std::string snd = "snd_attack_wand_explosion_" + std::to_string(item_idx);
        if (SoundPlayer* sm = state_->sm; sm && state_->in_camera_zone(x) && sm->get_play_cnt(snd) == 0)
            sm->play(snd, 0, false);
        if (!skeleton) {
            // No burst to show: it lands at once.
            blow_damage();
            world().destroy(id());
            return;
        }
        skeleton->set_animation(0, "blow", false);
    }
    if (at_frame(skeleton->frame(), get_skeleton_attack_frame(type), skeleton->speed())) blow_damage();
}

void sk_projectile::blow_damage() {
    engine::Random& rnd = world().random();
    const double r = attack_radius;
    double dealt = 0;
    auto hit = [&](BattleTarget& t) {
        // Each target gets its own roll: a damage of 50 deals 40 to 60.
        const double d = damage * rnd.random_range(0.8, 1.2);
        t.take_damage(d, false);
        dealt += d;
    };
    for (unit* u : world().each<unit>()) {
        if (u->is_ally || u->destroyed) continue;
        const auto b = u->hit_box();
        if (b && box_meets_circle(*b, x, y, r) && !check_collision_wall(*state_, u->x, u->y, x, y)) hit(*u);
    }
    for (construction* c : world().each<construction>()) {
        if (c->destroyed) continue;
        const auto b = c->hit_box();
        if (b && box_meets_circle(*b, x, y, r) && !check_collision_wall(*state_, c->x, c->y, x, y)) hit(*c);
    }
    // Shares its key with the melee swings. The rolled amounts are summed, whatever health the
    // targets had left.
    state_->strct_unit_damage["skeleton"] += dealt;
}

void sk_projectile::animation_end(int track) {
    // A pass of the looping "fly" must not remove the bolt, hence the name test.
    if (track == 0 && skeleton && skeleton->animation_name() == "blow") world().destroy(id());
}

}  // namespace battle
