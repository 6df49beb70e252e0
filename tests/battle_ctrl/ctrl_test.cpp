/*
 * Drives the battle controller through set-up, cards and squads, the cart's advance, the boss pan,
 * the ways a battle ends and the controls. A test prepares saved state and a level, starts the
 * battle, then sends messages or runs exact frame counts and reads the shared battle state and the
 * objects in the world. Many checks sit one frame before and one frame after an event, so a change
 * of timing by a single frame shows. The controller takes numbered messages: 1 is the defeat, 0
 * the win and 3 starts the boss pan.
 */
#include <gtest/gtest.h>

#include <set>

#include "battle/commander/skeleton.h"
#include "battle/constructions/construction.h"
#include "battle/controller/game_timer.h"
#include "battle/controls/joystick2.h"
#include "battle/controls/skelet_attack_btn.h"
#include "battle/controls/skeleton_skill_btn.h"
#include "battle/level_end/lvl_end_ctrl.h"
#include "battle/rules/battle_rules.h"
#include "framework/scenes/swap_room.h"
#include "tests/battle_ctrl/ctrl_fixture.h"

namespace {

using battle::cart;
using battle::main_game_ctrl;
using battle::spawn_btn;
using battle::unit;
using ctrltest::CtrlTest;

engine::SavedList names(std::initializer_list<const char*> l) {
    engine::SavedList out;
    for (const char* n : l) out.emplace_back(std::string(n));
    return out;
}

TEST_F(CtrlTest, SetUpBuildsTheBattleInItsOrder) {
    fw().user_params.set("avail_units", names({"swordsman", "archer", "spearman"}));
    fw().user_params.set("trial_units", names({"mud"}));
    // Chosen in a different order from the available list, to show below which order wins.
    fw().selected_units = {"mud", "archer", "swordsman"};
    framework::level_record level = plain_level(4000);
    framework::placement_entry w = entry("wall", 900, 340);
    w.params.health_point = 500;
    // The wall goes ahead of the boss and the soldier behind him, so the creation order checked
    // below has both a construction and a unit in it.
    level.units.insert(level.units.begin(), w);
    level.units.push_back(entry("swordsman", 1600, 320));
    use_level(level);

    main_game_ctrl* ctrl = start_battle();
    ASSERT_TRUE(ctrl);
    // The order is that of the available units, then the trial ones, and not that of the choice.
    // The spearman is available but was not chosen, so he is left out.
    EXPECT_EQ(ctrl->ally_kinds, (std::vector<std::string>{"swordsman", "archer", "mud"}));
    const auto& dmg = ctrl->state().strct_unit_damage;
    // Three unit kinds plus the commander's own "skeleton" entry.
    EXPECT_EQ(dmg.size(), 4u);
    for (const char* k : {"skeleton", "swordsman", "archer", "mud"}) EXPECT_EQ(dmg.count(k), 1u) << k;

    auto* timer = world().first<battle::game_timer>();
    auto cards = world().each<spawn_btn>();
    auto carts = world().each<cart>();
    auto* wall = world().first<battle::wall>();
    auto* enemy = world().first<unit>();
    ASSERT_TRUE(timer && wall && enemy);
    ASSERT_EQ(cards.size(), 3u);
    ASSERT_EQ(carts.size(), 2u);
    EXPECT_EQ(timer->time, 120);
    // The chain of checks pins the order controller, timer, cards, wall, enemy, carts. Comparing
    // neighbours is enough, since creation order only grows.
    EXPECT_LT(ctrl->creation_order(), timer->creation_order());
    EXPECT_LT(timer->creation_order(), cards[0]->creation_order());
    EXPECT_LT(cards[2]->creation_order(), wall->creation_order());
    EXPECT_LT(wall->creation_order(), enemy->creation_order());
    EXPECT_LT(enemy->creation_order(), carts[0]->creation_order());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(cards[static_cast<std::size_t>(i)]->type, ctrl->ally_kinds[static_cast<std::size_t>(i)]);
        // 512 is the middle of the 1024 wide screen, around which the three cards are laid out.
        EXPECT_DOUBLE_EQ(cards[static_cast<std::size_t>(i)]->x, battle::spawn_card_x(512, 3, i));
        EXPECT_DOUBLE_EQ(cards[static_cast<std::size_t>(i)]->y, 575 - 70);
    }
    // The cart is two objects at different depths, and just the second is marked as the spawner.
    EXPECT_EQ(carts[0]->depth, -245);
    EXPECT_EQ(carts[1]->depth, -390);
    EXPECT_EQ(carts[1]->spawner, 1);
    EXPECT_EQ(carts[0]->spawner, 0);
    // The left border lies 250 px ahead of the cart, which starts at 50; the right one 200 px
    // before the boss at 4000.
    EXPECT_DOUBLE_EQ(ctrl->state().border_left, 300);
    EXPECT_DOUBLE_EQ(ctrl->state().border_right, 3800);
    EXPECT_EQ(ctrl->state().reg_cnt, 5);
}

