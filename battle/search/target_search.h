#pragma once

namespace engine {
class World;
}

namespace battle {

struct BattleState;
class BattleTarget;

struct SearchFlags {
    bool unmounted_only = false;
    bool need_sight = false;
    bool need_free_slot = false;
    double vision_mult = 1;
    bool no_towers = false;
    bool ahead_only = false;
    double ahead_offset = 0;
};

// Region of an x, held inside 0..reg_cnt - 1.
int region_of(double x, int reg_cnt);

// Start of every frame: every living unit filed into the strip of its side (none during the
// boss pan), and the constructions gathered for probes and sight.
void refill_regions(BattleState& state, const engine::World& world);

// The nearest opposing unit, tower (allies) or commander (enemies) that passes the flags.
BattleTarget* find_nearest_enemy(const BattleTarget& searcher, const SearchFlags& flags = {});

// True when a standing wall or solid tower hides C from Q.
bool check_collision_wall(BattleState& state, double cx, double cy, double qx, double qy);

}  // namespace battle
