/*
 * Checks the preset generator from its per-level number rules up to whole plans. Scripted draws
 * steer generate_preset through exact picks, while seeded streams test plan_level by rules that
 * must hold whatever is drawn. layout_preset is pinned by coordinates, and the plan test then
 * relies on its end_x to check the gaps between spawn points. balance_report is tested apart, on
 * level records built by hand. Changing the order or number of random draws can break the scripted
 * tests even when the picking rules still hold.
 */
#include "devtools/editor/preset_gen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <set>

namespace {

using namespace devtools;

// Hands out the given raw draws; an integer draw in 0..m of k < m + 1 comes out as k.
class ScriptedRandom final : public GenRandom {
  public:
    // Draws are consumed from the front, so the list must follow the order in which the generator
    // asks.
    explicit ScriptedRandom(std::deque<std::uint32_t> draws) : draws_(std::move(draws)) {}
    std::uint32_t next_u32() override {
        // Running dry is recorded as a test failure, but 0 is still returned so that the generator
        // can carry on to its end.
        if (draws_.empty()) {
            ADD_FAILURE() << "more draws than scripted";
            return 0;
        }
        const std::uint32_t v = draws_.front();
        draws_.pop_front();
        return v;
    }
    // Tests compare this with 0 at the end: a leftover draw means that the generator made fewer
    // choices than the script expects.
    std::size_t left() const { return draws_.size(); }