TEST_F(CtrlTest, ABrokenLevelOpensNoBattleAndGoesBackToTheMap) {
    struct Case {
        double cur_lvl;
        bool drop_backgrounds;
    };
    // Three unusable level numbers (too high, negative, fractional) and one good number whose
    // level has no background.
    for (const Case c : {Case{50, false}, Case{-1, false}, Case{1.5, false}, Case{0, true}}) {
        // A fresh game per case, because the previous round has already left for the map.
        game_ = make_game(7);
        if (c.drop_backgrounds) fw().level_settings.at(0).backgrounds.clear();
        fw().user_params.set("cur_lvl", c.cur_lvl);
        ctrltest::LogLines lines;
        start_battle();
        EXPECT_TRUE(lines.any("no battle:")) << c.cur_lvl;
        EXPECT_EQ(world().count<battle::game_timer>(), 0);
        EXPECT_EQ(world().count<cart>(), 0);
        // The way back takes several frames: after the first one the object that changes the room
        // exists, and three more bring up the menu.
        run(1);
        auto* hop = world().first<framework::free_res_ctrl>();
        ASSERT_TRUE(hop) << c.cur_lvl;
        EXPECT_EQ(hop->rmm, framework::room::menu);
        run(3);
        EXPECT_EQ(world().scene_name(), "menu");
    }
}

// A level none of whose walls, towers and soldiers builds (all dropped by an unusable enemy file,
// or all of kinds the game does not know) would leave the boss alone to be walked down; it is
// refused and pays nothing. A level made of the boss alone is still a battle.
TEST_F(CtrlTest, ALevelWhosePlacementsAllFailOpensNoBattleAndPaysNothing) {
    // In the cases below, seven dropped placements with none left and two unknown kinds are
    // refused. Two dropped beside a wall that builds is a battle, and so is a boss with nothing
    // dropped.
    struct Case {
        int dropped;
        std::vector<std::string> kinds;
        bool battle;
    };
    for (const Case& c :
         {Case{7, {}, false}, Case{0, {"dragon", ""}, false}, Case{2, {"wall"}, true}, Case{0, {}, true}}) {
        game_ = make_game(7);
        framework::level_record level = plain_level();
        level.dropped = c.dropped;
        for (const std::string& kind : c.kinds) level.units.push_back(entry(kind, 900, 340));
        use_level(level);
        // A copy taken before the start, so that any payout or other change to the saved values
        // shows in the comparison at the end.
        const engine::SavedMap before = fw().user_params;
        int paid = 0;
        // Adds 1 for a save of user_params and 0 for other saves, so a refused level must leave it
        // at 0.
        game().on_saved = [&](framework::Saved which) { paid += which == framework::Saved::user_params; };
        ctrltest::LogLines lines;
        start_battle();
        run(4);
        const std::string label = std::to_string(c.dropped) + " dropped, " + std::to_string(c.kinds.size());
        EXPECT_EQ(lines.any("no battle: none of the"), !c.battle) << label;
        EXPECT_EQ(world().scene_name(), c.battle ? "main_game" : "menu") << label;
        if (c.battle) continue;
        EXPECT_EQ(world().count<battle::lvl_end_ctrl>(), 0);
        EXPECT_EQ(paid, 0);
        EXPECT_EQ(fw().user_params, before);
    }
}

