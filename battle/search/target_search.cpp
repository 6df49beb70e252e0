#include "battle/search/target_search.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "battle/constructions/construction.h"
#include "battle/state/battle_state.h"
#include "engine/core/world.h"
#include "framework/touch/helpers.h"

namespace battle {
namespace {

// Sign of the smallest signed angle from direction u to direction v, without trigonometry:
// the cross product's sign, with a half turn counted positive and no turn as 0.
int angle_sign(double ux, double uy, double vx, double vy) {
    const double cross = ux * vy - uy * vx;
    if (cross > 0) return 1;
    if (cross < 0) return -1;
    return ux * vx + uy * vy < 0 ? 1 : 0;
}

bool standing_blocker(const construction& c) {
    return c.alive() && c.blocks() && c.bounds;
}

// Inlined: the search calls it once for nearly every candidate.
[[gnu::always_inline]] inline bool box_hides(const Box& b, double cx, double cy, double qx, double qy) {
    if (!framework::between(b.right, cx, qx)) return false;
    const double k3x = qx - cx, k3y = qy - cy;
    const int s1 = angle_sign(b.left - cx, b.top - cy, k3x, k3y);
    const int s2 = angle_sign(b.right - cx, b.bottom - cy, k3x, k3y);
    return s1 != s2;
}

// A search's sight tests all look out from one searcher in a world that holds still meanwhile, so
// the standing walls and towers are gathered once, and the box that hid the last target is asked
// first: behind a wall, most of the enemy is hidden by the same one.
class SightTest {
  public:
    explicit SightTest(const BattleState& state) : boxes_(scratch()) {
        boxes_.clear();
        for (const auto* list : {&state.walls, &state.towers})
            for (const construction* c : *list)
                if (standing_blocker(*c)) boxes_.push_back(*c->bounds);
    }
    bool hidden(double cx, double cy, double qx, double qy) {
        if (last_ < boxes_.size() && box_hides(boxes_[last_], cx, cy, qx, qy)) return true;
        for (std::size_t i = 0; i < boxes_.size(); ++i) {
            if (i != last_ && box_hides(boxes_[i], cx, cy, qx, qy)) {
                last_ = i;
                return true;
            }
        }
        return false;
    }

  private:
    // One search runs at a time; the buffer only spares an allocation per search.
    static std::vector<Box>& scratch() {
        static thread_local std::vector<Box> boxes;
        return boxes;
    }
    std::vector<Box>& boxes_;
    std::size_t last_ = 0;
};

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
    const bool file_units = !state.boss_camera_move;
    for (BattleTarget* t : world.each<BattleTarget>()) {
        if (t->kind == TargetKind::construction) {
            auto* c = static_cast<construction*>(t);
            (c->is_tower ? state.towers : state.walls).push_back(c);
        } else if (t->kind == TargetKind::unit && file_units && !t->destroyed) {
            state.arr_regions[t->is_ally ? 1 : 0][static_cast<std::size_t>(region_of(t->x, state.reg_cnt))]
                .push_back(t);
        }
    }
}

BattleTarget* find_nearest_enemy(const BattleTarget& s, const SearchFlags& f) {
    const BattleState& state = s.state();
    if (state.boss_camera_move) return nullptr;
    BattleTarget* best = nullptr;
    // Squared distances rank alike and spare a square root per candidate.
    double best_d2 = 99999999.0 * 99999999.0;
    const double vision = s.vision_radius * f.vision_mult;
    std::optional<SightTest> sight;
    auto hidden = [&](const BattleTarget& t) {
        if (!f.need_sight) return false;
        if (!sight) sight.emplace(state);
        return sight->hidden(t.x, t.y, s.x, s.y);
    };
    // Sight and slots are tested only for a candidate that would win; behind a wall most fail
    // the sight test, which costs less than a look at the slots.
    auto consider = [&](BattleTarget& t, double d2) {
        if (d2 < best_d2 && !hidden(t) && has_slot(t, f.need_free_slot)) {
            best = &t;
            best_d2 = d2;
        }
    };
    auto dist2 = [&](const BattleTarget& t) { return (t.x - s.x) * (t.x - s.x) + (t.y - s.y) * (t.y - s.y); };
    const double vision2 = vision * vision;

    // The searcher's own strip is held inside the filed range, so search and filing agree.
    const int r = region_of(s.x, state.reg_cnt);
    const auto& side = state.arr_regions[s.is_ally ? 0 : 1];
    const int last = std::min(static_cast<int>(side.size()) - 1, r + 1);
    for (int i = std::max(0, r - 1); i <= last; ++i) {
        for (BattleTarget* c : side[static_cast<std::size_t>(i)]) {
            // The tests are all pure, so their order is free: first those that read no more than
            // the position, as behind a wall most candidates fail them and the unit's other
            // fields are never fetched.
            if (!(std::abs(c->x - s.x) < vision)) continue;
            const double d2 = dist2(*c);
            if (!(d2 < best_d2) || hidden(*c)) continue;
            if (!c->alive()) continue;
            if (f.unmounted_only && c->parent != engine::none) continue;
            if (f.ahead_only && c->x < s.x + f.ahead_offset) continue;
            if (!has_slot(*c, f.need_free_slot)) continue;
            best = c;
            best_d2 = d2;
        }
    }
    if (s.is_ally && !f.no_towers) {
        for (construction* t : state.towers) {
            if (!t->alive() || t->is_solid || t->childs.empty() || t->destroyed) continue;
            const double d2 = dist2(*t);
            if (d2 > vision2) continue;
            consider(*t, d2);
        }
    }
    if (!s.is_ally) {
        if (auto* cmd = s.world().get<BattleTarget>(state.commander); cmd && !cmd->destroyed)
            if (const double d2 = dist2(*cmd); d2 < vision2) consider(*cmd, d2);
    }
    return best;
}

bool check_collision_wall(const BattleState& state, double cx, double cy, double qx, double qy) {
    for (const auto* list : {&state.walls, &state.towers})
        for (const construction* c : *list)
            if (standing_blocker(*c) && box_hides(*c->bounds, cx, cy, qx, qy)) return true;
    return false;
}

}  // namespace battle
