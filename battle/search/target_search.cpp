#include "battle/search/target_search.h"

#include <algorithm>
#include <cmath>

#include "battle/constructions/construction.h"
#include "battle/state/battle_state.h"
#include "battle/units/unit.h"
#include "engine/core/world.h"

namespace battle {
namespace {

constexpr double kPi = 3.14159265358979323846;

double direction_deg(double x1, double y1, double x2, double y2) {
    return std::atan2(y2 - y1, x2 - x1) * 180 / kPi;
}

// Sign of the smallest signed angle from a to b; 0 for no angle.
int angle_sign(double a, double b) {
    double d = std::fmod(b - a, 360.0);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return (d > 0) - (d < 0);
}

bool between(double v, double a, double b) { return std::min(a, b) <= v && v <= std::max(a, b); }

bool hides(const construction& c, double cx, double cy, double qx, double qy) {
    if (!c.alive() || !c.blocks() || !c.bounds) return false;
    const Bounds& b = *c.bounds;
    if (!between(b.right, cx, qx)) return false;
    const double k3 = direction_deg(cx, cy, qx, qy);
    const int s1 = angle_sign(direction_deg(cx, cy, b.left, b.top), k3);
    const int s2 = angle_sign(direction_deg(cx, cy, b.right, b.bottom), k3);
    return s1 != s2;
}

// The slot a searcher would take: the first free one, or the first at all without need_free_slot.
bool has_slot(const BattleTarget& t, bool need_free_slot) {
    if (need_free_slot) return t.first_free_slot() >= 0;
    return !t.attack_slots.empty();
}

}  // namespace

int region_of(double x, int reg_cnt) {
    const double r = std::trunc(x / kRegionWidth);
    if (!(r > 0)) return 0;
    return static_cast<int>(std::min<double>(r, std::max(reg_cnt, 1) - 1));
}

void refill_regions(BattleState& state, const engine::World& world) {
    if (state.reg_cnt < 1) state.set_regions(0);
    for (auto& side : state.arr_regions) {
        side.resize(static_cast<std::size_t>(state.reg_cnt));
        for (auto& list : side) list.clear();
    }
    state.walls.clear();
    state.towers.clear();
    for (construction* c : world.each<construction>()) (c->is_tower ? state.towers : state.walls).push_back(c);
    if (state.boss_camera_move) return;
    for (unit* u : world.each<unit>()) {
        if (u->destroyed) continue;
        state.arr_regions[u->is_ally ? 1 : 0][static_cast<std::size_t>(region_of(u->x, state.reg_cnt))].push_back(u);
    }
}

BattleTarget* find_nearest_enemy(const unit& s, const SearchFlags& f) {
    const BattleState& state = s.state();
    if (state.boss_camera_move) return nullptr;
    BattleTarget* best = nullptr;
    double best_d = 99999999;
    const double vision = s.vision_radius * f.vision_mult;
    auto consider = [&](BattleTarget& t) {
        if (!has_slot(t, f.need_free_slot)) return;
        const double d = std::hypot(t.x - s.x, t.y - s.y);
        if (d < best_d) {
            best = &t;
            best_d = d;
        }
    };
    auto hidden = [&](const BattleTarget& t) { return f.need_sight && check_collision_wall(state, t.x, t.y, s.x, s.y); };

    // The searcher's own strip is held inside the filed range, so search and filing agree.
    const int r = region_of(s.x, state.reg_cnt);
    const auto& side = state.arr_regions[s.is_ally ? 0 : 1];
    const int last = std::min(static_cast<int>(side.size()) - 1, r + 1);
    for (int i = std::max(0, r - 1); i <= last; ++i) {
        for (unit* c : side[static_cast<std::size_t>(i)]) {
            if (!c->alive()) continue;
            if (f.unmounted_only && c->parent != engine::none) continue;
            if (f.ahead_only && c->x < s.x + f.ahead_offset) continue;
            if (!(std::abs(c->x - s.x) < vision)) continue;
            if (hidden(*c)) continue;
            consider(*c);
        }
    }
    if (s.is_ally && !f.no_towers) {
        for (construction* t : state.towers) {
            if (!t->alive() || t->is_solid || t->childs.empty() || t->destroyed) continue;
            if (std::hypot(t->x - s.x, t->y - s.y) > vision || hidden(*t)) continue;
            consider(*t);
        }
    }
    if (!s.is_ally) {
        if (auto* cmd = s.world().get<BattleTarget>(state.commander); cmd && !cmd->destroyed && !hidden(*cmd))
            if (std::hypot(cmd->x - s.x, cmd->y - s.y) < vision) consider(*cmd);
    }
    return best;
}

bool check_collision_wall(const BattleState& state, double cx, double cy, double qx, double qy) {
    for (const construction* w : state.walls)
        if (hides(*w, cx, cy, qx, qy)) return true;
    for (const construction* t : state.towers)
        if (hides(*t, cx, cy, qx, qy)) return true;
    return false;
}

}  // namespace battle