TEST_F(CtrlTest, CardsWaitForTheCartWhileTheTimerRuns) {
    use_level(plain_level());
    main_game_ctrl* ctrl = start_battle();
    auto* card = world().first<spawn_btn>();
    auto* timer = world().first<battle::game_timer>();
    ASSERT_TRUE(card && timer);
    const auto& stats = fw().ally_unit_config.at("swordsman").parameters.at(0);
    ASSERT_EQ(card->cur_cd, battle::card_cooldown_frames(stats.start_cd, 1));
    ASSERT_GT(card->cur_cd, 0);
    const int start_cd = card->cur_cd;

    // One frame short of the roll-in. The timer has already counted from 120 to 119 while the
    // card's cooldown has not moved.
    run(ctrltest::kCartRollFrames - 1);
    EXPECT_FALSE(ctrl->state().cart_inited);
    EXPECT_EQ(card->cur_cd, start_cd);
    EXPECT_EQ(timer->time, 119);
    // A tap before the cart is in is ignored.
    card->press();
    EXPECT_EQ(world().count<unit>(), 0);

    run(1);  // the roll-in ends
    EXPECT_TRUE(ctrl->state().cart_inited);
    EXPECT_EQ(card->first_spawn, 1);
    // The start cooldown begins to fall only now, and at its end the card spawns by itself,
    // without a tap. That clears first_spawn and starts the normal cooldown.
    run(start_cd);
    EXPECT_EQ(world().count<unit>(), 1);
    EXPECT_EQ(card->first_spawn, 0);
    EXPECT_EQ(card->cur_cd, card->spawn_cd);
    card->press();  // still cooling down
    EXPECT_EQ(world().count<unit>(), 1);
}

TEST_F(CtrlTest, ATapBeforeTheAutomaticFirstSpawnPostponesIt) {
    use_level(plain_level());
    start_battle();
    auto* card = world().first<spawn_btn>();
    run(ctrltest::kCartRollFrames);
    ASSERT_EQ(card->first_spawn, 1);
    card->cur_cd = 0;  // the one frame between the end of the start cooldown and the spawn
    card->press();
    EXPECT_EQ(world().count<unit>(), 1);
    EXPECT_EQ(card->cur_cd, card->spawn_cd);
    // The tap spawned a unit but left first_spawn set, so the automatic spawn still comes, one
    // full cooldown later. One frame before that there is still a single unit.
    run(card->spawn_cd - 1);
    EXPECT_EQ(world().count<unit>(), 1);
    run(1);
    EXPECT_EQ(world().count<unit>(), 2);
    EXPECT_EQ(card->first_spawn, 0);
}

TEST_F(CtrlTest, SquadsStandInTheirFormationOnTheCart) {
    use_level(plain_level());
    main_game_ctrl* ctrl = start_battle();
    // Set after the start and still obeyed, so the squad size is read at each spawn. No frame runs
    // before the checks, so the units stand where they were put.
    fw().squads_cnt.set("swordsman", 3);
    ctrl->spawn_squad("swordsman");
    auto units = world().each<unit>();
    ASSERT_EQ(units.size(), 3u);
    // Row offsets of a squad of three; up to 15 px of random shift comes on top.
    const double oys[] = {0, -40, 40};
    for (std::size_t i = 0; i < 3; ++i) {
        const double add = units[i]->start_y - 340;
        EXPECT_LE(std::abs(add - oys[i]), 15) << i;
        EXPECT_DOUBLE_EQ(units[i]->y, 265 + add / 6);
        // The squad gathers 210 px behind the cart, which stands at 50, so around -160.
        EXPECT_LE(std::abs(units[i]->x - (50 - 210)), 50);
        EXPECT_EQ(units[i]->is_ally, 1);
    }
    // A squad of 10 spawns nobody, so the count stays at 3.
    fw().squads_cnt.set("swordsman", 10);
    ctrl->spawn_squad("swordsman");
    EXPECT_EQ(world().count<unit>(), 3);
    // Catapults ignore the squad size: a count of 4 still adds just one, at exactly -160 and with
    // its own range of heights.
    fw().squads_cnt.set("catapult", 4);
    ctrl->spawn_squad("catapult");
    auto all = world().each<unit>();
    ASSERT_EQ(all.size(), 4u);
    EXPECT_DOUBLE_EQ(all[3]->x, -160);
    EXPECT_GE(all[3]->y, 215);
    EXPECT_LE(all[3]->y, 245);
}

