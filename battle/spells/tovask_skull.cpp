/*
 * Carries the skull from launch to burst and books the damage it deals under the "skeleton" entry
 * of the battle state. The launch message hurts enemies between the caster and the skull; after
 * that each step hits what is near, looks one step ahead and either flies on or bursts. The launch
 * and the flight share damaged_units, so neither hurts a target the other has already hit, while
 * the burst ignores that list. A burst skull stays in the world, inert, until its blow animation
 * ends.
 */
#include "battle/spells/tovask_skull.h"

#include <algorithm>
#include <cmath>

#include "battle/target/hit_area.h"
#include "battle/constructions/construction.h"
#include "battle/search/target_search.h"
#include "battle/sound/battle_sounds.h"
#include "battle/state/battle_state.h"
#include "battle/units/unit.h"
#include "engine/core/world.h"
#include "engine/gfx/skeleton_gfx.h"
#include "engine/skeleton/skeleton_instance.h"
#include "framework/scenes/scene_state.h"

namespace battle {
namespace {

// Reach to either side of the skull. At 80 px a step the stretches overlap: from x = 0 and x = 80
// they cover -50 to 50 and 30 to 130, so no gap opens between steps.
constexpr double kFlyReach = 50;
constexpr double kBurstAimLift = 100;

double sign(double v) {
    return (v > 0) - (v < 0);
}

}  // namespace

void tovask_skull::create() {
    if (state_->load_rig)
        if (auto data = state_->load_rig(kSkullRig, kSkullRigName)) {
            skeleton = std::make_unique<engine::SkeletonInstance>(std::move(data));
            skeleton->set_animation(0, "tovask_skull_spell", true);
        }
}

bool tovask_skull::already_hit(engine::InstanceId who) const {
    return std::find(damaged_units.begin(), damaged_units.end(), who) != damaged_units.end();
}

// Covers the ground the flight itself would skip, from the caster to the skull's starting point.
// Damage here is the plain figure, without the random factor used later.
void tovask_skull::user(int message) {
    if (message != kSkullLaunchMessage) return;
    image_xscale = mirror_x;
    const auto* caster = world().get(state_->commander);
    // Without a commander the stretch starts 120 px behind the skull: at x = 500 flying left it
    // runs from 620 back to 500, which is why the ends are ordered with min and max below.
    const double from = caster ? caster->x : x - 120 * move_dir;
    double dealt = 0;
    for (unit* u : world().each<unit>()) {
        if (u->is_ally || u->destroyed || !(std::min(from, x) <= u->x && u->x <= std::max(from, x))) continue;
        u->take_damage(damage, false);
        dealt += damage;
        damaged_units.push_back(u->id());
    }
    state_->strct_unit_damage["skeleton"] += dealt;
}

double tovask_skull::fly_hits() {
    engine::Random& rnd = world().random();
    double dealt = 0;
    for (unit* u : world().each<unit>()) {
        if (u->is_ally || u->destroyed || already_hit(u->id()) || !(std::abs(u->x - x) < kFlyReach)) continue;
        const double d = damage * rnd.random_range(0.8, 1.2);
        u->take_damage(d, false);
        dealt += d;
        damaged_units.push_back(u->id());
    }
    for (construction* c : world().each<construction>()) {
        // Solid towers are left out of the passing hits; the burst has no such filter.
        if (!c->is_tower || c->is_solid || c->destroyed || already_hit(c->id()) ||
            !(std::abs(c->x - x) < kFlyReach))
            continue;
        const double d = damage * rnd.random_range(0.8, 1.2);
        c->take_damage(d, false);
        dealt += d;
        damaged_units.push_back(c->id());
    }
    return dealt;
}

// Tests a single point, the skull's next position at its own height, so the burst comes before the
// skull enters the outline.
bool tovask_skull::obstacle_ahead() const {
    const double px = x + move_speed * move_dir;
    for (const construction* c : world().each<construction>())
        if (c->blocks() && c->bounds && c->bounds->contains(px, y)) return true;
    return false;
}

// Rolls a separate factor from 0.8 to 1.2 for each target, so a damage of 100 lands as 80 to 120.
// A unit hurt in flight can be hurt again here.
double tovask_skull::burst() {
    engine::Random& rnd = world().random();
    double dealt = 0;
    for (unit* u : world().each<unit>()) {
        if (u->is_ally || u->destroyed) continue;
        const auto b = u->hit_box();
        if (!b || !box_meets_circle(*b, x, y, kSkullBurstRadius)) continue;
        if (check_collision_wall(*state_, u->x, u->y, x, y)) continue;
        const double d = damage * rnd.random_range(0.8, 1.2);
        u->knockback(x, y, kSkullBurstRadius, d, false, kBurstAimLift);
        dealt += d;
    }
    for (construction* c : world().each<construction>()) {
        // Units are hit on both sides, constructions only on the side the skull flies toward; one
        // at exactly the skull's x has sign 0 and is skipped.
        if (c->destroyed || sign(c->x - x) != move_dir) continue;
        const auto b = c->hit_box();
        if (!b || !box_meets_circle(*b, x, y, kSkullBurstRadius)) continue;
        if (check_collision_wall(*state_, c->x, c->y, x, y)) continue;
        const double d = damage * rnd.random_range(0.8, 1.2);
        c->take_damage(d, false);
        dealt += d;
    }
    return dealt;
}

void tovask_skull::step() {
    // After the burst the instance may live on for its animation; without this it would hit and
    // burst again.
    if (destroyed) return;
    state_->strct_unit_damage["skeleton"] += fly_hits();
    if (obstacle_ahead())
        life_time = 0;
    else
        --life_time;
    // The burst comes before the move, so an unhindered skull bursts in its sixth step, 5 x 80 =
    // 400 px from its start.
    if (life_time <= 0) {
        state_->strct_unit_damage["skeleton"] += burst();
        damaged_units.clear();
        destroyed = 1;
        play_capped(state_->sm, "snd_tovask_blow");
        if (skeleton)
            skeleton->set_animation(0, "blow", false);
        else
            world().destroy(id());  // no burst to show
    }
    x += move_speed * move_dir;
}

void tovask_skull::animation_end(int track) {
    // The flight animation loops, so the end of a track counts only once the blow is playing.
    if (track == 0 && destroyed && skeleton && skeleton->animation_name() == "blow") world().destroy(id());
}

void tovask_skull::draw() {
    if (engine::Renderer* r = framework::renderer_of(world()); r && skeleton)
        engine::draw_skeleton(*r, *this);
}

}  // namespace battle
