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

// The outlines that hide sight, by right edge. Sorted once a frame; a search only checks that no
// construction's outline or standing has changed since.
bool same_box(const Box& a, const Box& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

const std::vector<Box>& sight_boxes(BattleState& state) {
    std::size_t n = 0;
    bool same = true;
    for (const auto* list : {&state.walls, &state.towers})
        for (const construction* c : *list) {
            if (same && n < state.sight_sources.size()) {
                const std::optional<Box>& was = state.sight_sources[n];
                same = standing_blocker(*c) ? was && same_box(*was, *c->bounds) : !was;
            } else {
                same = false;
            }
            ++n;
        }
    if (same && n == state.sight_sources.size()) return state.sight_boxes;
    state.sight_sources.clear();
    state.sight_boxes.clear();
    for (const auto* list : {&state.walls, &state.towers})
        for (const construction* c : *list) {
            state.sight_sources.push_back(standing_blocker(*c) ? c->bounds : std::nullopt);
            if (state.sight_sources.back()) state.sight_boxes.push_back(*state.sight_sources.back());
        }
    std::sort(state.sight_boxes.begin(), state.sight_boxes.end(),
              [](const Box& a, const Box& b) { return a.right < b.right; });
    return state.sight_boxes;
}

// The sight tests of one searcher Q: only a box whose right edge lies between C and Q can hide C,
// so from Q's place in the sorted boxes the walk goes outward, nearest box first, and stops at
// the first box beyond C.
class SightTest {
  public:
    SightTest(const std::vector<Box>& boxes, double qx, double qy) : qx_(qx), qy_(qy) {
        const auto at = [&](double v) {
            return std::lower_bound(boxes.begin(), boxes.end(), v,
                                    [](const Box& b, double w) { return b.right < w; });
        };
        begin_ = boxes.data();
        end_ = begin_ + boxes.size();
        right_of_q_ = begin_ + (at(qx) - boxes.begin());
        const auto past_q = std::upper_bound(boxes.begin(), boxes.end(), qx,
                                             [](double w, const Box& b) { return w < b.right; });
        left_end_ = begin_ + (past_q - boxes.begin());
    }
    bool hidden(double cx, double cy) const {
        if (cx >= qx_) {
            for (const Box* b = right_of_q_; b != end_ && b->right <= cx; ++b)
                if (box_hides(*b, cx, cy, qx_, qy_)) return true;
        } else {
            for (const Box* b = left_end_; b != begin_ && b[-1].right >= cx;)
                if (box_hides(*--b, cx, cy, qx_, qy_)) return true;
        }
        return false;
    }

  private:
    double qx_, qy_;
    const Box* begin_;
    const Box* end_;
    const Box* right_of_q_;  // the first box with right >= qx
    const Box* left_end_;    // one past the last box with right <= qx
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
    const auto regions = static_cast<std::size_t>(state.reg_cnt);
    for (auto& side : state.arr_regions) {
        side.resize(regions);
        for (auto& list : side) list.clear();
    }
    for (auto& counts : state.free_slot_units) counts.assign(regions, 0);
    state.walls.clear();
    state.towers.clear();
    const bool file_units = !state.boss_camera_move;
    for (BattleTarget* t : world.each<BattleTarget>()) {
        t->filed_free_slots = nullptr;
        if (t->kind == TargetKind::construction) {
            auto* c = static_cast<construction*>(t);
            (c->is_tower ? state.towers : state.walls).push_back(c);
        } else if (t->kind == TargetKind::unit && file_units && !t->destroyed) {
            const int side = t->is_ally ? 1 : 0;
            const auto r = static_cast<std::size_t>(region_of(t->x, state.reg_cnt));
            state.arr_regions[side][r].push_back(t);
            t->filed_free_slots = &state.free_slot_units[side][r];
            if (t->first_free_slot() >= 0) ++*t->filed_free_slots;
        }
    }
    sight_boxes(state);
}

BattleTarget* find_nearest_enemy(const BattleTarget& s, const SearchFlags& f) {
    BattleState& state = s.state();
    if (state.boss_camera_move) return nullptr;
    BattleTarget* best = nullptr;
    // Squared distances rank alike and spare a square root per candidate.
    double best_d2 = 99999999.0 * 99999999.0;
    const double vision = s.vision_radius * f.vision_mult;
    std::optional<SightTest> sight;
    auto hidden = [&](const BattleTarget& t) {
        if (!f.need_sight) return false;
        if (!sight) sight.emplace(sight_boxes(state), s.x, s.y);
        return sight->hidden(t.x, t.y);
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
    const int other = s.is_ally ? 0 : 1;
    const auto& side = state.arr_regions[other];
    const auto& free_slots = state.free_slot_units[other];
    const int last = std::min(static_cast<int>(side.size()) - 1, r + 1);
    for (int i = std::max(0, r - 1); i <= last; ++i) {
        // Every candidate of a strip without a free slot would fail the slot test.
        if (f.need_free_slot && static_cast<std::size_t>(i) < free_slots.size() &&
            free_slots[static_cast<std::size_t>(i)] == 0)
            continue;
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

bool check_collision_wall(BattleState& state, double cx, double cy, double qx, double qy) {
    return SightTest(sight_boxes(state), qx, qy).hidden(cx, cy);
}

}  // namespace battle
