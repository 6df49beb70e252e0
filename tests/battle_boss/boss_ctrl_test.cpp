/*
 * Plays a battle's finish through its boss: one test fells his palisade and follows the pan, his
 * run and the recorded win, the other starts a level whose index has no boss kind. Both put their
 * own level into the fixture's game and step frames by hand, so the checks between steps depend on
 * exact frame counts.
 */
#include <gtest/gtest.h>

#include "battle/boss/boss.h"
#include "battle/boss/boss_palisade.h"
#include "tests/battle_ctrl/ctrl_fixture.h"

namespace {

class BossBattleTest : public ctrltest::CtrlTest {};

// The palisade falls, the camera pans to the boss, he runs off past the right edge and the battle
// is won, once.
TEST_F(BossBattleTest, PalisadeFallPansToTheBossWhoRunsOffAndWinsTheBattleOnce) {
    use_level(plain_level(2000));
    battle::main_game_ctrl* ctrl = start_battle();
    ASSERT_NE(ctrl, nullptr);
    run(ctrltest::kCartRollFrames + 5);
    battle::boss* b = world().first<battle::boss>();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(ctrl->level.boss_id, b->id());
    EXPECT_EQ(ctrl->state().border_right, 2000 - 200);
    battle::boss_palisade* p = world().get<battle::boss_palisade>(b->palisade);
    ASSERT_NE(p, nullptr);
    const double cam0 = ctrl->camera_x();
    const double xp = ctrl->state().xp_pool;

    // One hit fells the palisade. No frame runs before the next checks, so boss and camera must
    // react inside this call.
    p->take_damage(1e9);
    EXPECT_EQ(b->running, 1);
    EXPECT_TRUE(ctrl->state().boss_camera_move);
    EXPECT_TRUE(ctrl->state().camera_move);
    // With a 1024 wide game this is 2000 - 768 = 1232, which puts the boss's place three quarters
    // across the screen.
    const double pan_end = 2000 - ctrl->game_width() * 3 / 4;
    EXPECT_EQ(ctrl->pan_end, pan_end);
    run(15);
    EXPECT_GT(ctrl->camera_x(), cam0);
    EXPECT_LT(ctrl->camera_x(), pan_end);
    EXPECT_EQ(b->x, 2000) << "he waits while the camera pans";
    run(16);
    EXPECT_EQ(ctrl->camera_x(), pan_end);
    EXPECT_FALSE(ctrl->state().camera_move);
    EXPECT_TRUE(ctrl->game_ended);
    EXPECT_TRUE(ctrl->state().game_ended) << "the commander reads it from the battle state";
    EXPECT_EQ(b->mirror_x, -1);
    EXPECT_EQ(b->anim_name(), "run");
    EXPECT_FALSE(ctrl->result.has_value());

    // With a 1024 wide camera this is 1232 + 1024 + 100 = 2356, so he runs 356 px from 2000.
    const double win_line = pan_end + ctrl->camera_width() + 100;
    int frames = 0;
    // The level end takes the boss off in the frame of the win: his place just before it is read.
    const engine::InstanceId boss_id = b->id();
    double before_win = b->x;
    while (!ctrl->result && frames < 200) {
        before_win = world().get<battle::boss>(boss_id)->x;
        run(1);
        ++frames;
    }
    ASSERT_TRUE(ctrl->result.has_value());
    EXPECT_EQ(ctrl->result->win, 1);
    EXPECT_LE(before_win, win_line);
    // He crosses the line in a step of less than 10 px, so the win comes neither early nor late.
    EXPECT_GT(before_win + 10, win_line);
    EXPECT_EQ(world().get<battle::boss>(boss_id), nullptr);
    EXPECT_EQ(ctrl->state().xp_pool, xp) << "the palisade pays nothing";
    const auto ended = ctrl->result->frame;
    run(30);
    EXPECT_EQ(ctrl->result->frame, ended) << "later win messages change nothing";
    // Message 1 is the defeat; arriving after the win, it must not overturn it.
    ctrl->user(1);
    EXPECT_EQ(ctrl->result->win, 1);
}

TEST_F(BossBattleTest, LevelsPastTheThirdBossKindHaveNoBoss) {
    auto level = plain_level(2000);
    fw().level_settings.resize(61, level);
    // resize fills new entries only, so a longer list would otherwise keep its own entry 60.
    fw().level_settings.at(60) = level;
    fw().user_params.set("cur_lvl", 60);
    ctrltest::LogLines log;
    battle::main_game_ctrl* ctrl = start_battle();
    ASSERT_NE(ctrl, nullptr);
    EXPECT_EQ(world().count<battle::boss>(), 0);
    EXPECT_EQ(world().count<battle::boss_palisade>(), 0);
    EXPECT_FALSE(ctrl->level.boss.has_value());
    EXPECT_TRUE(log.any("error boss type!!!"));
}

}  // namespace
