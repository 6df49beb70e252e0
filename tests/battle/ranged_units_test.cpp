#include <gtest/gtest.h>

#include <cmath>

#include "battle/projectiles/archer_arrow.h"
#include "battle/projectiles/mage_ball.h"
#include "battle/units/ranged/ranged_kinds.h"
#include "battle_harness.h"
#include "engine/core/time.h"
#include "engine/skeleton/skeleton_instance.h"

namespace {

using battle::archer_arrow;
using battle::unit;
using battle::UnitState;
using battle_test::BattleHarness;

unit* dummy(BattleHarness& h, double x, double y, const std::string& type = "swordsman") {
    unit* e = h.enemy(type, x, y);
    e->vision_radius = 0;
    e->max_hp = e->cur_hp = 1e6;
    return e;
}

// An ally that neither walks nor looks for anyone.
unit* standing_ally(BattleHarness& h, const std::string& type, double x, double y) {
    unit* a = h.ally(type, x, y);
    a->vision_radius = 0;
    a->max_move_speed = 0;
    a->max_hp = a->cur_hp = 1e6;
    return a;
}

battle::tower* garrison_tower(BattleHarness& h, double x, double vision_add) {
    auto* t = h.construction<battle::tower>(x, 400, {x - 60, 150, x + 60, 400});
    t->vision_add = vision_add;
    return t;
}

unit* garrison(BattleHarness& h, battle::tower* t, const std::string& type, double x, double y) {
    unit* u = battle::place_enemy_unit(h.world, h.state, h.enemy_entry(type, x, y), t->id());
    t->childs.push_back(u->id());
    return u;
}

TEST(RangedKinds, CreateUnitAndTheLevelLoaderMakeTheKindsByType) {
    BattleHarness h;
    EXPECT_NE(dynamic_cast<battle::archer*>(h.ally("archer", 1000, 340)), nullptr);
    EXPECT_NE(dynamic_cast<battle::scarecrow*>(h.ally("scarecrow", 1000, 340)), nullptr);
    EXPECT_NE(dynamic_cast<battle::sucubus*>(h.ally("sucubus", 1000, 340)), nullptr);
    EXPECT_NE(dynamic_cast<battle::mage*>(h.ally("mage", 1000, 340)), nullptr);
    EXPECT_NE(dynamic_cast<battle::archer*>(h.enemy("archer", 1000, 340)), nullptr);
    EXPECT_NE(dynamic_cast<battle::mage*>(h.enemy("mage", 1000, 340)), nullptr);
}

TEST(RangedKinds, SpreadShrinksWithTheKindLevelOrTheLevelPlayedAndStaysInRange) {
    struct Case {
        bool ally;
        int kind_level, cur_lvl, spread;
    };
    for (const Case& c :
         {Case{true, 0, 0, 40}, Case{true, 5, 30, 20}, Case{true, 10, 0, 0}, Case{true, 14, 0, 0},
          Case{true, -2, 0, 40}, Case{false, 3, 0, 40}, Case{false, 0, 24, 20}, Case{false, 0, 49, 0},
          Case{false, 0, 60, 0}, Case{false, 0, -5, 40}})
        EXPECT_EQ(battle::arrow_spread(c.ally, c.kind_level, c.cur_lvl), c.spread)
            << c.ally << " " << c.kind_level << " " << c.cur_lvl;
}

// A level-10 archer does not spread, so its arrow lands on the aim point: the enemy takes the
// archer's damage times its ratio for the enemy's type, credited to the archer kind. The archer
// fires standing where it acquired the target.
TEST(RangedArcher, ShootsAnArrowThatHitsOnArrivalWithTheUnitsDamageAndRatio) {
    BattleHarness h;
    unit* a = h.ally("archer", 1000, 340, 10);
    unit* e = dummy(h, 1500, 340, "mage");
    ASSERT_EQ(a->damage, 30);
    archer_arrow* arrow = nullptr;
    h.run_until([&] { return (arrow = h.world.first<archer_arrow>()) != nullptr; }, 200);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(a->action, UnitState::attack);
    EXPECT_EQ(a->x, 1000);
    EXPECT_EQ(a->anim_name(), "attack_1");
    EXPECT_DOUBLE_EQ(arrow->x1, 1000);
    EXPECT_DOUBLE_EQ(arrow->y1, 255);
    EXPECT_DOUBLE_EQ(arrow->x3, 1500);
    EXPECT_DOUBLE_EQ(arrow->y3, 290);
    EXPECT_EQ(arrow->depth, -10000);
    EXPECT_FALSE(a->target->slot >= 0);  // it holds no slot of its target
    EXPECT_EQ(e->attack_slots[0].free, 1);
    const engine::InstanceId id = arrow->id();
    const int flight = h.run_until([&] { return !h.world.exists(id); }, 40);
    EXPECT_LE(flight, 12);
    EXPECT_NEAR(e->max_hp - e->cur_hp, 30 * 1.2, 1e-6);
    EXPECT_DOUBLE_EQ(h.state.strct_unit_damage["archer"], 36);
}

TEST(RangedArcher, TargetDyingBeforeTheHitFrameFiresNoArrow) {
    BattleHarness h;
    unit* a = h.ally("archer", 1000, 340);
    unit* e = dummy(h, 1500, 340);
    h.run_until([&] { return a->anim_name() == "attack_1"; }, 100);
    ASSERT_EQ(a->anim_name(), "attack_1");
    e->user(0);
    h.run(60);
    EXPECT_EQ(h.world.count<archer_arrow>(), 0);
    EXPECT_EQ(a->action, UnitState::move_find_target);
}

// The count of 3 s makes it look afresh only between swings; a target beyond 1.2 times its sight is
// given up at once.
TEST(RangedArcher, GivesUpWhenItsCountRanOutBetweenSwingsOrTheTargetIsOutOfReach) {
    struct Case {
        const char* name;
        bool swinging;
        double target_x;
        bool gives_up;
    };
    for (const Case& c :
         {Case{"count out, idle", false, 1500, true}, Case{"count out, swinging", true, 1500, false},
          Case{"out of reach", true, 2100, true}}) {
        BattleHarness h;
        unit* a = h.ally("archer", 1000, 340);
        unit* e = dummy(h, 1500, 340);
        h.run_until([&] { return a->action == UnitState::attack && a->cur_cd > 0; }, 100);
        if (!c.swinging) h.run_until([&] { return a->anim_name() == "idle"; }, 200);
        ASSERT_EQ(a->anim_name() == "attack_1", c.swinging) << c.name;
        a->retarget_cnt = c.gives_up && std::string(c.name) != "out of reach" ? 0 : 100;
        e->x = e->start_x = c.target_x;
        h.run(1);
        EXPECT_EQ(a->action == UnitState::move_find_target, c.gives_up) << c.name;
        if (c.gives_up) {
            EXPECT_EQ(a->retarget_cnt, engine::frames(3)) << c.name;
        }
    }
}

// An ally archer, succubus or mage takes a standing wall under the point 200 px ahead as its target;
// a scarecrow walks on until the wall's box covers the point 100 px ahead, then spits at it.
TEST(RangedProbe, WallAheadBecomesTheTargetAtTheKindsReach) {
    for (const char* type : {"archer", "sucubus", "mage", "scarecrow"}) {
        BattleHarness h;
        auto* w = h.construction(1250, 400, {1170, 100, 1330, 480}, 1e6);
        unit* a = h.ally(type, 1000, 340);
        h.run(2);
        const bool scarecrow = std::string(type) == "scarecrow";
        EXPECT_EQ(a->action == UnitState::attack, !scarecrow) << type;
        h.run_until([&] { return a->action == UnitState::attack; }, 200);
        ASSERT_TRUE(a->target) << type;
        EXPECT_EQ(a->target->target, w->id()) << type;
        if (scarecrow) {
            EXPECT_NEAR(a->x + 100, 1170, a->max_move_speed) << type;
        }
    }
}

TEST(RangedScarecrow, SpitsFromItsMouthWithoutSpreadAndHurtsTheWall) {
    BattleHarness h;
    auto* w = h.construction(1250, 400, {1170, 100, 1330, 480}, 1e6);
    unit* s = h.ally("scarecrow", 1000, 340);
    archer_arrow* spit = nullptr;
    h.run_until([&] { return (spit = h.world.first<archer_arrow>()) != nullptr; }, 400);
    ASSERT_NE(spit, nullptr);
    EXPECT_EQ(spit->look, archer_arrow::Look::spittle);
    EXPECT_EQ(spit->image_index, 1);
    EXPECT_DOUBLE_EQ(spit->x1, s->x + 95);
    EXPECT_DOUBLE_EQ(spit->y1, s->y - 115);
    EXPECT_EQ(spit->rand_x, 0);
    EXPECT_EQ(spit->rand_y, 0);
    const engine::InstanceId id = spit->id();
    h.run_until([&] { return !h.world.exists(id); }, 40);
    EXPECT_NEAR(w->max_hp - w->cur_hp, s->damage * 0.8, 1e-6);
    EXPECT_DOUBLE_EQ(h.state.strct_unit_damage["scarecrow"], s->damage * 0.8);
}

// A standing mage does not see through a wall; one on a tower does.
TEST(RangedMage, OnTheGroundWallsHideTargetsOnATowerTheyDoNot) {
    for (bool mounted : {false, true}) {
        BattleHarness h;
        unit* ally = standing_ally(h, "swordsman", 1000, 340);
        h.construction(1300, 400, {1250, 100, 1350, 480});
        unit* m = nullptr;
        if (mounted)
            m = garrison(h, garrison_tower(h, 1600, 1), "mage", 1600, 250);
        else
            m = h.enemy("mage", 1600, 340);
        h.run(3);
        EXPECT_EQ(m->action == UnitState::attack, mounted) << mounted;
        if (mounted) {
            EXPECT_EQ(m->target->target, ally->id());
        }
    }
}

// An enemy mage's ball leaves 100 px ahead (to the left, its facing) and 60 up, an ally's 140 ahead
// and 70 up, and homes on the target.
TEST(RangedMage, BallLeavesAheadOfTheMageAndHitsItsTarget) {
    for (bool ally_side : {true, false}) {
        BattleHarness h;
        unit* m = ally_side ? h.ally("mage", 1000, 340) : h.enemy("mage", 1600, 340);
        unit* t = ally_side ? dummy(h, 1600, 340) : standing_ally(h, "swordsman", 1000, 340);
        battle::mage_ball* b = nullptr;
        h.run_until([&] { return (b = h.world.first<battle::mage_ball>()) != nullptr; }, 200);
        ASSERT_NE(b, nullptr) << ally_side;
        const double ahead = ally_side ? 140 : -100;
        EXPECT_NEAR(b->x, m->x + ahead, 15) << ally_side;  // it may have taken its first step
        EXPECT_NEAR(b->y, m->y - (ally_side ? 70 : 60), 15) << ally_side;
        const double hp = t->cur_hp;
        h.run_until([&] { return t->cur_hp < hp; }, 90);
        EXPECT_NEAR(hp - t->cur_hp, m->damage * m->damage_ratio.at("swordsman"), 1e-6) << ally_side;
    }
}

// Garrison archers shoot from their place with the tower's vision factor; when the tower falls
// they drop to the ground, see with factor 1 and give up a target now out of reach.
TEST(RangedGarrison, ArcherShootsFromTheTowerWithItsVisionAndLosesItWhenTheTowerFalls) {
    BattleHarness h;
    h.state.cur_lvl = 49;  // no spread
    auto* t = garrison_tower(h, 1700, 1.5);
    auto* g = static_cast<battle::ranged_unit*>(garrison(h, t, "archer", 1700, 200));
    EXPECT_EQ(g->death_xp, 0);
    unit* a = standing_ally(h, "swordsman", 600, 340);  // 1100 px away: beyond 900, within 1350
    EXPECT_DOUBLE_EQ(g->vision_factor(), 1.5);
    archer_arrow* arrow = nullptr;
    h.run_until([&] { return (arrow = h.world.first<archer_arrow>()) != nullptr; }, 200);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(g->x, 1700);
    EXPECT_EQ(g->y, 200);  // not pulled into the ground band
    EXPECT_DOUBLE_EQ(arrow->x1, 1700);
    EXPECT_DOUBLE_EQ(arrow->y1, 115);
    const engine::InstanceId id = arrow->id();
    h.run_until([&] { return !h.world.exists(id); }, 60);
    EXPECT_NEAR(a->max_hp - a->cur_hp, g->damage, 1e-6);

    t->user(0);
    EXPECT_EQ(g->parent, engine::none);
    EXPECT_EQ(g->y, 260);
    EXPECT_DOUBLE_EQ(g->vision_factor(), 1);
    h.run_until([&] { return g->anim_name() != "attack_1"; }, 100);
    h.run(2);
    EXPECT_EQ(g->action, UnitState::move_find_target);
    EXPECT_FALSE(g->target);
}

// A dying garrison unit leaves its tower's list; once a non-solid tower's list is empty, melee allies
// no longer find it. A ranged unit's death pays its experience once and frees its attackers.
TEST(RangedDeath, LeavesTheGarrisonPaysOnceAndPlaysDeathFromItsStart) {
    BattleHarness h;
    auto* t = garrison_tower(h, 1700, 1);
    unit* g = garrison(h, t, "archer", 1700, 200);
    unit* melee = h.ally("swordsman", 1300, 340);
    h.run(2);
    battle::SearchFlags melee_flags;
    melee_flags.unmounted_only = melee_flags.need_sight = melee_flags.need_free_slot = true;
    battle::refill_regions(h.state, h.world);
    EXPECT_EQ(battle::find_nearest_enemy(*melee, melee_flags), t);
    g->user(0);
    EXPECT_TRUE(t->childs.empty());
    battle::refill_regions(h.state, h.world);
    EXPECT_EQ(battle::find_nearest_enemy(*melee, melee_flags), nullptr);

    unit* e = h.enemy("archer", 2600, 340);
    unit* attacker = h.ally("swordsman", 2400, 340);
    h.run_until([&] { return e->attack_slots[0].occupant == attacker->id(); }, 50);
    ASSERT_TRUE(attacker->target);
    ASSERT_GT(e->death_xp, 0);
    const double xp = h.state.xp_pool;
    e->user(0);
    e->user(0);
    EXPECT_DOUBLE_EQ(h.state.xp_pool, xp + e->death_xp);
    EXPECT_FALSE(attacker->target);
    EXPECT_EQ(e->anim_name(), "death");
    EXPECT_EQ(e->anim_frame(), 0);
    EXPECT_DOUBLE_EQ(e->anim_speed(), e->base_img_speed);
}

// Nearer than its attack_dist (350) it plays attack_1, else attack_2; the hit is direct, its damage
// times the ratio, credited to the kind; its "target" bone stands on the point above the target,
// whichever way it faces.
TEST(RangedSucubus, ChoosesItsAttackByDistanceHitsDirectlyAndAimsItsBone) {
    struct Case {
        double dx;
        const char* anim;
    };
    for (const Case& c : {Case{200, "attack_1"}, Case{600, "attack_2"}, Case{-300, "attack_1"}}) {
        BattleHarness h;
        // A rig with an aim chain so the bone can be read back in the scene.
        const auto base = h.state.load_rig;
        h.state.load_rig = [base](std::string_view path, std::string_view name) {
            if (path.find("ally_sucubus") == std::string_view::npos) return base(path, name);
            nlohmann::json doc = battle_test::unit_rig_doc("sucubus", true);
            doc["bones"] = {{{"name", "root"}},
                            {{"name", "aim"}, {"parent", "root"}, {"x", 20}, {"y", -90}},
                            {{"name", "target"}, {"parent", "aim"}, {"x", 40}, {"y", 0}}};
            return engine::parse_skeleton_data(doc, std::string(path), ".");
        };
        unit* s = h.ally("sucubus", 1000, 340);
        unit* e = dummy(h, 1000 + c.dx, 300, "archer");
        h.run_until([&] { return s->anim_name().starts_with("attack"); }, 100);
        EXPECT_EQ(s->anim_name(), c.anim) << c.dx;
        const double hp = e->cur_hp;
        h.run_until([&] { return e->cur_hp < hp; }, 60);
        EXPECT_NEAR(hp - e->cur_hp, s->damage * 1.3, 1e-6) << c.dx;
        EXPECT_EQ(h.world.count<archer_arrow>() + h.world.count<battle::mage_ball>(), 0);
        EXPECT_DOUBLE_EQ(h.state.strct_unit_damage["sucubus"], s->damage * 1.3) << c.dx;
        const auto bone = s->skeleton->bone_scene(
            "target", engine::SkeletonPlacement{s->x, s->y, s->mirror_x, s->scale, 0});
        ASSERT_TRUE(bone);
        EXPECT_NEAR(bone->x, e->x, 1e-6) << c.dx;
        EXPECT_NEAR(bone->y, e->y - 100, 1e-6) << c.dx;
    }
}

}  // namespace
