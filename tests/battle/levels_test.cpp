/*
 * Pins the progression rules at their edges: the xp at which a level starts, the squad size at
 * which a price stops existing, and the results for unknown units or damaged numbers. Level
 * lookups take a threshold table built by the framework, while prices and frame data are found by
 * unit name. Out-of-range input is expected to give a plain fallback value, not an error.
 */
#include "battle/rules/levels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "battle/rules/unit_tables.h"
#include "battle/units/create_unit.h"
#include "framework/data/progression_tables.h"

namespace {

using namespace battle;

// The level is the highest index whose threshold has been reached: 474 xp is still level 1, and
// 475 is level 2. The 21 entries stand for levels 0 to 20, so larger xp stays at 20.
TEST(Levels, CommanderLevelAtThresholds) {
    const auto t = framework::make_skeleton_lvl_xp();
    ASSERT_EQ(t.size(), 21u);
    struct Case {
        double xp;
        int level;
    };
    // Only the first element names Case; the list's type is deduced from it and the bare braces
    // convert to it.
    for (const Case c : {Case{0, 0},
                         {224.999, 0},
                         {225, 1},
                         {474, 1},
                         {475, 2},
                         {126785, 19},
                         {126786, 20},
                         {1e9, 20},
                         {std::numeric_limits<double>::infinity(), 20}})
        EXPECT_EQ(get_skeleton_lvl(t, c.xp), c.level) << c.xp;
    // Below the first threshold and NaN fall to the bottom, never to the top.
    EXPECT_EQ(get_skeleton_lvl(t, -1), 0);
    // NaN makes every ordering comparison false. A search that climbs while xp >= threshold stops
    // at 0, but one that descends while xp < threshold would stop at the top.
    EXPECT_EQ(get_skeleton_lvl(t, std::nan("")), 0);
    EXPECT_EQ(get_sk_lvl_xp(t, 1), 225);
    EXPECT_EQ(get_sk_lvl_xp(t, 20), 126786);
    EXPECT_EQ(get_sk_lvl_xp(t, 21), 0);
    EXPECT_EQ(get_sk_lvl_xp(t, -1), 0);
}

TEST(Levels, UnitLevelAtThresholds) {
    const auto table = framework::make_unit_lvl_xp();
    const auto& sw = table.at("swordsman");
    const auto& rider = table.at("rider");
    struct Case {
        // Points into the local table, which therefore has to stay alive for the whole loop.
        const std::vector<double>* row;
        double xp;
        int level;
    };
    for (const Case c : {Case{&sw, 0, 0},
                         {&sw, 81, 0},
                         {&sw, 82, 1},
                         {&sw, 11207, 9},
                         {&sw, 11208, 10},
                         {&sw, 50000, 10},
                         {&rider, 373, 1},
                         {&rider, 29412, 9},
                         {&rider, 29413, 10}})
        EXPECT_EQ(get_unit_lvl(*c.row, c.xp), c.level) << c.xp;
    EXPECT_EQ(get_unit_lvl_xp(sw, 10), 11208);
    EXPECT_EQ(get_unit_lvl_xp(sw, 11), 0);
    // An empty row has no threshold to reach, so the level stays 0 whatever the xp.
    EXPECT_EQ(get_unit_lvl({}, 50), 0);
}

TEST(Levels, SquadLimitsAndPrices) {
    struct Case {
        const char* type;
        int count;
        double price;
    };
    // A squad price isn't the count times the single price: four swordsmen cost 1309, not 4 * 311
    // = 1244. Zero units cost 0, while a negative count or one above the limit has no price.
    for (const Case c : {Case{"swordsman", 1, 311},
                         {"swordsman", 4, 1309},
                         {"swordsman", 5, kNoPrice},
                         {"swordsman", 0, 0},
                         {"swordsman", -1, kNoPrice},
                         {"scarecrow", 2, 886},
                         {"scarecrow", 3, kNoPrice},
                         {"mud", 1, 943},
                         {"mud", 2, kNoPrice},
                         {"rider", 1, kNoPrice},
                         {"catapult", 1, kNoPrice},
                         {"dragon", 1, kNoPrice}})
        EXPECT_EQ(get_squad_price(c.type, c.count), c.price) << c.type << " " << c.count;
    EXPECT_EQ(get_max_squad_cnt("archer"), 5);
    EXPECT_EQ(get_max_squad_cnt("mage"), 3);
    // The rider has a limit of 1 yet no squad price above, so a nonzero limit doesn't mean that a
    // price exists.
    EXPECT_EQ(get_max_squad_cnt("rider"), 1);
    EXPECT_EQ(get_max_squad_cnt("dragon"), 0);
    EXPECT_EQ(get_unit_price("catapult"), 152);
    EXPECT_EQ(get_unit_price("bolshevik"), 105);
    EXPECT_EQ(get_unit_price("dragon"), kNoPrice);
}

TEST(UnitTables, RowsAndMissingRows) {
    EXPECT_EQ(get_unit_attack_cnt("swordsman", false), 2);
    EXPECT_EQ(get_unit_attack_frame("swordsman", false, "attack_2"), 18);
    EXPECT_EQ(get_unit_attack_frame("sucubus", true, "attack_2"), 27);
    EXPECT_EQ(get_unit_attack_frame("rider", true, "attack_1"), 73);
    EXPECT_EQ(get_unit_knock_frames("horseman", false)->end, 40);
    EXPECT_FALSE(get_unit_knock_frames("mud", true));
    // The flag selects different data for the same name: the horseman has knock frames with false
    // and none with true.
    EXPECT_FALSE(get_unit_knock_frames("horseman", true));
    EXPECT_EQ(get_unit_height("catapult", true), 240);
    EXPECT_EQ(get_unit_attack_cnt("dragon", false), 0);
}

TEST(UnitTables, DeathXpAndCooldownsStayUsable) {
    EXPECT_NEAR(wall_death_xp(1200), 6.6031, 1e-4);
    EXPECT_NEAR(tower_death_xp(1000), 10.56496, 1e-5);
    EXPECT_NEAR(unit_death_xp(300, 20, 1.5), 13.2062, 1e-4);
    EXPECT_EQ(unit_death_xp(300, 20, 0), 0);  // never infinite
    // One rounding rule, whole frames: these products are a hair off a whole number in doubles.
    EXPECT_EQ(cooldown_frames(2.05, "t"), 123);
    // Seconds times 60, rounded to nearest. In doubles 4.15 * 60 lands just above 249 and 2.05 *
    // 60 just below 123, so rounding up would give 250 and truncating 122.
    EXPECT_EQ(cooldown_frames(4.15, "t"), 249);
    EXPECT_EQ(cooldown_frames(1.2, "t"), 72);
    // Zero and negative cooldowns are raised to one frame.
    EXPECT_EQ(cooldown_frames(0, "t"), 1);
    EXPECT_EQ(cooldown_frames(-3, "t"), 1);
}

}  // namespace
