/*
 * Puts the mud, the rider, the catapult and the demon into small hand-built battles and checks
 * their healing, targeting, strikes and deaths through the health that changes. The demon links
 * the others: a dying rider leaves one and a catapult throws them, while the Demon tests create it
 * directly. user(0) starts a unit's death but a demon's throw, so a thrown demon needs its target
 * set before the call.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "battle/units/special/demon.h"
#include "battle/units/special/special_kinds.h"
#include "battle_harness.h"
#include "engine/skeleton/skeleton_instance.h"

namespace {

using battle::demon;
using battle::unit;
using battle::UnitState;
using battle_test::BattleHarness;

// Zero vision keeps the enemy from finding a target of its own. Setting cur_hp along with max_hp
// gives the 1e6 baseline that the tests compare with.
unit* dummy(BattleHarness& h, double x, double y) {
    unit* e = h.enemy("swordsman", x, y);
    e->vision_radius = 0;
    e->max_hp = e->cur_hp = 1e6;
    return e;
}

TEST(SpecialKinds, CreateUnitMakesTheKindsByType) {
    BattleHarness h;
    EXPECT_NE(dynamic_cast<battle::mud*>(h.ally("mud", 1000, 340)), nullptr);
    EXPECT_NE(dynamic_cast<battle::rider*>(h.ally("rider", 1000, 340)), nullptr);
    EXPECT_NE(dynamic_cast<battle::catapult*>(h.ally("catapult", 1000, 340)), nullptr);
}

// A mud rig with the heal track the art gives it.
void give_heal_rig(BattleHarness& h) {
    // The requested path only names the parsed data: whichever unit asks, it gets this mud rig,
    // the dummy swordsman included. Install the loader before placing the mud, or its rig lacks
    // the heal tracks.
    h.state.load_rig = [](std::string_view path, std::string_view) {
        nlohmann::json doc = battle_test::unit_rig_doc("mud", true);
        doc["animations"]["heal"] = {{"frames", 60}};
        doc["animations"]["heal_static"] = {{"frames", 20}};
        return engine::parse_skeleton_data(doc, std::string(path), ".");
    };
}

TEST(Mud, HealsAQuarterPerCycleWhileSearchingUntilFullAndShrinksWithHealth) {
    BattleHarness h;
    give_heal_rig(h);
    unit* m = h.ally("mud", 1000, 340);
    m->action = UnitState::move_find_target;
    m->cur_hp = m->max_hp / 2;
    h.run(1);
    // Scale runs from 0.7 at no health to 1.0 at full, so half health gives 0.7 + 0.15 = 0.85.
    EXPECT_NEAR(m->scale, 0.7 + 0.3 * 0.5, 1e-9);
    EXPECT_EQ(m->skeleton->animation_name(1), "heal");
    // run_until stops at the first rise in health, so the exact 0.75 shows that one cycle adds a
    // quarter of max_hp in a single step.
    h.run_until([&] { return m->cur_hp > m->max_hp / 2; }, 120);
    EXPECT_DOUBLE_EQ(m->cur_hp, m->max_hp * 0.75);
    h.run_until([&] { return m->cur_hp >= m->max_hp; }, 120);
    EXPECT_DOUBLE_EQ(m->cur_hp, m->max_hp);
    h.run(1);
    EXPECT_EQ(m->skeleton->animation_name(1), "heal_static");
    EXPECT_NEAR(m->scale, 1.0, 1e-9);
}

TEST(Mud, DoesNotHealWhileFighting) {
    BattleHarness h;
    give_heal_rig(h);
    unit* m = h.ally("mud", 1000, 340);
    m->action = UnitState::move_find_target;
    m->cur_hp = m->max_hp / 2;
    h.run(1);
    dummy(h, 1100, 340);
    const double before = m->cur_hp;
    h.run(120);
    EXPECT_NE(m->action, UnitState::move_find_target);
    EXPECT_LE(m->cur_hp, before);
}

TEST(Mud, ClaimsAWallCloseAheadAndAttacksFromWhereItStands) {
    BattleHarness h;
    unit* m = h.ally("mud", 1000, 340);
    m->action = UnitState::move_find_target;
    auto* w = h.construction<battle::wall>(1080, 400, {1070, 100, 1090, 470}, 1e6);
    h.run(2);
    ASSERT_TRUE(m->target.has_value());
    EXPECT_EQ(m->target->target, w->id());
    const engine::PointD p = m->standing_point();
    EXPECT_NEAR(p.x, m->x, 1e-9);
    EXPECT_NEAR(p.y, m->y, 1e-9);
}

struct RiderScene {
    BattleHarness h;
    unit* r = nullptr;
    unit* target = nullptr;
    // Target and attack state are filled in by hand so that make_attack can be called without a
    // search or a walk. The mirror values fix the facing, on which the 1.5 factor for a hit from
    // behind depends.
    explicit RiderScene(double target_x = 1100) {
        r = h.ally("rider", 1000, 340);
        r->mirror_x = 1;
        target = dummy(h, target_x, 340);
        target->mirror_x = -1;
        r->target = battle::slot_target{0, 0, target->id(), -1};
        r->action = UnitState::attack;
    }
};

TEST(Rider, StrikesEveryEnemyInItsCircleButSparesTowerMountedAndWalledOff) {
    RiderScene s;
    auto& h = s.h;
    // The circle's right edge is at 1000 + 2 * 175 = 1350, so near is inside and far is 250 px
    // beyond it.
    unit* near = dummy(h, 1250, 300);
    near->mirror_x = -1;
    unit* far = dummy(h, 1600, 340);
    auto* tw = h.construction<battle::tower>(1200, 400, {1150, 150, 1250, 400});
    unit* mounted = battle::place_enemy_unit(h.world, h.state, h.enemy_entry("archer", 1200, 250), tw->id());
    tw->childs.push_back(mounted->id());
    h.run(1);  // the regions pick the tower up
    const double tower_hp = tw->cur_hp;
    const double hp = 1e6;
    const double mounted_hp = mounted->cur_hp;
    s.r->make_attack();
    const double expected = s.r->damage * s.r->damage_ratio_for("swordsman") * 1.5;
    EXPECT_DOUBLE_EQ(s.target->cur_hp, hp - expected);
    EXPECT_DOUBLE_EQ(near->cur_hp, hp - expected);
    EXPECT_DOUBLE_EQ(far->cur_hp, hp);
    EXPECT_DOUBLE_EQ(mounted->cur_hp, mounted_hp);
    EXPECT_DOUBLE_EQ(tw->cur_hp, tower_hp - s.r->damage * s.r->damage_ratio_for("tower"));
    // Both units count with their 1.5-fold hits, while the tower enters the total with the plain
    // damage.
    EXPECT_DOUBLE_EQ(h.state.strct_unit_damage["rider"], 2 * expected + s.r->damage);
}

TEST(Rider, UnitsBehindAWallAreSparedAndATargetOutOfReachTakesNothing) {
    RiderScene s(1100);
    auto& h = s.h;
    h.construction<battle::wall>(1150, 400, {1140, 100, 1160, 470}, 1e6);
    h.run(1);  // the regions pick the wall up
    unit* behind = dummy(h, 1250, 340);
    // The frame above let the rider act on its own, so its target is set afresh before the strike.
    s.r->target.reset();
    s.r->target = battle::slot_target{0, 0, s.target->id(), -1};
    s.r->make_attack();
    EXPECT_DOUBLE_EQ(behind->cur_hp, 1e6);

    // A scene of its own starts the damage total at zero. At 1400 the unit is 50 px past the
    // circle's edge, and being the rider's target isn't enough to get it hurt.
    RiderScene out(1100);
    out.target->x = 1400;
    out.r->make_attack();
    EXPECT_DOUBLE_EQ(out.target->cur_hp, 1e6);
    EXPECT_DOUBLE_EQ(out.h.state.strct_unit_damage["rider"], 0);
}

// A stand-in for the enemy's art whose pose box spans x +-half_w and 130 px above the feet.
void give_pose_box(unit& u, double half_w) {
    nlohmann::json doc = battle_test::unit_rig_doc(u.unit_type, false);
    doc["slots"] = {{{"name", "box"}, {"bone", "root"}, {"attachment", "box"}}};
    // Vertices are x, y pairs with y growing downwards, so -130 is the top of the box and 0 the
    // feet.
    const nlohmann::json box = {{"type", "boundingbox"},
                                {"vertices", {-half_w, -130, half_w, -130, half_w, 0, -half_w, 0}}};
    doc["skins"]["default"]["box"]["box"] = box;
    // The pose is applied here because the rider's test strikes without running a frame first.
    u.skeleton = std::make_unique<engine::SkeletonInstance>(engine::parse_skeleton_data(doc, "box", "."));
    u.skeleton->apply_pose();
}

// The rider's strike and the demon's blast meet what the pose's box meets: a wide pose reaches into
// the circle from beyond the edge, a slim one just past the edge stays out.
struct PoseBoxCase {
    const char* name;
    double past_edge;  // the unit's x beyond the circle's right edge
    double half_w;
    bool hit;
};
// For the rider the edge is at 1350: the wide unit at 1410 reaches back to 1310 and is hit, the
// slim one at 1370 only to 1365 and is missed. The demon's edge at 1500 gives 1460 and 1515.
constexpr PoseBoxCase kPoseBoxCases[] = {
    {"wide, 60 px past the edge", 60, 100, true},
    {"slim, 20 px past the edge", 20, 5, false},
};

TEST(Rider, StrikeMeetsThePoseBoxOfEachUnit) {
    for (const auto& k : kPoseBoxCases) {
        RiderScene s;
        unit* u = dummy(s.h, 1000 + 2 * 175 + k.past_edge, 340);
        give_pose_box(*u, k.half_w);
        s.r->make_attack();
        EXPECT_EQ(u->cur_hp < 1e6, k.hit) << k.name;
    }
}

TEST(Demon, BlastMeetsThePoseBoxOfEachUnit) {
    for (const auto& k : kPoseBoxCases) {
        BattleHarness h;
        unit* aim = dummy(h, 1300, 340);
        unit* u = dummy(h, 1300 + 200 + k.past_edge, 340);
        give_pose_box(*u, k.half_w);
        auto* d = h.world.create<demon>(1000, 340, -10000, h.state);
        d->target = aim->id();
        d->damage = 100;
        d->user(0);
        h.run_until([&] { return aim->cur_hp < 1e6; }, 200);
        // The dummy aimed at must have been hit; without a blast, the other unit staying unhurt
        // would prove nothing.
        ASSERT_LT(aim->cur_hp, 1e6) << k.name;
        EXPECT_EQ(u->cur_hp < 1e6, k.hit) << k.name;
    }
}

TEST(Rider, DeathLeavesAWalkingDemonAtItsPlaceThatDeals50) {
    BattleHarness h;
    unit* r = h.ally("rider", 1000, 340);
    r->action = UnitState::move_find_target;
    // 5000 is far from the 40 to 60 hp expected below, which shows that the demon left by a death
    // doesn't take its damage from the rider.
    r->damage = 5000;
    r->user(0);
    h.run_until([&] { return h.world.count<demon>() > 0; }, 200);
    ASSERT_EQ(h.world.count<demon>(), 1);
    EXPECT_EQ(h.world.count<battle::rider>(), 0);
    demon* d = h.world.first<demon>();
    EXPECT_EQ(d->catapulted, 0);
    EXPECT_NEAR(d->x, 1000, 20);
    unit* e = dummy(h, 1400, 340);
    h.run_until([&] { return e->cur_hp < 1e6; }, 600);
    EXPECT_GE(1e6 - e->cur_hp, 40);
    EXPECT_LE(1e6 - e->cur_hp, 60);
    EXPECT_NEAR(h.state.strct_unit_damage["rider"], 1e6 - e->cur_hp, 1e-6);
    h.run_until([&] { return h.world.count<demon>() == 0; }, 120);
    EXPECT_EQ(h.world.count<demon>(), 0);
}

TEST(Catapult, WaitsAtAWallAndStillThrowsDemonsThatHitATowerMountedTarget) {
    BattleHarness h;
    unit* c = h.ally("catapult", 1000, 340);
    h.construction<battle::wall>(1200, 400, {1190, 100, 1210, 470}, 1e6);
    auto* tw = h.construction<battle::tower>(1600, 400, {1550, 150, 1650, 400}, 1e6);
    unit* mounted = battle::place_enemy_unit(h.world, h.state, h.enemy_entry("archer", 1600, 250), tw->id());
    tw->childs.push_back(mounted->id());
    mounted->max_hp = mounted->cur_hp = 1e6;
    mounted->vision_radius = 0;
    h.run(30);
    EXPECT_NEAR(c->x, 1000, 1);  // the wall stops it at once
    EXPECT_EQ(c->action, UnitState::attack);
    h.run_until([&] { return h.world.count<demon>() > 0; }, 300);
    ASSERT_EQ(h.world.count<demon>(), 1);
    demon* d = h.world.first<demon>();
    EXPECT_EQ(d->catapulted, 1);
    EXPECT_DOUBLE_EQ(d->damage, c->damage);
    EXPECT_DOUBLE_EQ(d->image_xscale, 1.4);
    h.run_until([&] { return mounted->cur_hp < 1e6; }, 300);
    // The hit varies by a random factor from 0.8 to 1.2; the 1e-6 absorbs rounding when
    // subtracting from 1e6.
    EXPECT_GE(1e6 - mounted->cur_hp, 0.8 * c->damage - 1e-6);
    EXPECT_LE(1e6 - mounted->cur_hp, 1.2 * c->damage + 1e-6);
    EXPECT_GT(h.state.strct_unit_damage["catapult"], 0);
}

TEST(Catapult, GivesUpATargetWithin160Px) {
    BattleHarness h;
    unit* c = h.ally("catapult", 1000, 340);
    unit* e = dummy(h, 1300, 340);
    h.run(2);
    ASSERT_EQ(c->action, UnitState::attack);
    // This moves the dummy from 300 to 100 px away, inside the 160 px limit. The catapult may take
    // a while to let go, hence the wait.
    e->x = 1100;
    h.run_until([&] { return c->action != UnitState::attack; }, 300);
    EXPECT_EQ(c->action, UnitState::move_find_target);
    EXPECT_FALSE(c->target.has_value());
}

TEST(Demon, ThrownAtAVanishedTargetIsRemovedSafely) {
    BattleHarness h;
    auto* d = h.world.create<demon>(1000, 100, -10000, h.state);
    // No object has this id. user(0) marks the demon removed at once, and the world drops it in
    // the frames after.
    d->target = 424242;
    d->user(0);
    EXPECT_EQ(d->removed, 1);
    h.run(2);
    EXPECT_EQ(h.world.count<demon>(), 0);
}

TEST(Demon, ThrownAtATargetAboveItsStartStillBlastsOnArrival) {
    BattleHarness h;
    // Start and feet share y 300, so the throw has no drop to the target's feet, yet the blast
    // must come with the demon at the target's x.
    unit* e = dummy(h, 1300, 300);
    auto* d = h.world.create<demon>(1000, 300, -10000, h.state);
    d->target = e->id();
    d->damage = 100;
    d->user(0);
    h.run_until([&] { return e->cur_hp < 1e6; }, 200);
    EXPECT_GE(1e6 - e->cur_hp, 80 - 1e-6);
    EXPECT_NEAR(d->x, 1300, 1e-6);
}

}  // namespace