  private:
    std::deque<std::uint32_t> draws_;
};

// Price of a unit outside the generator: base weight times the square root of the level. An archer
// has base weight 1, so level 3 costs about 1.732.
double cost(const char* type, int level) {
    return get_unit_weight(type) * std::sqrt(static_cast<double>(level));
}

// Difficulty climbs by 2 inside each group of five levels and falls back when the next group
// starts: 5 gives 10, 6 gives 7, 10 gives 15, 11 gives 12. The rows sit on both sides of such
// steps.
TEST(PresetRules, ValuesByLevelNumber) {
    struct Row {
        int n, d, c, wall, tower;
        std::size_t types;
    };
    // Floor division matters below 1: truncation would give n 0 a difficulty of 0.
    const Row rows[] = {{-3, -1, 2, 0, -1, 2}, {-2, 1, 3, 0, -1, 2},  {0, 5, 2, 0, 0, 2},
                        {1, 2, 3, 0, 0, 2},    {2, 4, 4, 0, 0, 2},    {3, 6, 5, 0, 0, 2},
                        {4, 8, 3, 0, 0, 2},    {5, 10, 4, 0, 0, 2},   {6, 7, 5, 0, 0, 3},
                        {10, 15, 6, 1, 0, 3},  {11, 12, 7, 1, 0, 4},  {15, 20, 8, 1, 1, 4},
                        {16, 17, 9, 1, 1, 5},  {20, 25, 10, 1, 1, 5}, {30, 35, 14, 1, 2, 5},
                        {45, 50, 20, 1, 3, 5}, {50, 55, 22, 1, 3, 5}};
    for (const Row& r : rows) {
        EXPECT_EQ(level_difficulty(r.n), r.d) << r.n;
        EXPECT_EQ(spawn_point_count(r.n), r.c) << r.n;
        EXPECT_EQ(wall_level_for(r.n), r.wall) << r.n;
        EXPECT_EQ(tower_level_for(r.n), r.tower) << r.n;
        EXPECT_EQ(unit_types_for(r.n).size(), r.types) << r.n;
    }
    // The order is checked as well as the content, because scripted draws are indexes into
    // candidates. The extra parentheses keep the commas inside the braces from splitting the
    // macro's arguments.
    EXPECT_EQ(unit_types_for(16),
              (std::vector<std::string>{"swordsman", "archer", "spearman", "mage", "horseman"}));
    // The price is far above the budgets used in these tests, the largest of which stays below 59,
    // so such a tower could not be bought.
    EXPECT_EQ(get_unit_weight("tower", 4), 9999999);
    EXPECT_EQ(get_unit_weight("wall", 1), 2.3);
}

// The reference outputs of SplitMix64 from state 0 pin the stream that every layout replays.
TEST(PresetRules, RandomStreamIsFixed) {
    GenRandom rng(0);
    EXPECT_EQ(rng.next_u64(), 0xE220A8397B1DCDAFull);
    EXPECT_EQ(rng.next_u64(), 0x6E789E6AA1B965F4ull);
    // One real draw takes one 32-bit value as a fraction of 2^32: 0x80000000 is one half, so
    // real(4) gives 2. The largest value must still stay below the upper bound.
    ScriptedRandom top({0xFFFFFFFFu, 0x80000000u, 7});
    EXPECT_LT(top.real(4), 4.0);
    EXPECT_DOUBLE_EQ(top.real(4), 2.0);
    EXPECT_EQ(top.integer(100), 7);
}

TEST(GeneratePreset, TowerWhoseGarrisonNoLongerFitsIsReturned) {
    // n 1, budget 2: swordsman and archer at levels 1-3 and the level-0 tower; the wall is too dear.
    // Draws: the tower (6 of 0..6), archer level 1 for its slot, the tower again as the only
    // candidate, whose garrison then fits nothing.
    ScriptedRandom rng({6, 0, 0});
    const PresetResult r = generate_preset(settings_for(1), 2.0, rng);
    ASSERT_EQ(r.picks.size(), 1u);
    const preset_pick& t = r.picks[0];
    EXPECT_EQ(t.type, "tower");
    EXPECT_EQ(t.lvl, 0);
    // The weight covers the tower alone. Its garrison is paid for separately, which is why the
    // archer's 1.0 appears only in the budget check below.
    EXPECT_DOUBLE_EQ(t.weight, 0.3 * std::sqrt(2.0));
    EXPECT_EQ(t.garrison, (std::vector<std::optional<garrison_pick>>{garrison_pick{"archer", 1}}));
    // About 0.576 is left: enough for another tower at 0.424, but then only 0.15 remains and no
    // archer fits, so that tower's price must come back.
    EXPECT_NEAR(r.budget_left, 2.0 - 0.3 * std::sqrt(2.0) - 1.0, 1e-12);
    // The count stands at 2 with a single tower in the picks, so it is not the number of towers
    // kept.
    EXPECT_EQ(r.low_towers, 2);
    EXPECT_EQ(rng.left(), 0u);
}

TEST(GeneratePreset, TowerSendsFreeArchersBackToTheBudget) {
    // n 1, budget 3: archer level 1 (3 of 8), then the tower (6 of 7): the archer's 1 returns, so the
    // slot can afford archer level 3 (2 of 3); then swordsman level 1 (0 of 2) and nothing is left.
    ScriptedRandom rng({3, 6, 2, 0});
    const PresetResult r = generate_preset(settings_for(1), 3.0, rng);
    // Three units were chosen but two remain: the free archer picked first has left the list,
    // which puts the tower at index 0.
    ASSERT_EQ(r.picks.size(), 2u);
    EXPECT_EQ(r.picks[0].type, "tower");
    EXPECT_EQ(r.picks[0].garrison, (std::vector<std::optional<garrison_pick>>{garrison_pick{"archer", 3}}));
    EXPECT_EQ(r.picks[1].type, "swordsman");
    EXPECT_EQ(r.picks[1].lvl, 1);
    // With the archer refunded, 3 - 0.424 - 1.732 - 0.8 leaves about 0.044. Without the refund the
    // slot would have had only 1.576 to spend, too little for archer level 3.
    EXPECT_NEAR(r.budget_left, 3.0 - 0.3 * std::sqrt(2.0) - cost("archer", 3) - 0.8, 1e-12);
    EXPECT_EQ(rng.left(), 0u);
}

// Below level 1 a unit level of 0 costs nothing: offered, it would be picked forever.
TEST(GeneratePreset, EndsForLevelsBelowOne) {
    // Level -2 shows the risk: its difficulty is 1, and unit levels reach one below the
    // difficulty, so 0 would be among the candidates.
    for (int n = -7; n <= 0; ++n) {
        for (int seed : {0, 1, 57}) {
            const GenSettings s = settings_for(n);
            GenRandom rng(static_cast<std::uint64_t>(seed) + 1);
            const PresetResult r = generate_preset(s, 6.0, rng);
            // A positive weight makes each pick shrink the budget, which is what brings the
            // picking loop to an end.
            for (const preset_pick& p : r.picks) EXPECT_GT(p.weight, 0) << n;
            EXPECT_LE(r.picks.size(), 20u) << n;
            for (const SpawnPoint& p : plan_level(s, spawn_point_count(n), seed))
                for (const preset_pick& q : p.preset) {
                    // Walls and towers are exempt because 0 is a real level for them, with a price
                    // of its own.
                    if (q.type != "wall" && q.type != "tower") {
                        EXPECT_GT(q.lvl, 0) << n << " " << q.type;
                    }
                    for (const auto& g : q.garrison)
                        if (g) {
                            EXPECT_GT(g->lvl, 0) << n;
                        }
                }
        }
    }
}

// The garrison stays empty. Tower tests pass the level explicitly, since level 0 and level 1
// towers are placed differently.
preset_pick pick(const char* type, int lvl = 1) {
    return {type, 1, lvl, {}};
}

TEST(LayoutPreset, GroupsStandLeftToRight) {
    const Preset p = {pick("swordsman"), pick("archer"),    pick("swordsman"),
                      pick("wall", 0),   pick("swordsman"), pick("spearman")};
    const PresetLayout l = layout_preset(p, 1500);
    // Flattens a group to index, x and y. The index points into the original preset, so the
    // expected values also show which pick went to which group.
    auto at = [](const std::vector<PlacedPick>& g) {
        std::vector<std::array<double, 3>> out;
        for (const PlacedPick& q : g) out.push_back({static_cast<double>(q.pick), q.x, q.y});
        return out;
    };
    using V = std::vector<std::array<double, 3>>;
    // A column spreads its k units over y 260 to 420 in k + 1 equal steps: three swordsmen stand
    // at 300, 340 and 380, and the lone spearman in the next column at 340.
    EXPECT_EQ(at(l.melee), (V{{0, 1600, 300}, {2, 1600, 340}, {4, 1600, 380}, {5, 1800, 340}}));
    EXPECT_EQ(at(l.walls), (V{{3, 2016, 310}}));
    EXPECT_EQ(at(l.ranged), (V{{1, 2232, 340}}));
    EXPECT_TRUE(l.towers.empty());
    // The end lies 100 past the last column, at 2232 + 100.
    EXPECT_EQ(l.end_x, 2332);

    const PresetLayout two = layout_preset({pick("mage"), pick("archer")}, 0);
    ASSERT_EQ(two.ranged.size(), 2u);
    // Mage and archer share one split although their types differ, so two units stand at one third
    // and two thirds of the 160 span.
    EXPECT_DOUBLE_EQ(two.ranged[0].y, 260 + 160.0 / 3);
    EXPECT_DOUBLE_EQ(two.ranged[1].y, 260 + 320.0 / 3);

    const PresetLayout low = layout_preset({pick("tower", 0), pick("tower", 0)}, 1000);
    // Two low towers share one x and stand one above the other. A single one keeps the first
    // place, 286, and is not centred.
    EXPECT_EQ(at(low.towers), (V{{0, 1084, 286}, {1, 1084, 420}}));
    EXPECT_EQ(low.end_x, 1177);
    const PresetLayout one_low = layout_preset({pick("tower", 0)}, 1000);
    EXPECT_EQ(one_low.towers[0].y, 286);
    const PresetLayout high = layout_preset({pick("tower", 1)}, 1000);
    EXPECT_EQ(at(high.towers), (V{{0, 1272, 310}}));
    EXPECT_EQ(high.end_x, 1516);
    // An empty preset takes no room, so the end equals the start.
    EXPECT_EQ(layout_preset({}, 1000).end_x, 1000);
}

// The same level number and seed replay the same level, and every preset keeps the picking rules.
TEST(PlanLevel, ReplaysAndKeepsThePickingRules) {
    // Six levels with four seeds give 24 plans. The final check asks for more than 20 distinct
    // ones, which leaves room for three coincidences.
    std::set<std::string> layouts;
    for (int n : {1, 7, 12, 16, 30, 50}) {
        const GenSettings s = settings_for(n);
        const int d = static_cast<int>(s.difficulty);
        const int c = spawn_point_count(n);
        for (int seed : {0, 1, 42, 99}) {
            const auto plan = plan_level(s, c, seed);
            nlohmann::json all = nlohmann::json::array();
            for (const SpawnPoint& p : plan) all.push_back(preset_to_json(p.preset));
            nlohmann::json again = nlohmann::json::array();
            for (const SpawnPoint& p : plan_level(s, c, seed)) again.push_back(preset_to_json(p.preset));
            // Comparing the dumped text covers every field that preset_to_json writes, including
            // the order of the picks.
            EXPECT_EQ(all.dump(), again.dump()) << n << " " << seed;
            layouts.insert(all.dump());

            ASSERT_EQ(plan.size(), static_cast<std::size_t>(c));
            double end_x = 1500;
            for (std::size_t i = 0; i < plan.size(); ++i) {
                const SpawnPoint& p = plan[i];
                const std::string at = "n " + std::to_string(n) + " seed " + std::to_string(seed);
                EXPECT_GE(p.budget, s.difficulty) << at;
                // The random extra grows with the position. At n 1 the difficulty is 2 and there
                // are 3 points, so the first budget stays below 3.33 and the last below 6.
                EXPECT_LT(p.budget, s.difficulty + 4.0 * static_cast<double>(i + 1) / c) << at;
                if (i > 0) {
                    EXPECT_GE(p.x, end_x + 50) << at;
                    EXPECT_LE(p.x, end_x + 150) << at;
                }
                // Laying the preset out again from its own x gives the edge from which the next
                // point's gap of 50 to 150 is measured.
                end_x = layout_preset(p.preset, p.x).end_x;
                int walls = 0, towers = 0;
                double spent = 0;
                for (const preset_pick& q : p.preset) {
                    spent += q.weight;
                    if (q.type == "wall") ++walls;
                    if (q.type != "tower") {
                        if (q.type != "wall") {
                            // Unit levels stay within one of the difficulty: at n 1, with
                            // difficulty 2, that is 1 to 3.
                            EXPECT_TRUE(q.lvl >= d - 1 && q.lvl <= d + 1) << at;
                        }
                        continue;
                    }
                    ++towers;
                    ASSERT_EQ(q.garrison.size(), static_cast<std::size_t>(get_tower_slot_cnt(q.lvl))) << at;
                    // Later slots may stay empty when the budget runs out, but a tower without a
                    // first guard must not be kept.
                    EXPECT_TRUE(q.garrison.front().has_value()) << at;
                    for (const auto& g : q.garrison) {
                        if (!g) continue;
                        // Up to level 10 the available types are swordsman, archer and spearman,
                        // so the archer is the only ranged one.
                        if (n <= 10) {
                            EXPECT_EQ(g->type, "archer") << at;
                        }
                        // Garrison cost is not part of the tower's weight and has to be added for
                        // the budget check to be complete.
                        spent += cost(g->type.c_str(), g->lvl);
                    }
                }
                EXPECT_LE(walls, 1) << at;
                EXPECT_LE(towers, tower_level_for(n) == 0 ? 2 : 1) << at;
                // The small margin absorbs rounding from adding square roots in a different order
                // than the generator.
                EXPECT_LE(spent, p.budget + 1e-9) << at;
            }
        }
    }
    EXPECT_GT(layouts.size(), 20u);  // seeds and levels really vary the layout
}

// The defaults give 10 damage per second, so an entry that should not count towards DPS would show
// up in the sum.
framework::placement_entry entry(const char* type, double hp, double damage = 10, double cd = 1) {
    framework::placement_entry e;
    e.type = type;
    e.has_params = true;
    e.params.health_point = hp;
    e.params.damage = damage;
    e.params.attack_cd = cd;
    return e;
}

TEST(BalanceReport, SumsEveryLevelAndSkipsWhatCannotDivide) {
    framework::level_record one;
    framework::placement_entry tower = entry("tower", 1000);
    tower.childs = {entry("archer", 50, 6, 3), std::nullopt};
    // The boss is left without parameters and must add nothing to the sums.
    framework::placement_entry boss;
    boss.type = "boss";
    one.units = {entry("wall", 600), tower, entry("swordsman", 100, 10, 2), boss};
    framework::level_record zero_cd;
    framework::placement_entry idle_guard = entry("archer", 40, 9, 0);
    framework::placement_entry idle_tower = entry("tower", 0);
    idle_tower.childs = {idle_guard};
    zero_cd.units = {entry("mage", 70, 20, 0), idle_tower};

    const nlohmann::json r = balance_report({one, framework::level_record{}, zero_cd});
    ASSERT_EQ(r.size(), 3u);
    // 600 + 1000 + 50 + 100: the archer inside the tower counts, the empty slot does not.
    EXPECT_DOUBLE_EQ(r["0"]["HP"].get<double>(), 1750);
    // Archer 6 / 3 plus swordsman 10 / 2. The wall and the tower carry damage too, yet are left
    // out.
    EXPECT_DOUBLE_EQ(r["0"]["DPS"].get<double>(), 7);
    EXPECT_NEAR(r["0"]["XP"].get<double>(), 3.30155 + 10.56496 + 1.650775, 1e-9);
    EXPECT_EQ(r["1"], (nlohmann::json{{"HP", 0}, {"DPS", 0}, {"XP", 0}}));
    // Health still counts when the cooldown is 0: 70 for the mage and 40 for the guard. Only the
    // division is skipped.
    EXPECT_EQ(r["2"], (nlohmann::json{{"HP", 110}, {"DPS", 0}, {"XP", 0}}));
    // The JSON library writes infinity and NaN as null, so this catches a division by zero
    // anywhere in the report.
    EXPECT_EQ(r.dump().find("null"), std::string::npos);
}

}  // namespace
