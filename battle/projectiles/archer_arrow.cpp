/*
 * Flies a shot along a curve towards the place its target held at launch, and lands it on whatever
 * it meets first. Nothing moves until the launch message has fixed the curve's three points and
 * the step size. After that each step advances t, moves the arrow and looks for a hit; a miss ends
 * stuck in the ground, where the arrow fades and is destroyed.
 */
#include "battle/projectiles/archer_arrow.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "battle/constructions/construction.h"
#include "battle/search/target_search.h"
#include "battle/state/battle_state.h"
#include "engine/core/world.h"
#include "engine/gfx/draw_self.h"
#include "engine/gfx/renderer.h"
#include "framework/assets/asset_names.h"
#include "framework/game.h"
#include "framework/scenes/scene_state.h"

namespace battle {
namespace {

constexpr double kUnitReach = 30;
constexpr double kConstructionReach = 100;
constexpr double kFade = 0.02;

bool within(double ax, double ay, double bx, double by, double r) {
    return (ax - bx) * (ax - bx) + (ay - by) * (ay - by) <= r * r;
}

}  // namespace

// Keeps a pointer to the battle state without owning it, so the state must outlive the arrow.
archer_arrow::archer_arrow(BattleState& state, Shot s, Look l)
    : shot(std::move(s)), look(l), state_(&state) {}

void archer_arrow::create() {
    image_xscale = image_yscale = 0.7;
    image_speed = 0;
    image_index = shot.is_ally ? 1 : 0;
    if (framework::Game* g = framework::game_if_any(world())) {
        const bool spittle = look == Look::spittle;
        sprite_index =
            g->fw.sprites
                .loadSprite(std::string(spittle ? assets::kScarecrowSpittle : assets::kArcherArrow),
                            spittle ? "spr_scarecrow_spittle" : "spr_archer_arrow")
                .image;
    }
}

// Quadratic Bezier curve: u = 0 gives the start and u = 1 the end. Beyond 1 the same formula
// carries the arrow on along the curve.
engine::PointD archer_arrow::point_at(double u) const {
    const double a = (1 - u) * (1 - u), b = 2 * (1 - u) * u, c = u * u;
    return {a * x1 + b * x2 + c * x3, a * y1 + b * y2 + c * y3};
}

void archer_arrow::turn_toward(double px, double py) {
    if (px == x && py == y) return;
    // Image angles turn counter-clockwise with y pointing down.
    image_angle = std::atan2(-(py - y), px - x) * 180 / std::numbers::pi;
}

void archer_arrow::user(int message) {
    // The launch uses x, y, rand_x, rand_y and move_speed as they stand, so they must be set
    // before this message; a second one is ignored.
    if (message != kArrowLaunchMessage || inited) return;
    const auto* tg = world().get<BattleTarget>(shot.target);
    if (!tg) {
        world().destroy(id());
        return;
    }
    x1 = x;
    y1 = y;
    x3 = tg->x + rand_x;
    y3 = tg->y - 50 + rand_y;
    const double dx = std::abs(x - tg->x);
    const double dy = std::abs(y - (tg->y - 50));
    // A zero distance would make the division for inc below fail.
    if (dx + dy == 0) {
        world().destroy(id());
        return;
    }
    x2 = x1 + (tg->x < x ? -dx : dx) / 2;
    // From (100, 300) to a target at (400, 350) without random offset, the end is (400, 300), dx +
    // dy is 300 and the control point (250, 210). A move_speed of 10 gives inc = 1/30, so t
    // reaches 1 in about thirty steps.
    y2 = y3 - 30 * (dx + dy) / 100;
    inc = move_speed / (dx + dy);
    const engine::PointD next = point_at(inc);
    turn_toward(next.x, next.y);
    inited = 1;
}

void archer_arrow::step() {
    if (!inited) return;
    if (destroyed) {
        image_alpha -= kFade;
        // Fifty subtractions of 0.02 from 1 may leave a tiny remainder instead of zero, hence the
        // tolerance.
        if (image_alpha <= 1e-9) world().destroy(id());
        return;
    }
    // Passing the end is not enough: an arrow shot at something higher flies on until it has
    // dropped below its launch height.
    if (t >= 1 && y > y1) {
        // Stuck in the ground: it lies behind the units while it fades.
        destroyed = 1;
        depth = -100;
        return;
    }
    t += inc;
    const engine::PointD p = point_at(t);
    // Turned before x and y change, since the angle is measured from the old position. Past the
    // end the last angle stays.
    if (t < 1) turn_toward(p.x, p.y);
    x = p.x;
    y = p.y;
    if (hit_something()) world().destroy(id());
}

bool archer_arrow::hit_something() {
    BattleState& s = *state_;
    // Opposing units first: whoever stands in the way takes it, not only the target.
    auto meets = [&](const BattleTarget& u) {
        return u.alive() && !u.destroyed && u.is_ally != shot.is_ally &&
               within(u.x, u.y - 50, x, y, kUnitReach);
    };
    BattleTarget* hit = nullptr;
    if (s.boss_camera_move) {
        // The strips stay empty while the camera pans to the boss; arrows in flight still meet units.
        for (BattleTarget* u : world().each<BattleTarget>())
            if (u->kind == TargetKind::unit && meets(*u)) {
                hit = u;
                break;
            }
    } else {
        const auto& side = s.arr_regions[shot.is_ally ? 0 : 1];
        const int r = region_of(x, s.reg_cnt);
        // The neighbouring strips count too, as a unit within reach may stand across a border; in
        // strip 0 only strips 0 and 1 are searched.
        const int last = std::min(static_cast<int>(side.size()) - 1, r + 1);
        for (int i = std::max(0, r - 1); i <= last && !hit; ++i)
            for (BattleTarget* u : side[static_cast<std::size_t>(i)])
                if (meets(*u)) {
                    hit = u;
                    break;
                }
    }
    if (hit) {
        land_shot(s, shot, *hit);
        return true;
    }
    // Only enemy shots can hit the commander, and only after no unit was met.
    if (!shot.is_ally) {
        auto* cmd = world().get<BattleTarget>(s.commander);
        if (cmd && !cmd->destroyed && within(cmd->x, cmd->y - 50, x, y, kUnitReach)) {
            land_shot(s, shot, *cmd);
            return true;
        }
        return false;
    }
    // An allied shot hits a construction only if it was aimed at that very one; others on its path
    // are flown past.
    if (shot.target_obj_id != TargetKind::construction) return false;
    auto* c = world().get<construction>(shot.target);
    if (!c || !within(c->x, c->y, x, y, kConstructionReach)) return false;
    land_shot(s, shot, *c);
    return true;
}

void archer_arrow::draw() {
    if (engine::Renderer* r = framework::renderer_of(world()); r && r->image_exists(sprite_index))
        engine::draw_self(*r, *this);
}

}  // namespace battle