// Tests of the cart's advance. The boss is put far away at 20000, so that the position of the
// commander, allies, enemies and towers decides what the cart does.
class CartAdvanceTest : public CtrlTest {
  protected:
    main_game_ctrl* start_with_commander(double commander_x) {
        use_level(plain_level(20000));
        main_game_ctrl* ctrl = start_battle();
        auto* cmd = world().create<ctrltest::StandInCommander>(commander_x, 350, -2000, ctrl->state());
        ctrl->state().commander = cmd->id();
        return ctrl;
    }
    double cart_x() { return world().first<cart>()->x; }
};

TEST_F(CartAdvanceTest, BothLayersCheckingInOneFrameMoveIt400) {
    main_game_ctrl* ctrl = start_with_commander(1500);
    // The first check falls in frame 31, so nothing moves in the first 30.
    run(30);
    EXPECT_DOUBLE_EQ(cart_x(), 50);
    run(1);
    // Each of the two layers checks for itself and moves the whole cart by 200: 50 to 250, then to
    // 450. From 250 the commander at 1500 is still 1250 ahead, far enough for the second step.
    EXPECT_DOUBLE_EQ(cart_x(), 450);
    for (const cart* c : world().each<cart>()) EXPECT_DOUBLE_EQ(c->x, 450);
    EXPECT_DOUBLE_EQ(ctrl->state().cart_x, 450);
    EXPECT_DOUBLE_EQ(ctrl->state().border_left, 700);
}

TEST_F(CartAdvanceTest, OneStepWhenTheSecondCheckFails) {
    start_with_commander(1300);
    run(31);
    // From 50 the commander is 1250 ahead and the first layer moves the cart; from 250 he is only
    // 1050 ahead, so the second layer refuses, as do the checks 30 frames later.
    EXPECT_DOUBLE_EQ(cart_x(), 250);
    run(30);
    EXPECT_DOUBLE_EQ(cart_x(), 250);
}

TEST_F(CartAdvanceTest, AlliesNearAndEnemiesInReachHoldIt) {
    main_game_ctrl* ctrl = start_with_commander(5000);
    // The ally stands 499 px ahead of the cart, near enough to hold it although the commander is
    // far off.
    auto* ally = battle::create_unit(world(), ctrl->state(), 549, 340, "swordsman", true);
    run(31);
    EXPECT_DOUBLE_EQ(cart_x(), 50);
    // With the ally gone, only the enemy 1699 px ahead can hold the cart at the next check.
    world().destroy(ally);
    framework::placement_entry e = entry("swordsman", 1749, 340);
    e.params.attack_cd = 1;
    battle::place_enemy_unit(world(), ctrl->state(), e);
    run(30);
    EXPECT_DOUBLE_EQ(cart_x(), 50);
}

