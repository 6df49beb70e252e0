/*
 * Checks what the end of a battle pays, saves and clears away: first through the plain rule
 * functions, then through whole battles ended by their controller. A fixture test writes the
 * starting state into the saved maps, calls finish(), and then reads the maps, the recorded saves
 * and the objects in the world. That state has to be set before finish(), because the payout is
 * already made when it returns. Tests with several outcomes put a new game into game_ for each,
 * which discards earlier settings and the save hook, so watch_saves() is called again where the
 * saves are looked at.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "battle/boss/boss.h"
#include "battle/cart/cart.h"
#include "battle/commander/skeleton.h"
#include "battle/constructions/construction.h"
#include "battle/controller/game_timer.h"
#include "battle/controls/battle_control.h"
#include "battle/controls/spawn_btn.h"
#include "battle/level_end/level_end_buttons.h"
#include "battle/level_end/level_end_rules.h"
#include "battle/level_end/level_end_screen.h"
#include "battle/pause/pause_btn.h"
#include "battle/target/damage_numbers.h"
#include "battle/units/unit.h"
#include "tests/level_end/level_end_fixture.h"

namespace {

using battle::lvl_end_ctrl;
using framework::Saved;
using leveltest::LevelEndTest;

// Stands in both for a damage tally and for a pool; either way the share must come out as 0.
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(LevelEndRules, SharesOfThePool) {
    // The total is summed once and handed to every share: 200 * 30 / 100 = 60 and 200 * 70 / 100 =
    // 140, which together use up the pool.
    const battle::DamageRecord d{{"skeleton", 30}, {"swordsman", 70}, {"archer", 0}};
    const double s = battle::damage_total(d);
    EXPECT_DOUBLE_EQ(s, 100);
    EXPECT_DOUBLE_EQ(battle::xp_share(200, d, "skeleton", s), 60);
    EXPECT_DOUBLE_EQ(battle::xp_share(200, d, "swordsman", s), 140);
    EXPECT_DOUBLE_EQ(battle::xp_share(200, d, "archer", s), 0);
    EXPECT_DOUBLE_EQ(battle::xp_share(200, d, "mage", s), 0);  // no entry
    // Nothing dealt: no share, not NaN.
    const battle::DamageRecord none{{"skeleton", 0}, {"swordsman", 0}};
    // With a total of 0 the plain formula would divide 0 by 0, and the NaN would end up in the
    // saved experience.
    EXPECT_DOUBLE_EQ(battle::xp_share(200, none, "skeleton", battle::damage_total(none)), 0);
    // A broken tally is left out instead of spoiling every share.
    const battle::DamageRecord bad{{"skeleton", 50}, {"swordsman", kInf}, {"mage", std::nan("")}};
    // Only the finite 50 is counted. One infinite or NaN entry in the sum would otherwise turn the
    // total, and with it the skeleton's share, into 0 or NaN.
    EXPECT_DOUBLE_EQ(battle::damage_total(bad), 50);
    EXPECT_DOUBLE_EQ(battle::xp_share(10, bad, "skeleton", 50), 10);
    EXPECT_DOUBLE_EQ(battle::xp_share(10, bad, "swordsman", 50), 0);
    // The share here is the full 50 / 50, so the 0 comes from the pool not being finite.
    EXPECT_DOUBLE_EQ(battle::xp_share(kInf, bad, "skeleton", 50), 0);
}

TEST(LevelEndRules, ItemIdsThatGrant) {
    // The second argument is the size of the item pool, so ids run from 0 to 34 and 35 is the
    // first one outside.
    EXPECT_TRUE(battle::item_grant_valid(0, 35));
    EXPECT_TRUE(battle::item_grant_valid(34, 35));
    for (int w : {-1, -4, 35, 99}) EXPECT_FALSE(battle::item_grant_valid(w, 35)) << w;
}

TEST(LevelEndRules, UnitBarAgainstTheNewLevel) {
    // Entry i is the experience at which level i begins: 0 to 99 is level 0, 100 to 299 is level
    // 1, and 300 or more is the top level.
    const std::vector<double> row{0, 100, 300};
    struct Case {
        double before, after;
        int lvl, upped;
        double p, p0;
    };
    // The first row gives 90 / 100 = 0.9 over an old part of 50 / 100 = 0.5. In the second, 150
    // lies (150 - 100) / (300 - 100) = 0.25 into level 1, and the old part is 0 because 50 is
    // below that level's start. The 0.01 sliver replaces an old part in the rows where both parts
    // would be 0.
    const Case cases[] = {
        {50, 90, 0, 0, 0.9, 0.5},   // gain within the level: old part then green
        {50, 150, 1, 1, 0.25, 0},   // level-up: the former progress counts from the new level
        {350, 400, 2, 0, 0, 0.01},  // top level: no bar gain, at least a sliver
        {0, 0, 0, 0, 0, 0.01},      // nothing gained at the start
        {100, 100, 1, 0, 0, 0.01},  // exactly on a threshold
    };
    for (const Case& c : cases) {
        const battle::UnitBar b = battle::unit_bar(row, c.before, c.after);
        EXPECT_EQ(b.lvl, c.lvl) << c.before << "->" << c.after;
        EXPECT_EQ(b.lvl_upped, c.upped) << c.before << "->" << c.after;
        EXPECT_DOUBLE_EQ(b.lvl_prog, c.p) << c.before << "->" << c.after;
        EXPECT_DOUBLE_EQ(b.lvl_prog_old, c.p0) << c.before << "->" << c.after;
    }
}

TEST(LevelEndRules, AmountLines) {
    // Whole amounts are written without decimals, while a fraction is kept.
    EXPECT_EQ(battle::amount_line(150), "+150");
    EXPECT_EQ(battle::amount_line(0), "+0");
    EXPECT_EQ(battle::amount_line(12.5), "+12.5");
}

// The pool is doubled on a victory only, and split by the shares of the damage dealt.
TEST_F(LevelEndTest, PoolDoubledOnVictoryAndSplitByDamage) {
    for (int win : {1, 0}) {
        // A new game for each outcome, so that the experience paid for the victory is not still
        // there when the defeat is counted.
        game_ = make_game(3);
        watch_saves();
        // At this level a victory brings no minimum for the commander, so add_xp is his share
        // alone.
        set_level(5);
        fw().user_params.set("skeleton_xp", 3000);
        fw().units_xp.set("swordsman", 100);
        lvl_end_ctrl* end = finish(win, 100, {{"skeleton", 30}, {"swordsman", 70}});
        ASSERT_NE(end, nullptr);
        const double factor = win ? 2 : 1;
        EXPECT_EQ(end->inited, 1);
        // A victory makes the pool 200, split into 60 and 140: the commander ends at 3060 and the
        // swordsman at 240. A defeat leaves it at 100, for 3030 and 170.
        EXPECT_DOUBLE_EQ(end->xp_pool, 100 * factor) << win;
        EXPECT_DOUBLE_EQ(end->add_xp, 30 * factor) << win;
        EXPECT_DOUBLE_EQ(up("skeleton_xp"), 3000 + 30 * factor) << win;
        // Experience is kept in two maps: the commander's in user_params, that of the units by
        // kind in units_xp.
        EXPECT_DOUBLE_EQ(fw().units_xp.number("swordsman", 0), 100 + 70 * factor) << win;
    }
}

TEST_F(LevelEndTest, NoDamageGivesNoExperienceButTheEarlyFloor) {
    set_level(0);
    fw().units_xp.set("swordsman", 40);
    // Nobody dealt damage, so the doubled pool of 1000 goes to no one and whatever is gained below
    // comes from the floor.
    lvl_end_ctrl* end = finish(1, 500, {{"skeleton", 0}, {"swordsman", 0}});
    ASSERT_NE(end, nullptr);
    // Winning the first level brings the commander to level 1 however little he did.
    EXPECT_DOUBLE_EQ(end->add_xp, fw().skeleton_lvl_xp[1]);
    // The floor is for the commander only; the swordsman keeps his 40.
    EXPECT_DOUBLE_EQ(fw().units_xp.number("swordsman", -1), 40);
    EXPECT_FALSE(std::isnan(up("skeleton_xp")));
    // Going from level 0 to level 1 is one level gained, hence one point: experience given by the
    // floor earns points too.
    EXPECT_DOUBLE_EQ(up("upgr_points"), 1);

    // Level 2 won with 300 experience: raised to the level-2 threshold.
    game_ = make_game(4);
    set_level(1);
    fw().user_params.set("skeleton_xp", 300);
    end = finish(1, 0, {{"skeleton", 0}});
    ASSERT_NE(end, nullptr);
    // The floor tops up the missing part and does not add a whole level's worth, so the total
    // lands exactly on the threshold.
    EXPECT_DOUBLE_EQ(end->add_xp, fw().skeleton_lvl_xp[2] - 300);

    // A defeat has no floor.
    game_ = make_game(5);
    set_level(0);
    end = finish(0, 500, {{"skeleton", 0}});
    ASSERT_NE(end, nullptr);
    EXPECT_DOUBLE_EQ(end->add_xp, 0);
}

TEST_F(LevelEndTest, PointsForEveryLevelGainedAndTheFractionKept) {
    // Ended as a defeat below, so the pool is not doubled, and the skeleton as the only dealer of
    // damage takes all 1100.5.
    set_level(5);
    fw().user_params.set("skeleton_xp", 400);  // level index 1
    fw().user_params.set("upgr_points", 2);
    // 1100.5 added: 1500.5 is level index 4, three levels up.
    lvl_end_ctrl* end = finish(0, 1100.5, {{"skeleton", 1}});
    ASSERT_NE(end, nullptr);
    EXPECT_DOUBLE_EQ(up("skeleton_xp"), 1500.5);
    // The 2 points already held plus one for each of the levels 2, 3 and 4 passed in a single
    // battle.
    EXPECT_DOUBLE_EQ(up("upgr_points"), 5);
}

TEST_F(LevelEndTest, AnUnusablePoolPaysNothingAndSavesNoNaN) {
    set_level(5);
    fw().user_params.set("skeleton_xp", 800);
    // Doubling NaN gives NaN again, so both shares must drop to 0 before they are added to what is
    // saved.
    lvl_end_ctrl* end = finish(1, std::nan(""), {{"skeleton", 10}, {"swordsman", 10}});
    ASSERT_NE(end, nullptr);
    EXPECT_DOUBLE_EQ(up("skeleton_xp"), 800);
    // The fallback is -1, so a result of 0 means that a real number is stored and not that the
    // entry is absent.
    EXPECT_DOUBLE_EQ(fw().units_xp.number("swordsman", -1), 0);
}

// What each outcome pays, as saved.
TEST_F(LevelEndTest, MoneyCrystalsAndItemPerOutcome) {
    struct Case {
        int win;
        int item;
        double money, crystals;
        std::size_t inventory;
        double mark_item;
    };
    // The inventory starts with the single item 7, so a size of 2 means the item was granted and 1
    // that it was not.
    const Case cases[] = {
        {1, 7, 1000 + 150, 20 + 5, 2, 1},  // the item is added again though it is owned
        {1, -1, 1000 + 150, 20 + 5, 1, 0}, {1, -4, 1000 + 150, 20 + 5, 1, 0},  // an unset id grants nothing
        {1, 35, 1000 + 150, 20 + 5, 1, 0},                                     // beyond the pool
        {0, 7, 1000 + 40, 20, 1, 0},                                           // a defeat: lose_gold only
    };
    for (const Case& c : cases) {
        game_ = make_game(6);
        watch_saves();
        set_level(5);
        // Has to follow make_game(), which brings its own level settings, and to name the same
        // level as set_level(), whose rewards are the ones paid.
        set_rewards(5, 150, 5, 40, c.item);
        fw().user_params.set("money", 1000);
        fw().user_params.set("crystals", 20);
        fw().user_params.set("inventory", engine::SavedList{7});
        // Cleared beforehand, so that a 1 afterwards can only come from this battle's grant.
        fw().mark_new.set("item", 0);
        lvl_end_ctrl* end = finish(c.win, 0, {{"skeleton", 0}});
        ASSERT_NE(end, nullptr);
        EXPECT_DOUBLE_EQ(up("money"), c.money) << c.win << " " << c.item;
        EXPECT_DOUBLE_EQ(up("crystals"), c.crystals) << c.win << " " << c.item;
        EXPECT_EQ(fw().user_params.list("inventory").size(), c.inventory) << c.win << " " << c.item;
        EXPECT_DOUBLE_EQ(fw().mark_new.number("item", -1), c.mark_item) << c.win << " " << c.item;
        // Holds an id only when the item was really granted: -4, 35 and the 7 of a defeat all read
        // -1 here.
        EXPECT_EQ(end->idx_item, c.mark_item ? c.item : -1);
        EXPECT_DOUBLE_EQ(end->add_crystals, c.win ? 5 : 0);
    }
}

TEST_F(LevelEndTest, ArcherAndSpearmanGrantedOnVictories) {
    struct Case {
        int win;
        int level;
        std::vector<std::string> avail, trial;
        std::vector<std::string> after;
        int popups;
    };
    // The lists are compared in order, so the archer must be appended before the spearman. In the
    // third row the archer is owned and the spearman on trial, which leaves nothing to grant.
    const Case cases[] = {
        {1, 0, {"swordsman"}, {}, {"swordsman", "archer"}, 1},  // the first level: the archer only
        {1, 3, {"swordsman"}, {}, {"swordsman", "archer", "spearman"}, 2},
        {1, 3, {"swordsman", "archer"}, {"spearman"}, {"swordsman", "archer"}, 0},  // on trial: not granted
        {0, 3, {"swordsman"}, {}, {"swordsman"}, 0},
    };
    for (const Case& c : cases) {
        game_ = make_game(8);
        set_level(c.level);
        set_list("avail_units", c.avail);
        set_list("trial_units", c.trial);
        fw().mark_new.set("unit", 0);
        lvl_end_ctrl* end = finish(c.win, 0, {{"skeleton", 0}});
        ASSERT_NE(end, nullptr);
        EXPECT_EQ(strings("avail_units"), c.after) << c.level;
        // One popup for each unit granted, while the badge below is a single flag however many
        // there were.
        EXPECT_EQ(world().count<battle::lvl_end_new_unit>(), c.popups) << c.level;
        EXPECT_DOUBLE_EQ(fw().mark_new.number("unit", -1), c.popups > 0 ? 1 : 0) << c.level;
        // The trial list is emptied whatever the outcome. The grant has to look at it first: were
        // it cleared earlier, the spearman of the third row would count as missing and be granted.
        EXPECT_TRUE(strings("trial_units").empty());
    }
}

TEST_F(LevelEndTest, TrialsEndAndOwnedKindsStayInTheArmy) {
    set_level(5);
    set_list("avail_units", {"swordsman", "archer", "spearman"});
    set_list("trial_units", {"mage", "archer"});
    fw().selected_units = {"swordsman", "mage", "archer"};
    lvl_end_ctrl* end = finish(0, 0, {{"skeleton", 0}});
    ASSERT_NE(end, nullptr);
    // The mage's trial is over; the archer is owned as well as tried, so it stays.
    EXPECT_EQ(fw().selected_units, (std::vector<std::string>{"swordsman", "archer"}));
    EXPECT_TRUE(strings("trial_units").empty());
    // Read back from disk as well, since a list cleared only in memory would bring the trials back
    // at the next start. This holds after a defeat too.
    const engine::LoadResult saved = engine::load_saved_map(game().paths.save_path("user_params.json"));
    ASSERT_EQ(saved.status, engine::LoadStatus::ok);
    EXPECT_TRUE(saved.map.list("trial_units").empty());
}

TEST_F(LevelEndTest, LevelAdvancesOnlyOnAWinAndNeverPastTheLast) {
    const int last = static_cast<int>(fw().level_settings.size()) - 1;
    struct Case {
        int win, level, after;
    };
    // A win on the last level stores last + 1, which equals level_settings.size() and is no index
    // into it, so code that looks up settings by cur_lvl has to allow for that value.
    const Case cases[] = {{1, 4, 5}, {0, 4, 4}, {1, last, last + 1}, {0, last, last}};
    for (const Case& c : cases) {
        game_ = make_game(9);
        set_level(c.level);
        ASSERT_NE(finish(c.win, 0, {{"skeleton", 0}}), nullptr);
        EXPECT_DOUBLE_EQ(up("cur_lvl"), c.after) << c.win << " " << c.level;
    }
}

// Victory: units_xp, then user_params with everything at once, then the badges; no save holds the
// new level without its pay, nor a badge without its gain.
TEST_F(LevelEndTest, SavesInTheirOrderWithWhatEachHeld) {
    set_level(3);
    set_rewards(3, 200, 3, 10, 2);
    fw().user_params.set("money", 50);
    lvl_end_ctrl* end = finish(1, 10, {{"skeleton", 1}, {"swordsman", 1}});
    ASSERT_NE(end, nullptr);
    ASSERT_EQ(save_order(), (std::vector<Saved>{Saved::units_xp, Saved::user_params, Saved::mark_new}));
    // The pool of 10 is doubled to 20 and split evenly, which gives the swordsman 10.
    EXPECT_DOUBLE_EQ(saves[0].map.number("swordsman", -1), 10);
    // Both values are read from the same record: the step to level 4 and the 50 + 200 gold went
    // out in one write.
    EXPECT_DOUBLE_EQ(saves[1].map.number("cur_lvl", -1), 4);
    EXPECT_DOUBLE_EQ(saves[1].map.number("money", -1), 250);
    EXPECT_DOUBLE_EQ(saves[2].map.number("item", -1), 1);
    // A victory on level 3 also grants units, so this badge is set along with the one for the
    // item.
    EXPECT_DOUBLE_EQ(saves[2].map.number("unit", -1), 1);
    // What is on disk is what the game holds.
    for (const char* file : {"user_params.json", "units_xp.json", "mark_new.json"}) {
        const engine::LoadResult r = engine::load_saved_map(game().paths.save_path(file));
        ASSERT_EQ(r.status, engine::LoadStatus::ok) << file;
    }
    // Whole maps are compared, so a change made in memory after a map's last write would show up
    // here.
    EXPECT_EQ(engine::load_saved_map(game().paths.save_path("user_params.json")).map, fw().user_params);
    EXPECT_EQ(engine::load_saved_map(game().paths.save_path("units_xp.json")).map, fw().units_xp);
    EXPECT_EQ(engine::load_saved_map(game().paths.save_path("mark_new.json")).map, fw().mark_new);

    game_ = make_game(10);
    watch_saves();
    set_level(3);
    ASSERT_NE(finish(0, 10, {{"skeleton", 1}}), nullptr);
    // A defeat grants neither item nor unit, so there is no badge to write.
    EXPECT_EQ(save_order(), (std::vector<Saved>{Saved::units_xp, Saved::user_params}));
}

TEST_F(LevelEndTest, ResultsAndTripleRewardArePaidOnce) {
    set_level(5);
    set_rewards(5, 100, 4, 0, -1);
    fw().user_params.set("money", 0);
    fw().user_params.set("crystals", 0);
    lvl_end_ctrl* end = finish(1, 0, {{"skeleton", 0}});
    ASSERT_NE(end, nullptr);
    // The desktop build always offers the video button.
    EXPECT_NE(world().get<battle::lvl_end_reward>(end->reward_btn), nullptr);
    // finish() has already paid and moved the level on; paying again on this event would show as
    // 200 gold and level 7.
    world().send(end->id(), lvl_end_ctrl::kResults);
    EXPECT_DOUBLE_EQ(up("money"), 100);
    EXPECT_DOUBLE_EQ(up("cur_lvl"), 6);

    saves.clear();
    world().send(end->id(), lvl_end_ctrl::kTripleReward);
    // The reward is tripled by adding two more shares to the one already paid: 100 + 2 * 100 gold
    // and 4 + 2 * 4 crystals.
    EXPECT_DOUBLE_EQ(up("money"), 300);
    EXPECT_DOUBLE_EQ(up("crystals"), 12);
    EXPECT_EQ(save_order(), (std::vector<Saved>{Saved::user_params}));
    EXPECT_EQ(world().count<battle::lvl_end_reward>(), 0);
    // The event is sent straight to the controller although the button is gone, so the refusal
    // must come from the controller itself.
    world().send(end->id(), lvl_end_ctrl::kTripleReward);
    EXPECT_DOUBLE_EQ(up("money"), 300);
    EXPECT_DOUBLE_EQ(up("crystals"), 12);
}

TEST_F(LevelEndTest, UnitIconsOnVictoryOnlyInARowOfTheArmy) {
    set_level(5);
    set_list("avail_units", {"swordsman", "archer", "spearman"});
    fw().selected_units = {"swordsman", "archer", "spearman"};
    fw().units_xp.set("swordsman", 50);  // level 0; the doubled pool of 50 takes it to level 1
    lvl_end_ctrl* end = finish(1, 25, {{"skeleton", 0}, {"swordsman", 2}, {"archer", 0}, {"spearman", 0}});
    ASSERT_NE(end, nullptr);
    const auto icons = world().each<battle::lvl_end_unit_icon>();
    ASSERT_EQ(icons.size(), 3u);
    // Centres the row on 512 with 120 between icons: three of them stand at 392, 512 and 632.
    EXPECT_DOUBLE_EQ(end->unit_xstart, 512 - (1.5 - 0.5) * 120);
    for (std::size_t i = 0; i < icons.size(); ++i) {
        EXPECT_EQ(icons[i]->type, fw().selected_units[i]);
        EXPECT_DOUBLE_EQ(icons[i]->x, end->unit_xstart + 120.0 * static_cast<double>(i));
    }
    const std::vector<double>& row = fw().unit_lvl_xp.at("swordsman");
    EXPECT_EQ(icons[0]->lvl, 1);
    EXPECT_EQ(icons[0]->lvl_upped, 1);
    // The swordsman is the only unit with damage and takes the whole 50, reaching 100; the bar is
    // measured from the start of his new level.
    EXPECT_DOUBLE_EQ(icons[0]->lvl_prog, (100 - row[1]) / (row[2] - row[1]));
    EXPECT_DOUBLE_EQ(icons[0]->lvl_prog_old, 0);
    EXPECT_EQ(icons[1]->lvl_upped, 0);

    game_ = make_game(11);
    set_level(5);
    ASSERT_NE(finish(0, 25, {{"skeleton", 0}, {"swordsman", 2}}), nullptr);
    // The swordsman dealt damage here too, so it is the defeat that keeps the icons away.
    EXPECT_EQ(world().count<battle::lvl_end_unit_icon>(), 0);
}

TEST_F(LevelEndTest, TheBattlefieldIsCleared) {
    set_level(5);
    battle::main_game_ctrl* ctrl = start_battle();
    ASSERT_NE(ctrl, nullptr);
    // finish() is not used here because it ends the battle right after starting it; these frames
    // let the battlefield fill up first.
    run(ctrltest::kCartRollFrames + 5);
    // Without these checks the zero counts after the end could pass merely because nothing had
    // been there.
    ASSERT_GT(world().count<battle::unit>(), 0);
    ASSERT_GT(world().count<battle::spawn_btn>(), 0);
    ASSERT_GT(world().count<battle::boss>(), 0);
    ASSERT_GT(world().count<battle::battle_control>(), 0);
    ASSERT_GT(world().count<battle::PauseBtn>(), 0);
    ASSERT_GT(world().count<battle::skeleton>(), 0);
    // Created by hand to have one object that must outlive the clearing.
    world().create<battle::damage_numbers>(100, 100, 0);
    world().send(ctrl->id(), 1);
    EXPECT_EQ(world().count<battle::unit>(), 0);
    EXPECT_EQ(world().count<battle::construction>(), 0);
    EXPECT_EQ(world().count<battle::spawn_btn>(), 0);
    EXPECT_EQ(world().count<battle::game_timer>(), 0);
    EXPECT_EQ(world().count<battle::cart>(), 0);
    EXPECT_EQ(world().count<battle::boss>(), 0);
    EXPECT_EQ(world().count<battle::battle_control>(), 0);
    EXPECT_EQ(world().count<battle::PauseBtn>(), 0);
    EXPECT_EQ(world().count<battle::skeleton>(), 0);
    EXPECT_EQ(world().count<battle::damage_numbers>(), 1);
    // The battle's controller stays in the world beside the level end it created.
    EXPECT_EQ(world().count<battle::main_game_ctrl>(), 1);
    EXPECT_EQ(world().count<lvl_end_ctrl>(), 1);
    // With that controller still present, further frames must not make it end the level a second
    // time.
    run(60);
    EXPECT_EQ(world().count<lvl_end_ctrl>(), 1);
}

}  // namespace
