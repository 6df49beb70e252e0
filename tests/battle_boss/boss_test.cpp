/*
 * Checks the boss, his palisade and his three kinds of shot in a small world stepped by hand, with
 * no real controller. A boss attacks while something is in reach, and his shot appears at the hit
 * frame of the attack animation, so the made-up rigs below set much of the timing. Shots then fly,
 * hit or burst by their own steps. When the palisade falls it stops the attacks, sets the boss
 * running and messages the controller, whose place is taken by a probe that records what it is
 * sent.
 */
#include "battle/boss/boss.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "battle/boss/boss_palisade.h"
#include "battle/boss/boss_shots.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/skeleton/skeleton_instance.h"
#include "tests/battle/battle_harness.h"
#include "tests/battle/commander_fixture.h"

namespace {

using battle::boss;

// Builds the least skeleton document these tests need: one root bone, and animations that hold
// nothing but their length in frames.
nlohmann::json rig_doc(std::vector<std::pair<const char*, int>> anims) {
    // Starting from an object keeps "animations" an object even when the list is empty; a default
    // json value would stay null.
    nlohmann::json a = nlohmann::json::object();
    for (auto [name, frames] : anims) a[name] = {{"frames", frames}};
    return {{"bones", {{{"name", "root"}}}}, {"animations", a}};
}

// The boss art's animation names and lengths; everything else as the harness makes it.
class BossTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The harness's own loader is copied before it is replaced, so paths that match no boss
        // art still reach it. Calling h.state.load_rig inside the lambda would call the lambda
        // itself.
        auto units = h.state.load_rig;
        h.state.load_rig = [this, units](std::string_view path, std::string_view name) {
            const std::string p(path);
            if (p.find("enemy_sergant") != std::string::npos ||
                p.find("enemy_leiutenant") != std::string::npos ||
                p.find("enemy_nobleman") != std::string::npos)
                return rig(p, {{"idle", 40}, {"attack_1", 35}, {"run", 24}});
            // Tests below step just past these lengths: 31 steps outlast "action_1" and 41 outlast
            // "action_2". Changing a length here means changing those counts too.
            if (p.find("boss_palisade") != std::string::npos)
                return rig(p, {{"idle_1", 30}, {"action_1", 30}, {"idle_2", 30}, {"action_2", 40}});
            if (p.find("commander_1_arrow") != std::string::npos)
                return rig(p, {{"action", 30}, {"idle", 60}});
            if (p.find("com_2") != std::string::npos) return rig(p, {{"shot", 30}, {"action", 30}});
            if (p.find("commander_3_bomb") != std::string::npos) return rig(p, {{"bomb", 30}, {"blow", 30}});
            return units(path, name);
        };
        h.state.mg_cam_beg = 0;
        h.state.mg_cam_end = 1024;
        h.state.controller = probe->id();
        h.commander->x = -50000;  // out of every reach unless a test brings him
    }

    std::shared_ptr<const engine::SkeletonData> rig(const std::string& path,
                                                    std::vector<std::pair<const char*, int>> anims) {
        return engine::parse_skeleton_data(rig_doc(std::move(anims)), path, ".");
    }

    // Gives null when the level has no boss kind. The palisade is made along with the boss and is
    // reached through the id he holds.
    boss* make_boss(int cur_lvl, double x = 3000, double y = 340) {
        return battle::create_boss(h.world, h.state, x, y, cur_lvl);
    }
    battle::boss_palisade* palisade_of(const boss& b) {
        return h.world.get<battle::boss_palisade>(b.palisade);
    }

    // Must stay above probe, whose initializer already creates an object in h.world.
    battle_test::BattleHarness h;
    battle_test::ControllerProbe* probe = h.world.create<battle_test::ControllerProbe>(0, 0, 0);
};

