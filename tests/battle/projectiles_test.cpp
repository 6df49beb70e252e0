#include <gtest/gtest.h>

#include <cmath>

#include "battle/projectiles/archer_arrow.h"
#include "battle/projectiles/mage_ball.h"
#include "battle_harness.h"

namespace {

using battle::archer_arrow;
using battle::mage_ball;
using battle::Shot;
using battle::unit;
using battle_test::BattleHarness;

// An enemy that stands where it is put and does not fight back.
unit* dummy(BattleHarness& h, double x, double y, const std::string& type = "swordsman") {
    unit* e = h.enemy(type, x, y);
    e->vision_radius = 0;
    e->max_hp = e->cur_hp = 1e6;
    return e;
}

Shot shot_at(const battle::BattleTarget& t, double damage,
             const std::map<std::string, double, std::less<>>& ratio, bool is_ally, const std::string& kind) {
    return Shot{t.id(), t.kind, damage, ratio, is_ally ? 1 : 0, kind};
}

archer_arrow* launch(BattleHarness& h, double x, double y, Shot shot, double rand_x = 0, double rand_y = 0) {
    auto* a = h.world.create<archer_arrow>(x, y, -10000, h.state, std::move(shot));
    a->rand_x = rand_x;
    a->rand_y = rand_y;
    a->user(0);
    return a;
}

// Frames until the instance is gone, at most limit.
template <class T>
int frames_until_gone(BattleHarness& h, engine::InstanceId id, int limit) {
    int f = 0;
    while (h.world.get<T>(id) && f < limit) {
        h.run(1);
        ++f;
    }
    return f;
}

TEST(ArcherArrow, LaunchSetsTheCurveAndAZeroDistanceOrAMissingTargetRemovesIt) {
    BattleHarness h;
    unit* e = dummy(h, 1500, 340);
    const auto& ratio = h.ally_config.at("archer").damage_ratio;
    archer_arrow* a = launch(h, 1000, 255, shot_at(*e, 10, ratio, true, "archer"), 7, -4);
    ASSERT_TRUE(a->inited);
    EXPECT_DOUBLE_EQ(a->x3, 1507);
    EXPECT_DOUBLE_EQ(a->y3, 286);
    // dx = 500, dy = |255 - 290| = 35: halfway across, 0.3 px per px of distance above the end.
    EXPECT_DOUBLE_EQ(a->x2, 1250);
    EXPECT_DOUBLE_EQ(a->y2, 286 - 0.3 * 535);
    EXPECT_DOUBLE_EQ(a->inc, 50.0 / 535);
    EXPECT_DOUBLE_EQ(a->image_xscale, 0.7);
    EXPECT_EQ(a->image_index, 1);  // an ally's shot
    EXPECT_GT(a->image_angle, 0);  // it leaves rising toward the control point

    const engine::InstanceId on_aim = launch(h, 1500, 290, shot_at(*e, 10, ratio, true, "archer"))->id();
    Shot lost = shot_at(*e, 10, ratio, true, "archer");
    lost.target = engine::none;
    const engine::InstanceId untargeted = launch(h, 1000, 255, lost)->id();
    EXPECT_FALSE(h.world.exists(on_aim));
    EXPECT_FALSE(h.world.exists(untargeted));
}

TEST(ArcherArrow, UpwardShotFliesPastItsEndSticksBelowItsStartFadesAndHitsNothing) {
    BattleHarness h;
    // Enemy arrows never hit constructions, so a wall is a target it cannot hit.
    auto* w = h.construction(1300, 200, {1250, 0, 1350, 200});
    const auto& ratio = h.enemy_config.at("archer").damage_ratio;
    archer_arrow* a = launch(h, 1000, 400, shot_at(*w, 10, ratio, false, "archer"));
    ASSERT_LT(a->y3, a->y1);  // the end lies above the start
    const engine::InstanceId id = a->id();
    double max_t = 0;
    int flight = 0;
    while (!a->destroyed && flight < 200) {
        h.run(1);
        ++flight;
        if (!a->destroyed) max_t = a->t;
    }
    ASSERT_TRUE(a->destroyed);
    EXPECT_GT(max_t, 1);
    EXPECT_GT(a->y, a->y1);
    EXPECT_EQ(a->depth, -100);
    EXPECT_EQ(a->image_index, 0);
    const double x = a->x, y = a->y;
    h.run(10);
    EXPECT_EQ(a->x, x);
    EXPECT_EQ(a->y, y);
    EXPECT_NEAR(a->image_alpha, 0.8, 1e-9);
    EXPECT_EQ(frames_until_gone<archer_arrow>(h, id, 100), 40);
    EXPECT_EQ(w->cur_hp, w->max_hp);
}

// The first opposing unit within 30 px of the arrow takes the hit that was meant for a wall, also
// while the camera pans to the boss; with nobody in the way the wall takes it within 100 px of its
// origin, credited to the shooter's kind.
TEST(ArcherArrow, AUnitInTheWayTakesTheHitInsteadOfTheWall) {
    struct Case {
        bool blocked;
        bool boss_pan;
    };
    for (const Case& c : {Case{true, false}, Case{true, true}, Case{false, false}}) {
        BattleHarness h;
        auto* w = h.construction(1600, 400, {1550, 100, 1650, 480});
        // From (1000, 400) to (1600, 350) the arrow passes x = 1300 at y = 265.
        unit* blocker = c.blocked ? dummy(h, 1300, 315, "mage") : nullptr;
        h.state.boss_camera_move = c.boss_pan ? 1 : 0;
        h.run(1);
        const auto& ratio = h.ally_config.at("archer").damage_ratio;
        const engine::InstanceId id = launch(h, 1000, 400, shot_at(*w, 10, ratio, true, "archer"))->id();
        frames_until_gone<archer_arrow>(h, id, 40);
        ASSERT_FALSE(h.world.exists(id)) << c.blocked << c.boss_pan;
        if (c.blocked) {
            EXPECT_DOUBLE_EQ(blocker->max_hp - blocker->cur_hp, 10 * 1.2) << c.boss_pan;
            EXPECT_EQ(w->cur_hp, w->max_hp) << c.boss_pan;
            EXPECT_DOUBLE_EQ(h.state.strct_unit_damage["archer"], 12) << c.boss_pan;
        } else {
            EXPECT_DOUBLE_EQ(w->max_hp - w->cur_hp, 10 * 0.3);
            EXPECT_DOUBLE_EQ(h.state.strct_unit_damage["archer"], 3);
        }
    }
}

TEST(ArcherArrow, ArrowAtADeadTargetFliesOnHitsNothingAndSticks) {
    BattleHarness h;
    unit* e = dummy(h, 1500, 340);
    h.run(1);
    const auto& ratio = h.ally_config.at("archer").damage_ratio;
    archer_arrow* a = launch(h, 1000, 255, shot_at(*e, 10, ratio, true, "archer"));
    h.run(3);
    e->user(0);
    while (!a->destroyed && a->t < 5) h.run(1);
    EXPECT_TRUE(a->destroyed);
    EXPECT_GT(a->x, 1500);  // past the fallen target
    EXPECT_EQ(h.state.strct_unit_damage["archer"], 0);
}

TEST(ArcherArrow, EnemyArrowHitsTheCommanderWithTheCommandersRatioAndPassesWalls) {
    BattleHarness h;
    h.commander->x = 1000;
    h.commander->y = 340;
    auto* w = h.construction(1300, 340, {1250, 100, 1350, 480});
    const auto& ratio = h.enemy_config.at("archer").damage_ratio;
    ASSERT_EQ(ratio.at("skeleton"), 0.8);
    const engine::InstanceId id =
        launch(h, 1600, 255, shot_at(*h.commander, 10, ratio, false, "archer"))->id();
    frames_until_gone<archer_arrow>(h, id, 40);
    EXPECT_DOUBLE_EQ(h.commander->max_hp - h.commander->cur_hp, 8);
    EXPECT_EQ(w->cur_hp, w->max_hp);
    EXPECT_EQ(h.state.strct_unit_damage.count("archer"), 0u);  // enemies earn no credit
}

TEST(MageBall, StepsFifteenPxTowardThePointAboveItsTargetAndHomesOnAMovedTarget) {
    BattleHarness h;
    unit* e = dummy(h, 1600, 340);
    const auto& ratio = h.ally_config.at("mage").damage_ratio;
    auto* b = h.world.create<mage_ball>(1000, 270, -10000, h.state, shot_at(*e, 28, ratio, true, "mage"));
    h.run(1);
    // Aim (1600, 240): ax = 600, ay = 30.
    EXPECT_NEAR(b->x, 1000 + 15.0 * 600 / 630, 1e-9);
    EXPECT_NEAR(b->y, 270 - 15.0 * 30 / 630, 1e-9);
    EXPECT_NEAR(b->image_angle, std::atan2(30.0, 600.0) * 180 / 3.141592653589793, 1e-6);
    // The target moves behind and below the ball; the ball turns round to it.
    e->x = e->start_x = 1200;
    e->y = e->start_y = 420;
    const engine::InstanceId id = b->id();
    int f = 0;
    while (!b->blowing && f < 80) {
        h.run(1);
        ++f;
    }
    ASSERT_TRUE(b->blowing);
    EXPECT_LE(std::hypot(b->x - 1200, b->y - 320), 30);
    EXPECT_DOUBLE_EQ(e->max_hp - e->cur_hp, 28);
    EXPECT_DOUBLE_EQ(h.state.strct_unit_damage["mage"], 28);
    // Removed when its 20-frame burst ends; the first burst frame played in the frame of the hit.
    EXPECT_EQ(frames_until_gone<mage_ball>(h, id, 40), 19);
}

TEST(MageBall, BurstsHarmlesslyAfterNinetyFramesAndVanishesWithItsTarget) {
    BattleHarness h;
    unit* far = dummy(h, 4000, 340);
    const auto& ratio = h.enemy_config.at("mage").damage_ratio;
    auto* b = h.world.create<mage_ball>(1000, 280, -10000, h.state, shot_at(*far, 20, ratio, false, "mage"));
    h.run(90);
    EXPECT_FALSE(b->blowing);
    h.run(1);
    EXPECT_TRUE(b->blowing);
    EXPECT_EQ(far->cur_hp, far->max_hp);

    unit* near = dummy(h, 2000, 340);
    auto* c = h.world.create<mage_ball>(1000, 280, -10000, h.state, shot_at(*near, 20, ratio, false, "mage"));
    h.run(2);
    h.world.destroy(near);
    const engine::InstanceId id = c->id();
    h.run(1);
    EXPECT_FALSE(h.world.exists(id));
}

}  // namespace