TEST_F(CartAdvanceTest, TowersNearTheCartCollapseAndPayOnce) {
    main_game_ctrl* ctrl = start_with_commander(1500);
    auto* near_tower = world().create<battle::tower>(600, 300, -10, ctrl->state());
    near_tower->death_xp = 3.5;
    // Same place as the first tower, so is_solid alone decides which of them falls.
    auto* solid = world().create<battle::tower>(600, 300, -10, ctrl->state());
    solid->is_solid = 1;
    solid->death_xp = 100;
    // The id is kept because the tower itself may be gone after the advance, and looking it up
    // then gives null.
    const engine::InstanceId near_id = near_tower->id();
    run(31);  // 450: the tower is 150 px ahead
    // Without a collapse to show it is removed at once.
    const auto* fallen = world().get<battle::tower>(near_id);
    EXPECT_TRUE(!fallen || fallen->destroyed == 1);
    EXPECT_EQ(solid->destroyed, 0);
    EXPECT_DOUBLE_EQ(ctrl->state().xp_pool, 3.5);
    ctrl->state().commander = engine::none;
    // Covers several more checks. The pool must stay at 3.5: the fallen tower does not pay again
    // and the solid one's 100 is never added.
    run(120);
    EXPECT_DOUBLE_EQ(ctrl->state().xp_pool, 3.5);
}

TEST_F(CtrlTest, WinAndDefeatActOnceWhicheverComesFirst) {
    use_level(plain_level());
    main_game_ctrl* ctrl = start_battle();
    run(5);
    ctrl->state().xp_pool = 12.5;
    // The defeat comes first, so the win and the second defeat that follow must change nothing.
    // The message number is the opposite of the win field: message 1 records win 0.
    world().send(ctrl->id(), 1);
    world().send(ctrl->id(), 0);
    world().send(ctrl->id(), 1);
    ASSERT_TRUE(ctrl->result);
    EXPECT_EQ(ctrl->result->win, 0);
    EXPECT_DOUBLE_EQ(ctrl->result->xp_pool, 12.5);
    // Five frames have run and no other has begun, so the end carries the number 5.
    EXPECT_EQ(ctrl->result->frame, 5);
    const battle::battle_result* kept = battle::last_outcome(world());
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->win, 0);
    // Three end messages leave a single outcome object behind.
    EXPECT_EQ(world().count<battle::battle_outcome>(), 1);
}

TEST_F(CtrlTest, TimeOutKillsTheCommanderAndLosesTheBattle) {
    framework::level_record level = plain_level();
    level.time = 2;
    use_level(level);
    main_game_ctrl* ctrl = start_battle();
    // Two seconds are 120 frames, after which the battle still runs. It ends in the 121st, whose
    // number is 120 because frames count from 0.
    run(2 * 60);
    EXPECT_FALSE(ctrl->result);
    run(1);
    ASSERT_TRUE(ctrl->result);
    EXPECT_EQ(ctrl->result->win, 0);
    EXPECT_EQ(ctrl->result->frame, 120);
    // The level end has taken the timer and the dead commander off with the rest of the battle.
    EXPECT_EQ(world().count<battle::game_timer>(), 0);
    EXPECT_EQ(world().count<battle::skeleton>(), 0);
}

TEST_F(CtrlTest, BossPanTakes31FramesAndStopsTheCountdown) {
    use_level(plain_level(4000));
    main_game_ctrl* ctrl = start_battle();
    // Past the roll-in, so a card that refuses a tap later cannot be waiting for the cart.
    run(ctrltest::kCartRollFrames + 1);
    auto* timer = world().first<battle::game_timer>();
    world().send(ctrl->id(), 3);
    EXPECT_TRUE(ctrl->state().boss_camera_move);
    EXPECT_TRUE(ctrl->state().camera_move);
    const int time = timer->time;
    run(30);
    EXPECT_FALSE(ctrl->game_ended);
    EXPECT_GT(ctrl->camera_x(), 0);
    EXPECT_LT(ctrl->camera_x(), 3232);
    run(1);
    // The pan ends at 4000 - 768 = 3232, and the game counts as ended in the same frame.
    EXPECT_DOUBLE_EQ(ctrl->camera_x(), 4000 - 1024 * 0.75);
    EXPECT_DOUBLE_EQ(ctrl->state().mg_cam_beg, 3232);
    EXPECT_DOUBLE_EQ(ctrl->state().mg_cam_end, 3232 + 1024);
    EXPECT_TRUE(ctrl->game_ended);
    EXPECT_FALSE(ctrl->state().camera_move);
    // More than three seconds at 60 frames each, in which a running clock would have moved.
    run(200);
    EXPECT_EQ(timer->time, time);
    // The cards take no taps during the pan either.
    auto* card = world().first<spawn_btn>();
    // With the cooldown cleared, it cannot be the reason for the refused tap.
    card->cur_cd = 0;
    const int before = world().count<unit>();
    card->press();
    EXPECT_EQ(world().count<unit>(), before);
}