TEST_F(BossTest, KindDamageAndPalisadeFollowTheLevel) {
    struct Row {
        int cur_lvl;
        const char* kind;
        double damage;
        double palisade_hp;
        int hit_frame;
    };
    // The expected numbers fit a base times the square root of cur_lvl + 1. Palisade hp has base
    // 450: at level 19, 450 * sqrt(20) = 2012.46. Damage has base 10, 40 or 70 by kind: at level
    // 20, 40 * sqrt(21) = 183.303. Levels 19 and 20 stand on either side of the change from the
    // first kind to the second.
    for (const Row& r :
         {Row{0, "sergant", 10, 450, 20}, Row{19, "sergant", 44.7214, 2012.46, 20},
          Row{20, "leiutenant", 183.303, 2062.16, 25}, Row{40, "nobleman", 448.219, 2881.41, 20}}) {
        SCOPED_TRACE(r.cur_lvl);
        boss* b = make_boss(r.cur_lvl);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->type, r.kind);
        EXPECT_NEAR(b->damage, r.damage, 1e-3);
        EXPECT_EQ(b->attack_cd, 5 * engine::kFps);
        EXPECT_EQ(b->move_speed, 10);
        EXPECT_EQ(b->depth, -340);
        EXPECT_EQ(b->anim_name(), "idle");
        EXPECT_EQ(battle::get_boss_attack_frame(b->type), r.hit_frame);
        const battle::boss_palisade* p = palisade_of(*b);
        ASSERT_NE(p, nullptr);
        EXPECT_NEAR(p->max_hp, r.palisade_hp, 1e-2);
        EXPECT_EQ(p->cur_hp, p->max_hp);
        EXPECT_EQ(p->x, b->x - 250);
        EXPECT_EQ(p->y, 310);
        EXPECT_EQ(p->depth, -10);
        EXPECT_EQ(p->unit_type, "wall");
        EXPECT_EQ(p->death_xp, 0);
        h.world.destroy(b);
        h.world.destroy(b->palisade);
    }
    EXPECT_EQ(battle::get_boss_attack_frame("tower"), 0);
    std::vector<std::string> lines;
    auto old = engine::set_log_sink([&](engine::LogLevel, std::string_view m) { lines.emplace_back(m); });
    EXPECT_EQ(make_boss(60), nullptr);
    // The old sink goes back before the next ASSERT, because a failed ASSERT returns from the test
    // and would leave a sink holding a reference to the dead local lines.
    engine::set_log_sink(old);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "error boss type!!!");
}

TEST_F(BossTest, ReachIsAThousandPixelsEitherSideAndCountsTheDeadCommander) {
    boss* b = make_boss(0);
    battle::unit* u = h.ally("swordsman", b->x - 1000, 340);
    EXPECT_TRUE(b->something_in_reach()) << "exactly 1000 px is in reach";
    u->x = b->x - 1000.5;
    EXPECT_FALSE(b->something_in_reach());
    u->x = b->x + 1000;
    EXPECT_TRUE(b->something_in_reach());
    u->destroyed = 1;
    EXPECT_FALSE(b->something_in_reach()) << "a dead unit is not";
    // The destroyed unit is still out of the count, so only the commander can make this true.
    h.commander->x = b->x - 1000;
    h.commander->destroyed = 1;
    EXPECT_TRUE(b->something_in_reach()) << "the commander counts alive or dead";
}

// The first attack in the first step with something in reach, then one every 5 s; the shot comes
// at the hit frame of "attack_1".
TEST_F(BossTest, AttacksEveryFiveSecondsWhileSomethingIsInReach) {
    boss* b = make_boss(0);
    h.commander->x = b->x - 500;
    h.commander->max_hp = h.commander->cur_hp = 1e9;
    h.commander->destroyed = 1;  // dead: the attacks go on
    std::vector<std::int64_t> starts;
    std::vector<std::int64_t> rains;
    std::string was = b->anim_name();
    int arrows = 0;
    // 630 steps cover attacks starting at 0, 300 and 600, and leave the third one 30 steps to get
    // past its hit frame at 20.
    for (int f = 0; f < 2 * 300 + 30; ++f) {
        h.run(1);
        if (b->anim_name() == "attack_1" && was != "attack_1") starts.push_back(f);
        was = b->anim_name();
        const int now = h.world.count<battle::sergant_arrow>();
        // Only a rise in the count marks a new rain, since arrows also vanish after landing. The
        // earlier rain is gone long before the next one 300 steps later, so the rise is the full
        // 40.
        if (now > arrows) {
            rains.push_back(f);
            EXPECT_EQ(now - arrows, 40);
        }
        arrows = now;
    }
    EXPECT_EQ(starts, (std::vector<std::int64_t>{0, 300, 600}));
    ASSERT_EQ(rains.size(), 3u);
    EXPECT_EQ(rains[1] - rains[0], 300);
    EXPECT_GT(rains[0], 15);
    EXPECT_LT(rains[0], 25);
}

