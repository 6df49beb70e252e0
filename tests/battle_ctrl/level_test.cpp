/*
 * Checks how a level record becomes objects on the field. load_level_game builds walls, towers
 * with their garrisons and soldiers in the order of the record, and returns the counts together
 * with the boss's placement and kind. The records are put together by the small entry helpers of
 * the fixture, and the last test destroys what was built to see that experience reaches the shared
 * pool once for each enemy.
 */
#include <gtest/gtest.h>

#include "battle/level/load_level.h"
#include "battle/rules/unit_tables.h"
#include "tests/battle/battle_harness.h"
#include "tests/battle_ctrl/ctrl_fixture.h"

namespace {

using battle::construction;
using battle::tower;
using battle::unit;
using battle::wall;

class LevelTest : public ::testing::Test {
  protected:
    framework::placement_entry enemy(const std::string& type, double x, double y) {
        return h.enemy_entry(type, x, y);
    }
    framework::placement_entry wall_at(double x, double hp) {
        framework::placement_entry e;
        e.type = "wall";
        e.xx = x;
        e.yy = 340;
        e.lvl = 1;
        e.has_params = true;
        e.params.health_point = hp;
        return e;
    }
    // Starts from a wall entry, so position and health are set the same way, and then changes what
    // makes it a tower.
    framework::placement_entry tower_at(double x, double hp, int solid) {
        framework::placement_entry e = wall_at(x, hp);
        e.type = "tower";
        e.lvl = 2;
        e.params.is_solid = solid;
        e.params.vision_add = 1.5;
        return e;
    }
    framework::placement_entry boss_at(double x) {
        framework::placement_entry e;
        e.type = "boss";
        e.xx = x;
        e.yy = 340;
        return e;
    }
    battle_test::BattleHarness h;
};

TEST_F(LevelTest, BuildsTheRecordInOrderWithItsFieldsAndExperience) {
    framework::level_record level;
    level.units.push_back(wall_at(900, 1200));
    framework::placement_entry t = tower_at(1500, 1000, 0);
    // The empty middle slot must be passed over, which leaves two children and not three.
    t.childs = {enemy("archer", 1480, 200), std::nullopt, enemy("mage", 1520, 190)};
    level.units.push_back(t);
    level.units.push_back(enemy("swordsman", 2000, 300));
    level.units.push_back(boss_at(3000));
    level.units.push_back(tower_at(2500, 400, 1));
    ctrltest::LogLines lines;
    // A complete soldier entry with just its type changed, so the unknown type is the one reason
    // to skip it.
    framework::placement_entry dragon = enemy("swordsman", 2600, 300);
    dragon.type = "dragon";
    level.units.push_back(dragon);

    const auto build = battle::load_level_game(h.world, h.state, level, 0);
    EXPECT_EQ(build.walls, 1);
    EXPECT_EQ(build.towers, 2);
    // The two in the tower and the soldier outside make three. The boss is not among them: he is
    // handed back as a placement.
    EXPECT_EQ(build.units, 3);
    ASSERT_TRUE(build.boss);
    EXPECT_DOUBLE_EQ(build.boss->x, 3000);
    EXPECT_EQ(build.boss_kind, "sergant");
    EXPECT_TRUE(lines.any("unknown type skipped: dragon"));

    // Order of the record: wall, tower, its garrison, the soldier, the solid tower.
    auto* w = h.world.first<wall>();
    auto towers = h.world.each<tower>();
    ASSERT_TRUE(w);
    ASSERT_EQ(towers.size(), 2u);
    auto enemies = h.world.each<unit>();
    ASSERT_EQ(enemies.size(), 3u);
    EXPECT_LT(w->creation_order(), towers[0]->creation_order());
    EXPECT_LT(towers[0]->creation_order(), enemies[0]->creation_order());
    // The solid tower follows the soldier, although the boss stands between them in the record.
    EXPECT_LT(enemies[2]->creation_order(), towers[1]->creation_order());

    EXPECT_EQ(w->depth, -10);
    EXPECT_EQ(w->lvl, 1);
    EXPECT_DOUBLE_EQ(w->max_hp, 1200);
    EXPECT_NEAR(w->death_xp, 6.6031, 1e-4);
    EXPECT_NEAR(towers[0]->death_xp, 10.56496, 1e-5);
    EXPECT_DOUBLE_EQ(towers[0]->vision_add, 1.5);
    EXPECT_EQ(towers[1]->is_solid, 1);
    ASSERT_EQ(towers[0]->childs.size(), 2u);
    // Tower and garrison are linked both ways, by the ids in childs and by the unit's parent.
    EXPECT_EQ(towers[0]->childs[0], enemies[0]->id());
    EXPECT_EQ(enemies[0]->parent, towers[0]->id());
    EXPECT_EQ(enemies[1]->unit_type, "mage");
    EXPECT_DOUBLE_EQ(enemies[0]->death_xp, 0);  // garrisons pay nothing
    EXPECT_GT(enemies[2]->death_xp, 0);
    EXPECT_EQ(enemies[2]->parent, engine::none);
    EXPECT_EQ(enemies[2]->depth, -10001);  // takes its own depth once the cart has arrived
}

TEST_F(LevelTest, NoBossKindPastTheThirdTwentyLevels) {
    framework::level_record level;
    level.units.push_back(boss_at(3000));
    ctrltest::LogLines lines;
    // Level indexes count from 0, so the three groups of twenty cover 0 to 59 and 60 is the first
    // without a boss kind.
    const auto build = battle::load_level_game(h.world, h.state, level, 60);
    EXPECT_FALSE(build.boss);
    EXPECT_TRUE(lines.any("error boss type!!!"));
}

TEST_F(LevelTest, EveryDestroyedEnemyPaysItsExperienceOnce) {
    framework::level_record level;
    level.units.push_back(wall_at(900, 300));
    framework::placement_entry t = tower_at(1500, 200, 0);
    t.childs = {enemy("archer", 1480, 400)};
    level.units.push_back(t);
    level.units.push_back(enemy("swordsman", 2000, 300));
    battle::load_level_game(h.world, h.state, level, 0);
    auto* w = h.world.first<wall>();
    auto* tw = h.world.first<tower>();
    auto enemies = h.world.each<unit>();
    // Summed before the first hit, while the objects surely exist. The archer is left out because
    // a garrison pays nothing.
    const double expected = w->death_xp + tw->death_xp + enemies[1]->death_xp;

    // The first hit of 1000 is more than the wall's 300 health; the second hit and the destroy
    // event after it must add nothing.
    w->take_damage(1000);
    w->take_damage(1000);
    w->user(0);
    // The event brings the tower down whatever its health and sets the archer free, and its repeat
    // must not pay again.
    tw->user(0);
    tw->user(0);
    enemies[1]->take_damage(5000);
    enemies[1]->take_damage(5000);
    EXPECT_NEAR(h.state.xp_pool, expected, 1e-9);
    // The garrison dropped from y 400 lands held at 420 and fights on from there.
    EXPECT_EQ(enemies[0]->parent, engine::none);
    EXPECT_DOUBLE_EQ(enemies[0]->y, 420);
    EXPECT_TRUE(tw->childs.empty());
}

}  // namespace