TEST_F(CtrlTest, BossPanIsSkippedWhenItWouldGoBack) {
    use_level(plain_level(700));
    main_game_ctrl* ctrl = start_battle();
    // The pan would end at 700 - 768 = -68, left of the camera at 0. The controller goes straight
    // to the ended state within the message, with no frame run.
    world().send(ctrl->id(), 3);
    EXPECT_TRUE(ctrl->game_ended);
    EXPECT_FALSE(ctrl->state().camera_move);
    EXPECT_DOUBLE_EQ(ctrl->camera_x(), 0);
}

// Level 1 as shipped, with the starting army, to its end.
struct BattleRun {
    battle::battle_result result;
    double credited = 0;      // strct_unit_damage of the army
    double dealt = 0;         // health the enemies lost
    double xp_of_fallen = 0;  // death_xp of the enemies that fell
};

class FullBattleTest : public CtrlTest {
  protected:
    // Plays level 1 in a new game with the given seed and adds up damage and experience from the
    // units' own values, independently of the controller's tallies.
    BattleRun run_level_one(std::uint64_t seed) {
        game_ = make_game(seed);
        fw().user_params.set("cur_lvl", 0);
        main_game_ctrl* ctrl = start_battle();
        // Health and experience are noted at the start, when the units on the field are the
        // level's own, because the objects are gone by the end.
        std::vector<std::pair<engine::InstanceId, std::pair<double, double>>> enemies;
        for (const unit* u : world().each<unit>()) enemies.push_back({u->id(), {u->max_hp, u->death_xp}});
        std::map<engine::InstanceId, double> hp;
        std::set<engine::InstanceId> fallen;
        BattleRun r;
        // Read up to the frame before the end: the level end then takes every unit off the field.
        for (int f = 0; f < 9000 && !ctrl->result; ++f) {
            run(1);
            // Must come before the reading: after the end the units are gone from the field, and
            // the survivors would be counted as fallen.
            if (ctrl->result) break;
            for (const auto& [id, stats] : enemies) {
                const unit* u = world().get<unit>(id);
                // A unit that disappears keeps its last seen health here.
                if (u) hp[id] = u->cur_hp;
                if (!u || u->destroyed) fallen.insert(id);
            }
        }
        // EXPECT with a return instead of ASSERT, because ASSERT needs a function that returns
        // nothing.
        EXPECT_TRUE(ctrl->result);
        if (!ctrl->result) return r;
        r.result = *ctrl->result;
        // The fixture's army is swordsmen only, so their entry is the credit of the whole army.
        r.credited = ctrl->state().strct_unit_damage.at("swordsman");
        for (const auto& [id, stats] : enemies) {
            // Health below zero counts as zero, so the excess of a last hit is left out: a unit of
            // 100 last seen at -20 lost 100. One that was never read counts as unhurt.
            const double left = hp.count(id) ? std::max(0.0, hp[id]) : stats.first;
            r.dealt += stats.first - left;
            if (fallen.count(id)) r.xp_of_fallen += stats.second;
        }
        return r;
    }
};