TEST_F(BossTest, SergantRainFallsLeftOfTheBossAndFades) {
    boss* b = make_boss(0);
    h.commander->x = b->x - 1000;
    h.commander->y = 5000;  // in reach, but never under an arrow
    h.run(22);
    std::vector<battle::sergant_arrow*> arrows = h.world.each<battle::sergant_arrow>();
    ASSERT_EQ(arrows.size(), 40u);
    const double fly = 360 - (0 - 100);
    // The fall is 360 + 100 = 460 px, and 460 * tan(20 degrees) is about 167.4, which puts xx
    // about 32.6 px left of the boss.
    const double xx = b->x - 200 + fly * std::tan(20 * M_PI / 180);
    for (const auto* a : arrows) {
        EXPECT_EQ(a->fly_dist, fly);
        EXPECT_LE(a->start_y, -100);
        EXPECT_GE(a->start_y, -260);
        EXPECT_GE(a->v, 8);
        EXPECT_LE(a->v, 12);
    }
    h.run(40);
    int landed = 0;
    for (const auto* a : h.world.each<battle::sergant_arrow>()) {
        if (!a->landed) continue;
        ++landed;
        EXPECT_GT(a->y, 200);
        EXPECT_LT(a->y, 400);
        EXPECT_LT(a->x, xx - 150);
        EXPECT_GT(a->x, b->x - 1100);
        EXPECT_EQ(a->depth, -100);
    }
    EXPECT_EQ(landed, 40);
    h.run(52);
    EXPECT_EQ(h.world.count<battle::sergant_arrow>(), 0) << "landed arrows fade out in 50 steps";
}

TEST_F(BossTest, SergantArrowHitsTheFirstUnitNearItsChestElseTheCommander) {
    h.commander->x = 1000;
    h.commander->y = 350;
    // The arrow starts 33 px right of the commander and 90 px above the point 50 px over his y,
    // that is at (1033, 210) against (1000, 300). It comes close enough on the third step, not the
    // second. The long fly_dist set below keeps it from landing first.
    auto* a = h.world.create<battle::sergant_arrow>(1000 + 33, 350 - 50 - 90, -1500, h.state);
    a->v = 10;
    a->fly_dist = 1000;
    a->damage = 10;
    const engine::InstanceId id = a->id();
    h.run(2);
    EXPECT_EQ(h.commander->cur_hp, 1000);
    h.run(1);
    EXPECT_EQ(h.commander->cur_hp, 990);
    EXPECT_FALSE(h.world.exists(id));
}

TEST_F(BossTest, GroundArrowBurstsAfterFiftyStepsOrAtTheFirstTarget) {
    auto* lone = h.world.create<battle::leiutenant_arrow>(5000, 260, -260, h.state);
    lone->damage = 50;
    h.run(49);
    EXPECT_FALSE(lone->burst);
    h.run(1);
    EXPECT_TRUE(lone->burst);
    // 1000 px in 50 steps is 20 px a step, to the left.
    EXPECT_EQ(lone->x, 5000 - 1000);
    EXPECT_EQ(lone->anim_name(), "action");
    h.run(32);
    EXPECT_EQ(h.world.count<battle::leiutenant_arrow>(), 0) << "removed when its burst ends";

    // Halfway between two sample points, exactly 10 px from each: a strict test lets it slip by.
    h.commander->x = 2000 - 30;
    // The arrow is sampled at 2000 and then at 1980, with the commander at 1970 and the next
    // sample at 1960. He must be hit at a distance of exactly 10. The burst at 1980 then has one
    // unit 80 px away along x and the other 380 px away.
    h.commander->y = 350;
    battle::unit* near = h.ally("swordsman", 2000 - 100, 300);
    battle::unit* far = h.ally("swordsman", 2000 - 400, 300);
    auto* a = h.world.create<battle::leiutenant_arrow>(2000, 260, -260, h.state);
    a->damage = 50;
    const double near_hp = near->cur_hp;
    const double far_hp = far->cur_hp;
    h.run(1);
    EXPECT_TRUE(a->burst);
    EXPECT_EQ(h.commander->cur_hp, 950);
    EXPECT_EQ(near->cur_hp, near_hp - 50) << "inside the 120 px burst";
    EXPECT_EQ(far->cur_hp, far_hp);
}

