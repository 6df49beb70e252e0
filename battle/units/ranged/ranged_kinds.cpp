/*
 * Gives each ranged kind its own shot on top of the shared ranged behaviour. Every make_attack
 * first asks shot_target for a live target and does nothing without one. Three kinds then create a
 * projectile, while the sucubus deals its damage directly and replaces the attack step to keep a
 * bone aimed.
 */
#include "battle/units/ranged/ranged_kinds.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "battle/projectiles/archer_arrow.h"
#include "battle/projectiles/mage_ball.h"
#include "battle/state/battle_state.h"
#include "engine/core/world.h"
#include "engine/skeleton/skeleton_instance.h"

namespace battle {
namespace {

constexpr int kShotDepth = -10000;
constexpr int kMaxSpread = 40;

// The random offsets are set before the launch message goes out; a spread of 0 leaves the aim
// exact.
void launch_arrow(engine::World& world, BattleState& state, Shot shot, double x, double y,
                  archer_arrow::Look look, int spread) {
    auto* a = world.create<archer_arrow>(x, y, kShotDepth, state, std::move(shot), look);
    a->rand_x = static_cast<double>(world.random().irandom_range(-spread, spread));
    a->rand_y = static_cast<double>(world.random().irandom_range(-spread, spread));
    a->user(kArrowLaunchMessage);
}

}  // namespace

// An ally of level 3 gets 7 x 40 / 10 = 28 px; an enemy on level index 10 gets 39 / 49 x 40,
// rounded down to 31. Clamping keeps the result from 0 to 40.
int arrow_spread(bool is_ally, int kind_level, int cur_lvl) {
    if (is_ally) return (10 - std::clamp(kind_level, 0, 10)) * kMaxSpread / 10;
    // Levels past the 50th (the editor can add them) aim as well as the 50th.
    const int c = std::clamp(cur_lvl, 0, 49);
    return static_cast<int>(std::floor((49 - c) / 49.0 * kMaxSpread));
}

void archer::make_attack() {
    BattleTarget* t = shot_target();
    if (!t) return;
    launch_arrow(world(), state(), make_shot(*t), x, y - 85, archer_arrow::Look::arrow,
                 arrow_spread(is_ally, lvl, state().cur_lvl));
}

void scarecrow::make_attack() {
    BattleTarget* t = shot_target();
    if (!t) return;
    launch_arrow(world(), state(), make_shot(*t), x + 95, y - 115, archer_arrow::Look::spittle, 0);
}

void mage::make_attack() {
    BattleTarget* t = shot_target();
    if (!t) return;
    // Ahead in the facing: ally art faces right unmirrored, enemy art left.
    const double ahead = (mirror_x < 0 ? -1 : 1) * (is_ally ? 1 : -1);
    const double dx = is_ally ? 140 : 100;
    const double dy = is_ally ? 70 : 60;
    world().create<mage_ball>(x + ahead * dx, y - dy, kShotDepth, state(), make_shot(*t));
}

// Sets the aim as soon as a target is taken, before the first attack step.
void sucubus::on_acquire(BattleTarget& t) {
    aim_at(t);
}

void sucubus::aim_at(const BattleTarget& t) {
    targ_x = t.x;
    targ_y = t.y - 100;
}

void sucubus::place_aim_bone() {
    if (!skeleton) return;
    skeleton->set_bone_scene_position("target", engine::SkeletonPlacement{x, y, mirror_x, scale, 0}, targ_x,
                                      targ_y);
}

// Aims before anything can return, so the bone follows a living target during a swing too. Once
// the target is gone, the last aim point stays in use.
void sucubus::attack() {
    if (BattleTarget* t = target_instance()) {
        face(*t);
        aim_at(*t);
    }
    place_aim_bone();
    // Unlike the shared attack, a running swing holds back everything below, even dropping a lost
    // target.
    if (attack_playing()) return;
    if (drop_lost_target()) return;
    // Not null here: drop_lost_target returned false only after finding the target.
    const BattleTarget& t = *target_instance();
    if (retarget_cnt <= 0 || beyond_reach(t)) {
        give_up_target();
        return;
    }
    if (!ready_to_swing()) return;
    // The distance picks the animation: the first within attack_dist, the second from there on.
    const int n = std::hypot(t.x - x, t.y - y) < attack_dist ? 1 : 2;
    set_anim("attack_" + std::to_string(n), false);
    play_attack_sound(n);
}

void sucubus::make_attack() {
    BattleTarget* t = shot_target();
    if (!t) return;
    const double h = damage * damage_ratio_for(t->unit_type);
    t->take_damage(h, false);
    // No projectile exists to report this damage later, so it is booked here, for allies only.
    if (is_ally) state().strct_unit_damage[unit_type] += h;
}

}  // namespace battle
