// Headless battle step: regions, searches, states and hits, no drawing.

#include <benchmark/benchmark.h>

#include <string>

#include "battle/projectiles/archer_arrow.h"
#include "battle/projectiles/mage_ball.h"
#include "bench/bench_data.h"
#include "tests/battle/battle_harness.h"

namespace {

using battle_test::BattleHarness;

enum Layout { kSpread = 0, kClumped = 1 };

// Every kind the battles below place, on both sides where they have it.
bool has_unit_data(benchmark::State& st, const BattleHarness& h) {
    for (const char* t : {"spearman", "swordsman", "archer", "mage", "sucubus", "scarecrow"})
        if (!bench::require_data(st, h.ally_config.count(t) == 1, std::string("ally unit ") + t)) return false;
    for (const char* t : {"spearman", "swordsman", "archer", "mage"})
        if (!bench::require_data(st, h.enemy_config.count(t) == 1, std::string("enemy unit ") + t)) return false;
    return true;
}

// The frames measured: 120 frames in, when everyone has left its first state and met the others,
// the next 200, whatever the calibration would have picked.
constexpr int kSettleFrames = 120;
constexpr int kMeasuredFrames = 200;

// Half allies, half enemies; health so large that the numbers stay put while they fight.
void populate(BattleHarness& h, int n, Layout layout) {
    auto& rnd = h.world.random();
    for (int i = 0; i < n; ++i) {
        const bool ally = i % 2 == 0;
        const double y = static_cast<double>(rnd.irandom_range(260, 420));
        double x;
        if (layout == kSpread)
            x = static_cast<double>(rnd.irandom_range(400, 18000));
        else
            x = ally ? static_cast<double>(rnd.irandom_range(2000, 2600))
                     : static_cast<double>(rnd.irandom_range(2700, 3300));
        battle::unit* u = ally ? h.ally(i % 4 == 0 ? "spearman" : "swordsman", x, y)
                               : h.enemy(i % 4 == 1 ? "spearman" : "swordsman", x, y);
        u->max_hp = u->cur_hp = 1e12;
    }
}

// Ranged fighters of every kind behind each front line, so arrows, spittle and balls fly.
void populate_ranged(BattleHarness& h, int n) {
    static const char* const kAllies[] = {"archer", "mage", "sucubus", "scarecrow"};
    static const char* const kEnemies[] = {"archer", "mage"};
    auto& rnd = h.world.random();
    for (int i = 0; i < n; ++i) {
        const bool ally = i % 2 == 0;
        const double y = static_cast<double>(rnd.irandom_range(260, 420));
        battle::unit* u =
            ally ? h.ally(kAllies[(i / 2) % 4], static_cast<double>(rnd.irandom_range(1600, 2000)), y)
                 : h.enemy(kEnemies[(i / 2) % 2], static_cast<double>(rnd.irandom_range(3400, 3800)), y);
        u->max_hp = u->cur_hp = 1e12;
    }
}

// Seven allies to every enemy, in two clumps: most allies find every slot taken, and keep looking.
void populate_slot_starved(BattleHarness& h, int n) {
    auto& rnd = h.world.random();
    for (int i = 0; i < n; ++i) {
        const bool ally = i % 8 != 0;
        const double y = static_cast<double>(rnd.irandom_range(260, 420));
        const double x = ally ? static_cast<double>(rnd.irandom_range(2000, 2600))
                              : static_cast<double>(rnd.irandom_range(2700, 3300));
        battle::unit* u = ally ? h.ally(i % 3 == 0 ? "spearman" : "swordsman", x, y)
                               : h.enemy(i % 16 == 8 ? "spearman" : "swordsman", x, y);
        u->max_hp = u->cur_hp = 1e12;
    }
}

void run_battle(benchmark::State& st, BattleHarness& h) {
    h.run(kSettleFrames);
    for (auto _ : st) h.world.run_frame();
    st.counters["units"] = static_cast<double>(h.world.count<battle::unit>());
}

void BM_BattleFrame(benchmark::State& st) {
    BattleHarness h;
    if (!has_unit_data(st, h)) return;
    populate(h, static_cast<int>(st.range(0)), static_cast<Layout>(st.range(1)));
    run_battle(st, h);
}
BENCHMARK(BM_BattleFrame)
    ->ArgsProduct({{100, 500, 2000}, {kSpread, kClumped}})
    ->ArgNames({"units", "clumped"})
    ->Iterations(kMeasuredFrames)
    ->Unit(benchmark::kMicrosecond);

// Where the search cost grows faster than the battle: 7/8 allies against 1/8 enemies.
void BM_BattleFrameSlotStarved(benchmark::State& st) {
    BattleHarness h;
    if (!has_unit_data(st, h)) return;
    populate_slot_starved(h, static_cast<int>(st.range(0)));
    run_battle(st, h);
}
BENCHMARK(BM_BattleFrameSlotStarved)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->ArgName("units")
    ->Iterations(kMeasuredFrames)
    ->Unit(benchmark::kMicrosecond);

// The heaviest realistic battle: 200 melee and 40 ranged units with 15 walls and towers along the
// front.
void BM_BattleFrameWithConstructions(benchmark::State& st) {
    BattleHarness h;
    if (!has_unit_data(st, h)) return;
    for (int i = 0; i < 15; ++i) {
        const double x = 2400 + 300.0 * i;
        if (i % 3 == 2) {
            auto* t = h.construction<battle::tower>(x, 340, {x - 60, 100, x + 60, 340}, 1e12);
            t->is_solid = i % 2;
            battle::unit* archer = h.enemy("archer", x, 200);
            archer->parent = t->id();
            t->childs.push_back(archer->id());
        } else {
            h.construction(x, 340, {x - 50, 80, x + 50, 480}, 1e12);
        }
    }
    populate(h, 200, kClumped);
    populate_ranged(h, 40);
    run_battle(st, h);
    st.counters["shots"] =
        static_cast<double>(h.world.count<battle::archer_arrow>() + h.world.count<battle::mage_ball>());
}
BENCHMARK(BM_BattleFrameWithConstructions)->Iterations(kMeasuredFrames)->Unit(benchmark::kMicrosecond);

}  // namespace