TEST_F(BossTest, BombGoesForTheNearestAndBurstsWhereItsTargetStood) {
    boss* b = make_boss(40);
    battle::unit* u = h.ally("swordsman", b->x - 600, 340);
    h.commander->x = b->x - 600;  // a tie: the unit, found first, is taken
    h.commander->y = 350;
    // A unit that cannot walk keeps the tie at 600 px until the throw.
    u->move_speed = u->max_move_speed = 0;
    for (int i = 0; i < 30 && h.world.count<battle::nobleman_bomb>() == 0; ++i) h.run(1);
    b->running = 1;  // one throw only
    std::vector<battle::nobleman_bomb*> bombs = h.world.each<battle::nobleman_bomb>();
    ASSERT_EQ(bombs.size(), 1u);
    battle::nobleman_bomb* bomb = bombs[0];
    EXPECT_EQ(bomb->target, u->id());
    EXPECT_EQ(bomb->p0.x, b->x - 140);
    EXPECT_EQ(bomb->p0.y, b->y - 100);
    const double aim_x = bomb->p2.x;
    const double aim_y = bomb->p2.y;
    EXPECT_EQ(aim_y, u->y - 50);
    const double dx = std::abs(bomb->p0.x - aim_x);
    const double dy = std::abs(bomb->p0.y - (aim_y + 100));
    // The step shrinks as the throw gets longer. With the aim at x = 2400, dx = 2860 - 2400 = 460
    // and dy = |240 - 390| = 150, so t_step = 50 / 610, about 0.082, and the middle point is at
    // (2630, 290 - 183 = 107).
    EXPECT_NEAR(bomb->t_step, 50 / (dx + dy), 1e-12);
    EXPECT_NEAR(bomb->p1.x, bomb->p0.x - dx / 2, 1e-9);
    EXPECT_NEAR(bomb->p1.y, aim_y - 0.3 * (dx + dy), 1e-9);
    h.commander->x = -50000;
    u->x -= 2000;  // walks away: the bomb keeps its aim
    for (int i = 0; i < 100 && !bomb->burst; ++i) h.run(1);
    ASSERT_TRUE(bomb->burst);
    EXPECT_NEAR(bomb->x, aim_x, 60);
    EXPECT_NEAR(bomb->y, aim_y, 60);
    EXPECT_EQ(bomb->anim_name(), "blow");

    // A throw at its own start point does not fly.
    auto* still = h.world.create<battle::nobleman_bomb>(h.commander->x, h.commander->y + 50, -10000, h.state);
    // Here both distances are zero: the bomb is at y = 400, and the aim at 300 plus 100 is 400
    // again. 50 / (dx + dy) would divide by zero, so launch() has to remove the bomb instead.
    still->target = h.commander->id();
    still->launch();
    EXPECT_FALSE(still->alive());
}

TEST_F(BossTest, PalisadeBreaksBelowHalfFallsOnceAndSetsTheBossRunning) {
    boss* b = make_boss(0);
    battle::boss_palisade* p = palisade_of(*b);
    ASSERT_NE(p, nullptr);
    const double xp = h.state.xp_pool;
    // Of 450 hp this leaves exactly 225; the next single point of damage takes it below half.
    p->take_damage(p->max_hp / 2);
    h.run(1);
    EXPECT_EQ(p->skeleton->animation_name(), "idle_1") << "exactly half is not below half";
    p->take_damage(1);
    h.run(1);
    EXPECT_EQ(p->skeleton->animation_name(), "action_1");
    h.run(31);
    EXPECT_EQ(p->skeleton->animation_name(), "idle_2");

    // The boss mid-attack when the palisade falls: no shot from then on.
    h.state.camera_x = b->x + 5000;
    // The camera now stands 5000 px past the boss, so his run of 410 px stays short of the win
    // line and adds no win message to the checks below.
    const double start_x = b->x;
    h.commander->x = b->x - 500;
    h.run(1);
    ASSERT_EQ(b->anim_name(), "attack_1");
    p->take_damage(1e9);
    // The second blow lands on a palisade that is already falling and must not send message 3
    // again.
    p->take_damage(1e9);
    EXPECT_EQ(b->running, 1);
    EXPECT_EQ(probe->messages, std::vector<int>{3});
    EXPECT_EQ(p->skeleton->animation_name(), "action_2");
    EXPECT_EQ(h.state.xp_pool, xp) << "the palisade pays no experience";
    // 41 steps go past the hit frame at 20, so a shot not called off would show, and past the 40
    // frames of "action_2", after which the palisade is removed. At 10 px a step they also give
    // the 410 px.
    h.run(41);
    EXPECT_EQ(h.world.count<battle::sergant_arrow>(), 0);
    EXPECT_FALSE(h.world.exists(b->palisade));
    EXPECT_EQ(b->x, start_x + 410) << "without a pan he runs from the fall on";

    // Told to run, he turns right, runs 10 px a step and claims the win past the camera's edge, every step.
    b->user(1);
    EXPECT_EQ(b->mirror_x, -1);
    // Puts the win line, camera_x + 1024 + 100, 25 px ahead of him: steps to +10 and +20 stay
    // short of it, and the third, to +30, crosses it and sends message 0.
    h.state.camera_x = b->x + 25 - 100 - 1024;
    h.state.game_width = 1024;
    h.run(2);
    EXPECT_EQ(probe->messages, std::vector<int>{3});
    h.run(1);
    EXPECT_EQ(probe->messages, (std::vector<int>{3, 0}));
    h.run(1);
    EXPECT_EQ(probe->messages, (std::vector<int>{3, 0, 0}));
    EXPECT_EQ(b->anim_name(), "run");
}

}  // namespace