TEST_F(FullBattleTest, SameSeedSameEndAndTalliesThatAddUp) {
    const BattleRun a = run_level_one(11);
    const BattleRun b = run_level_one(11);
    EXPECT_EQ(a.result.frame, b.result.frame);
    EXPECT_EQ(a.result.win, b.result.win);
    EXPECT_DOUBLE_EQ(a.result.xp_pool, b.result.xp_pool);
    EXPECT_EQ(a.result.win, 0);  // nobody walks the commander: the battle is lost
    EXPECT_GT(a.dealt, 0);
    // Whole hit amounts are credited, so the credit covers at least what the enemies lost.
    EXPECT_GE(a.credited + 1e-9, a.dealt);
    // Experience comes from fallen enemies alone; the tolerance allows for adding the same numbers
    // in another order.
    EXPECT_NEAR(a.result.xp_pool, a.xp_of_fallen, 1e-9);
}

}  // namespace

namespace {

TEST_F(CtrlTest, SetUpMakesTheCommanderAndHisControls) {
    fw().user_params.set("left_hand", 17);   // the skull
    fw().user_params.set("right_hand", 27);  // a staff with the heal
    use_level(plain_level(4000));
    main_game_ctrl* ctrl = start_battle();
    ASSERT_TRUE(ctrl);
    battle::BattleState& s = ctrl->state();
    auto* j = world().first<battle::joystick2>();
    auto spells = world().each<battle::skeleton_skill_btn>();
    auto* c = world().get<battle::skeleton>(s.commander);
    auto* a = world().first<battle::skelet_attack_btn>();
    ASSERT_TRUE(j && c && a);
    ASSERT_EQ(spells.size(), 2u);
    EXPECT_EQ(spells[0]->spell_name, "tovask_skull_spell");
    EXPECT_EQ(spells[1]->spell_name, "heal_spell");
    auto* timer = world().first<battle::game_timer>();
    const auto cards = world().each<spawn_btn>();
    const auto carts = world().each<cart>();
    ASSERT_TRUE(timer && !cards.empty() && !carts.empty());
    // The checks pin the order joystick, timer, cards, spell buttons, carts, commander, attack
    // button.
    EXPECT_LT(j->creation_order(), timer->creation_order());
    EXPECT_LT(cards.back()->creation_order(), spells[0]->creation_order());
    EXPECT_LT(spells[1]->creation_order(), carts.front()->creation_order());
    EXPECT_LT(carts.back()->creation_order(), c->creation_order());
    EXPECT_LT(c->creation_order(), a->creation_order());
    EXPECT_TRUE(c->do_spell && c->combo_window_open);
    EXPECT_EQ(s.controller, ctrl->id());
    // The controls are placed from the corner of the view: in a 1024 x 575 game with the view at
    // 0, 0 the stick is at height 505 and the sword at 904 across.
    EXPECT_DOUBLE_EQ(j->y, s.view_y + s.game_height - 70);
    EXPECT_DOUBLE_EQ(a->x, s.view_x + s.game_width - 120);

    // Once the cart is in, the joystick walks him, the camera follows and the controls keep their
    // screen places.
    run(ctrltest::kCartRollFrames + 2);
    ASSERT_EQ(s.cart_inited, 1);
    // Puts him past the middle of the screen, so that walking right makes the camera leave 0.
    c->x = 700;
    // The finger goes down on the stick's centre, so the hold begins without a direction.
    j->mt_mouse_x = j->x;
    j->mt_mouse_y = j->y;
    j->press();
    const double screen_x = j->x - ctrl->camera_x();
    for (int f = 0; f < 30; ++f) {
        // The stick moves along with the camera, so the finger is set anew from its current place
        // in each frame; a fixed world position would slip to the left of it.
        j->mt_mouse_x = j->x + 70;  // a held finger keeps its screen place too
        run(1);
    }
    EXPECT_DOUBLE_EQ(c->move_direction_x, 1);
    EXPECT_GT(c->x, 700);
    EXPECT_GT(ctrl->camera_x(), 0);
    EXPECT_DOUBLE_EQ(s.camera_x, ctrl->camera_x());
    EXPECT_DOUBLE_EQ(j->x - ctrl->camera_x(), screen_x);
    // The button's starting place, shifted by the camera, must be where it stands now.
    EXPECT_DOUBLE_EQ(a->x, ctrl->screen_fixed_x(a->xstart));
}

}  // namespace
