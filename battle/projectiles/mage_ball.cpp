/*
 * Chases its target and lands the shot on that target alone. Each step reads the target's place
 * anew, moves toward a point 100 above it and, once within reach, deals the shot and starts the
 * burst. Running out of life_time starts the same burst without dealing the shot. The ball is
 * removed when the burst animation ends, or at once if it has no skeleton.
 */
#include "battle/projectiles/mage_ball.h"

#include <cmath>
#include <numbers>

#include "battle/state/battle_state.h"
#include "engine/core/world.h"
#include "engine/gfx/draw_self.h"
#include "engine/skeleton/skeleton_instance.h"
#include "framework/scenes/scene_state.h"

namespace battle {
namespace {

constexpr double kHitReach = 30;
constexpr double kAimAbove = 100;

double toward(double from, double to) {
    return (to > from) - (to < from);
}

}  // namespace

mage_ball::mage_ball(BattleState& state, Shot s) : shot(std::move(s)), state_(&state) {}

void mage_ball::create() {
    // Without a loader or its data the ball still flies and hits, but draws nothing.
    if (!state_->load_rig) return;
    const char* path =
        shot.is_ally ? "main_game/projectiles/ally_mage_ball.json" : "main_game/projectiles/magic_ball.json";
    if (auto data = state_->load_rig(path, shot.is_ally ? "ally_mage_ball" : "magic_ball")) {
        skeleton = std::make_unique<engine::SkeletonInstance>(std::move(data));
        skeleton->set_animation(0, "attack_1", true);
    }
}

void mage_ball::step() {
    auto* tg = world().get<BattleTarget>(shot.target);
    // Checked before blowing, so losing the target also cuts a running burst short.
    if (!tg) {
        world().destroy(id());
        return;
    }
    if (blowing) return;
    if (life_time <= 0) {
        blow();
        return;
    }
    --life_time;
    const double ax_pt = tg->x, ay_pt = tg->y - kAimAbove;
    const double ax = std::abs(x - ax_pt), ay = std::abs(y - ay_pt);
    // The speed is shared out by distance: 300 across and 100 down at speed 8 gives 6 and 2. On
    // the aiming point itself the share would divide by zero.
    if (ax + ay > 0) {
        const double sx = toward(x, ax_pt) * move_speed * ax / (ax + ay);
        const double sy = toward(y, ay_pt) * move_speed * ay / (ax + ay);
        x += sx;
        y += sy;
        // Image angles turn counter-clockwise with y pointing down; the enemy ball's art points back.
        const double dir = std::atan2(-sy, sx) * 180 / std::numbers::pi;
        image_angle = shot.is_ally ? dir : dir + 180;
    }
    if (std::hypot(x - ax_pt, y - ay_pt) <= kHitReach) {
        land_shot(*state_, shot, *tg);
        blow();
    }
}

void mage_ball::blow() {
    // Set first, so that step no longer moves the ball or lands the shot a second time during the
    // burst.
    blowing = true;
    if (!skeleton) {
        world().destroy(id());  // no burst to show
        return;
    }
    skeleton->set_animation(0, "blow", false);
}

void mage_ball::animation_end(int track) {
    // The flight animation loops on the same track, so the name is checked to let only the burst's
    // end remove the ball.
    if (track == 0 && blowing && skeleton && skeleton->animation_name() == "blow") world().destroy(id());
}

void mage_ball::draw() {
    if (engine::Renderer* r = framework::renderer_of(world()); r && skeleton) engine::draw_self(*r, *this);
}

}  // namespace battle
