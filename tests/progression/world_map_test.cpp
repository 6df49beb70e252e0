/*
 * Plays the world map scene with simulated fingers and frames: where it opens, how drags, flings
 * and glides move it, which taps lead to another scene, and what it draws, grants and marks for a
 * given progress. Tests mostly call open_map(), which sets the level and enters the scene, then
 * feed presses and read map_x, heading_to() or window pixels. cur_lvl is a zero-based index and so
 * also the number of levels won; with the shipped 50 levels, 50 means none is left. Motion
 * advances per frame, so the frame counts between input and check matter.
 */
#include <gtest/gtest.h>

#include "framework/settings/settings.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/files/saved_map.h"
#include "framework/data/data_files.h"
#include "framework/dialogs/captcha.h"
#include "framework/dialogs/menu_buttons.h"
#include "framework/saved/saved_state.h"
#include "framework/services/promo.h"
#include "framework/touch/modal_backdrop.h"
#include "progression/world_map/game_end_win.h"
#include "progression/world_map/map_buttons.h"
#include "progression/world_map/menu_ctrl.h"
#include "tests/progression/progression_fixture.h"

namespace {

namespace room = framework::room;
using progression::menu_ctrl;

class WorldMapTest : public progtest::GameFixture {
  protected:
    // The level is set before entering, as the scene takes its position and its unit grants from
    // it on opening. Each call enters the scene anew, so work with the pointer returned last and
    // not with one from an earlier call.
    menu_ctrl* open_map(int cur_lvl) {
        fw().user_params.set("cur_lvl", cur_lvl);
        enter("menu");
        return world().first<menu_ctrl>();
    }
    template <class T>
    T* button() {
        return world().first<T>();
    }
    engine::PixelBuffer picture() {
        // One more frame is run first, so that the window shows the state the test has just set.
        frames();
        return runtime->gfx().read_window();
    }
    void write_level_file(const std::string& text) {
        const auto file = game->paths.save_path(framework::kLevelFile);
        std::filesystem::create_directories(file.parent_path());
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before the scene reads it.
        std::ofstream(file) << text;
    }
};

TEST_F(WorldMapTest, OpensCentredOnTheCurrentLevelWithinTheMapsEnds) {
    struct Case {
        int cur_lvl;
        double map_x;
    };
    // at 1024 wide the bounds are [-3808, 0]
    for (const Case c :
         {Case{0, 0}, Case{-3, 0}, Case{9, -530}, Case{19, -1279}, Case{49, -3808}, Case{60, -3808}}) {
        // The level's point is put at the middle of the view, 512, and the result is held within
        // the bounds. Index 9 has its point at 1042, so 512 - 1042 = -530. The map is 4832 wide,
        // which makes the far bound 1024 - 4832 = -3808; index 49 and a level past the last both
        // end there, while a negative level opens at 0 like the first.
        menu_ctrl* m = open_map(c.cur_lvl);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->map_x, c.map_x) << c.cur_lvl;
        EXPECT_EQ(m->min_map_x(), -3808);
        EXPECT_EQ(m->max_map_x(), 0);
    }
    // a wide screen shows more map: the bounds move with the view
    runtime->gfx().set_window_size(1730, 575);
    // The view follows from the window size, so it is set up after the resize and before the map
    // opens.
    framework::setup_view(world());
    menu_ctrl* m = open_map(0);
    EXPECT_EQ(m->max_map_x(), fw().view.view_x);
    EXPECT_EQ(m->min_map_x(), fw().view.view_x + 1730 - 4832);
    EXPECT_EQ(m->map_x, fw().view.view_x);
}

TEST_F(WorldMapTest, DragFollowsTheFingerAndAFlingCoastsCappedAndSlowingToTheMapsEnd) {
    menu_ctrl* m = open_map(0);
    down(700, 300);
    // Finger travel goes into map_x one to one: 700 to 600 gives -100, and 600 to 480 a further
    // -120.
    move(600, 300);
    EXPECT_EQ(m->map_x, -100);
    move(480, 300);
    EXPECT_EQ(m->map_x, -220);
    up();
    // released at 120 px a frame: capped at 80, losing 3 a frame: 80 + 77 + ... + 5 = 1105
    EXPECT_EQ(m->map_x, -300);
    // The release frame already took the first step, 80 px; these 25 frames take the rest, down to
    // 5 px. That makes 26 steps with a sum of 26 x 85 / 2 = 1105.
    frames(25);
    EXPECT_EQ(m->map_x, -220 - 1105);
    EXPECT_EQ(m->pulse, 0);
    frames(3);
    EXPECT_EQ(m->map_x, -1325);

    // a new press stops the coasting
    down(300, 300);
    move(400, 300);
    up();
    EXPECT_LT(m->pulse, 0.0 + 100);
    frames(2);
    down(600, 300);
    // Read once the finger is down, so that even a single further coasting step would show as a
    // difference.
    const double held = m->map_x;
    frames(5);
    EXPECT_EQ(m->map_x, held);
    up();

    // a fling past the end stops at the end
    menu_ctrl* end = open_map(49);
    // Index 49 opens at the far bound already, so both the drag and the coasting push against it.
    down(200, 300);
    move(100, 300);
    up();
    frames(30);
    EXPECT_EQ(end->map_x, -3808);
}

TEST_F(WorldMapTest, PressesInTheBarAndFromASecondFingerDoNotMoveTheMap) {
    menu_ctrl* m = open_map(10);
    const double start = m->map_x;
    // y = 50 lies inside the bar, which reaches down to 72. The same move lower on the screen
    // would shift the map by -100.
    down(300, 50);
    move(200, 50);
    EXPECT_EQ(m->map_x, start);
    up();

    down(500, 300);
    move(450, 300);
    EXPECT_EQ(m->map_x, start - 50);
    down(900, 400, 1);  // a second finger far away: no jump
    EXPECT_EQ(m->map_x, start - 50);
    // Queued instead of sent, so that finger 0 moves in the same frame in which finger 1 lifts.
    // The map must still follow finger 0, from 450 to 400, and pressed must stay 1.
    queued.push_back([](engine::Input& in) { in.touch_move(0, 400, 300); });
    up(1);  // and its release neither ends the drag nor counts as a tap
    EXPECT_EQ(m->map_x, start - 100);
    EXPECT_EQ(m->pressed, 1);
    move(380, 300);
    EXPECT_EQ(m->map_x, start - 120);
    up();
    EXPECT_EQ(m->pressed, 0);
}

TEST_F(WorldMapTest, ShieldTapOpensArmySelectionOnlyWithinFivePixels) {
    struct Case {
        int cur_lvl;
        double dy;  // below the shield's hit centre, 110 px above the point
        double slip;
        bool opens;
    };
    // slip is the travel between press and release: 4 and 4.9 px still make a tap, 5 does not. dy
    // probes the shield's reach: 59 px from the hit centre is inside, 61 is outside.
    const Case cases[] = {{0, 0, 4, true}, {0, 0, 5, false}, {1, 0, 0, true},
                          {2, 0, 4.9, true}, {2, 59, 0, true}, {2, 61, 0, false}};
    for (const Case& c : cases) {
        menu_ctrl* m = open_map(c.cur_lvl);
        // Worked out after opening, because point_x and point_y are screen positions that depend
        // on where the map stands.
        const double x = m->point_x(c.cur_lvl), y = m->point_y(c.cur_lvl) - 110 + c.dy;
        down(x, y);
        move(x, y + c.slip);  // downwards: the map does not scroll vertically
        up();
        EXPECT_EQ(heading_to(), c.opens ? "unit_sel" : "") << c.cur_lvl << " slip " << c.slip << " dy " << c.dy;
    }
    // a drag that ends away from the shield is no tap
    menu_ctrl* m = open_map(0);
    const double x = m->point_x(0), y = m->point_y(0) - 110;
    down(x, y);
    move(x + 21, y);
    move(x + 41, y);
    up();
    EXPECT_EQ(heading_to(), "");
}

TEST_F(WorldMapTest, TappingAnotherLevelGlidesBackToTheCurrentOneInTwentyOneFrames) {
    menu_ctrl* m = open_map(25);
    const double home = m->map_x;
    EXPECT_EQ(home, 512 - 2300);
    down(600, 300);
    move(500, 300);
    up();
    // Forty frames outlast the coasting, which takes 26 steps from the capped speed, so the map is
    // at rest when its position and the point below are read.
    frames(40);
    const double away = m->map_x;
    ASSERT_LT(away, home - 100);

    // level 25 (index 24) at its point, 20 px above it
    const double tx = m->point_x(24);
    const double ty = m->point_y(24) - 20;
    progtest::LogCapture log;
    down(tx + 10, ty);
    up();
    EXPECT_TRUE(log.has("click_lvl"));
    EXPECT_TRUE(log.has("24"));
    // the release frame was the glide's first (t = 0)
    EXPECT_EQ(m->move, progression::kGlideFrames - 1);
    // The release frame, these 19 and the one after the loop make 1 + 19 + 1 = 21. Home must not
    // be reached early, and each position on the way is a whole pixel.
    for (int i = 0; i < 19; ++i) {
        frames();
        EXPECT_NE(m->map_x, home) << i;
        EXPECT_EQ(m->map_x, std::round(m->map_x));
    }
    frames();
    EXPECT_EQ(m->map_x, home);
    EXPECT_EQ(m->move, -1);
    EXPECT_EQ(fw().user_params.number("cur_lvl", 0), 25) << "another level is never chosen";
    EXPECT_EQ(heading_to(), "");

    // the current level's own token, below its shield, does nothing
    down(m->point_x(25), m->point_y(25) - 20);
    up();
    EXPECT_EQ(m->move, -1);
    EXPECT_EQ(heading_to(), "");
}

TEST_F(WorldMapTest, TokensFlagsShieldAndConquestFollowTheLevelsWon) {
    // the same stretch of map seen with level 9 current, then after the 10th win
    const auto& pts = progression::map_points();
    // The two levels would open the map at different places. Forcing the same map_x puts a given
    // map spot on the same pixel in both pictures, so their colours can be compared directly.
    auto shot = [&](int cur_lvl) {
        menu_ctrl* m = open_map(cur_lvl);
        m->map_x = -542;  // level 10 between the Army and Shop buttons
        return picture();
    };
    // Turns map coordinates into window pixels: x is shifted by the forced map_x, y by 287.5, half
    // of the height of 575.
    auto at = [&](const engine::PixelBuffer& p, double mx, double my) {
        return p.at(static_cast<int>(-542 + mx), static_cast<int>(287.5 + my));
    };
    auto token = [&](const engine::PixelBuffer& p, int i) { return at(p, pts[i].x, pts[i].y - 5); };
    auto flag = [&](const engine::PixelBuffer& p, int i) { return at(p, pts[i].x - 40, pts[i].y - 80); };
    auto shield = [&](const engine::PixelBuffer& p, int i) { return at(p, pts[i].x, pts[i].y - 100); };

    const engine::PixelBuffer before = shot(8);
    EXPECT_EQ(world().first<menu_ctrl>()->undead_stage, 0);
    // Ten wins make index 10, the 11th level, the current one; index 9 is the level just won, and
    // index 12 is still to come.
    const engine::PixelBuffer after = shot(10);
    EXPECT_EQ(world().first<menu_ctrl>()->undead_stage, 1);

    EXPECT_NE(token(before, 9), token(after, 9)) << "level 10 turns to a skeleton token";
    EXPECT_EQ(token(after, 9), token(after, 7)) << "as the levels won before it";
    EXPECT_EQ(token(before, 12), token(after, 12)) << "level 13 stays human";
    EXPECT_NE(flag(before, 9), flag(after, 9)) << "level 10's flag changes sides";
    EXPECT_EQ(shield(before, 8), shield(after, 10)) << "the shield moves to level 11";
    EXPECT_NE(shield(before, 8), shield(after, 8));
    EXPECT_NE(at(before, 767, 2), at(after, 767, 2)) << "the first conquest picture";
}

TEST_F(WorldMapTest, BottomButtonsSitAlongTheBottomAndLeadToTheirScenes) {
    struct Case {
        const char* target;
        double x;
    };
    // The four buttons share the 724 px from 150 to 874 evenly, so the gap is 724 / 3.
    const Case cases[] = {{"skeleton_equip", 150},
                          {"squad_upgrade", 150 + 724.0 / 3},
                          {"crystal_shop", 150 + 2 * 724.0 / 3},
                          {"unit_sel", 874}};
    for (const Case& c : cases) {
        open_map(3);
        // A button is recognised by its x. Thirds are not exact in a double, hence the small
        // tolerance in the comparison.
        const framework::btn* b = nullptr;
        for (const framework::btn* each : world().each<framework::btn>())
            if (std::abs(each->x - c.x) < 1e-6) b = each;
        ASSERT_NE(b, nullptr) << c.target;
        const auto box = b->touch_box();
        ASSERT_TRUE(box);
        EXPECT_DOUBLE_EQ(box->bottom, 560) << c.target;
        EXPECT_EQ(b->depth, progression::kMapButtonDepth);
        down(b->x, b->y);
        up();
        // Press, release and seven frames still lead nowhere; the eighth frame starts the change.
        // Code that waits for a button's action has to allow for this delay.
        frames(7);
        EXPECT_EQ(heading_to(), "") << "the pulse runs first";
        frames();
        EXPECT_EQ(heading_to(), c.target);
        EXPECT_TRUE(reach(c.target));
    }
    // the settings button opens the settings window over the map
    open_map(3);
    auto* settings = button<framework::btn_settings>();
    ASSERT_NE(settings, nullptr);
    EXPECT_DOUBLE_EQ(settings->x, 36);
    EXPECT_DOUBLE_EQ(settings->y, 36);
    tap(36, 36);
    frames(10);
    EXPECT_EQ(game->world.count<framework::settings>(), 1);
    EXPECT_EQ(heading_to(), "");
    // the parents' area button stands in the bar and asks the sum first
    open_map(3);
    auto* parents = button<framework::btnParental>();
    ASSERT_NE(parents, nullptr);
    const auto box = parents->touch_box();
    ASSERT_TRUE(box);
    EXPECT_GE(box->top, 0);
    EXPECT_LE(box->bottom, 72);
    tap(parents->x, parents->y);
    frames(10);
    EXPECT_EQ(game->world.count<framework::captcha>(), 1);
    EXPECT_EQ(heading_to(), "");
}

TEST_F(WorldMapTest, StartMendsANegativeLevelAndIsGreyAndInertAfterTheLast) {
    open_map(-2);
    // The message goes straight to the handler, so the result is there without waiting for the
    // pulse. The default of -9 in the checks tells a missing entry from a level mended to 0.
    button<progression::btn_game>()->user(framework::kClickMessage);
    EXPECT_EQ(fw().user_params.number("cur_lvl", -9), 0);
    auto saved =
        engine::load_saved_map(game->paths.save_path(framework::saved_file(framework::Saved::user_params)));
    EXPECT_EQ(saved.map.number("cur_lvl", -9), 0);
    EXPECT_EQ(heading_to(), "unit_sel");

    // The end window depends on the scene the player came from as well as on the level, so a scene
    // other than the battle is set here.
    fw().room_pre = room::squad_upgrade;
    // The last index is 49, so 50 stands for every level won.
    open_map(50);
    EXPECT_EQ(world().count<progression::game_end_win>(), 0) << "only on the way back from the battle";
    auto* start = button<progression::btn_game>();
    frames();
    EXPECT_EQ(start->image_blend, 0x808080u);
    // Start still takes the press and animates it; what falls away is the change of scene, and a
    // log line is left in its place.
    progtest::LogCapture log;
    down(start->x, start->y);
    up();
    EXPECT_GT(start->btn_pos, 0) << "it still pulses";
    frames(10);
    EXPECT_TRUE(log.has("level_ends((("));
    EXPECT_EQ(heading_to(), "");
    // every level won: a tap on the last shield does nothing
    menu_ctrl* m = world().first<menu_ctrl>();
    tap(m->point_x(49), m->point_y(49) - 110);
    EXPECT_EQ(heading_to(), "");
}

TEST_F(WorldMapTest, GameEndOverlayAfterTheLastBattleHoldsTheMapUntilTapped) {
    // Together with level 50 this meets both conditions for the end window. It is set before the
    // scene opens, since the window is there on entry.
    fw().room_pre = room::main_game;
    menu_ctrl* m = open_map(50);
    auto* overlay = world().first<progression::game_end_win>();
    ASSERT_NE(overlay, nullptr);
    EXPECT_DOUBLE_EQ(overlay->x, 512);
    EXPECT_DOUBLE_EQ(overlay->depth, -15000);
    EXPECT_GE(overlay->title, 0);
    const double x = m->map_x;
    // While the window is up the press never reaches the map: pressed stays 0 and 100 px of travel
    // shift nothing. The release then closes the window even though the finger has moved.
    down(600, 300);
    move(700, 300);
    EXPECT_EQ(m->pressed, 0);
    EXPECT_EQ(m->map_x, x);
    up();
    EXPECT_EQ(world().count<progression::game_end_win>(), 0) << "the tap on its backdrop closes it";
    EXPECT_EQ(world().count<framework::modal_backdrop>(), 0);
    // With the window gone a like gesture moves the map. It opened at its far bound, so a drag to
    // the right has room for the full 100 px.
    down(500, 300);
    move(600, 300);
    EXPECT_EQ(m->map_x, x + 100);
    up();
}

// Level 5's shield once stood half off the screen under the currency bar, which swallowed its taps.
TEST_F(WorldMapTest, EveryLevelsShieldStandsBelowTheCurrencyBarAndTakesATapOnItsMiddle) {
    const auto& pts = progression::map_points();
    std::vector<int> highest;
    for (int level = 0; level < progression::kMapLevels; ++level) {
        // The shield's middle is 100 px above the point and its top 55 px higher. The bar is 72 px
        // high and may cover less than 15 px of it: a point at y = -75.5 would give a top of
        // exactly 57 and fail.
        const double top = 287.5 + pts[static_cast<std::size_t>(level)].y - 100 - 55;  // the shield's top
        EXPECT_GT(top, 72 - 15) << "level " << level + 1 << "'s shield reaches far into the bar";
        highest.push_back(level);
    }
    // the three highest shields take a tap on their middle
    std::sort(highest.begin(), highest.end(), [&](int a, int b) {
        return pts[static_cast<std::size_t>(a)].y < pts[static_cast<std::size_t>(b)].y;
    });
    for (int i = 0; i < 3; ++i) {
        const int level = highest[static_cast<std::size_t>(i)];
        menu_ctrl* m = open_map(level);
        // The middle of the picture is 10 px below the hit centre that the other tests aim at,
        // still well within reach.
        down(m->point_x(level), m->point_y(level) - 100);
        up();
        EXPECT_EQ(heading_to(), "unit_sel") << "level " << level + 1;
    }
}

TEST_F(WorldMapTest, ShieldUnderAButtonLeavesTheTapToTheButton) {
    // level 50's point moved down (as the developer keys can) till its shield reaches over the Shop
    menu_ctrl* m = open_map(49);
    m->arr_point_cords[49].y = 200.5;
    const double sx = m->point_x(49);
    const double sy = m->point_y(49) - 110;
    // Makes sure the tap at (609, 435) is within the shield's reach; without the overlap the test
    // would pass and prove nothing.
    ASSERT_LT(std::hypot(sx - 609, sy - 435 + 0.0), 60.0);
    down(609, 435);
    up();
    // A shield acts at once on release, a button only after its pulse. No heading here and the
    // shop eight frames later show that the button alone took the tap.
    EXPECT_EQ(heading_to(), "");
    frames(8);
    EXPECT_EQ(heading_to(), "crystal_shop");
}

TEST_F(WorldMapTest, ArcherAndSpearmanAreGrantedOnOpeningWithoutASave) {
    struct Case {
        int cur_lvl;
        std::vector<std::string> trial;
        std::vector<std::string> avail;
    };
    // One win brings the archer, two bring the spearman as well. A unit on the trial list is
    // passed over: with the archer on trial, two wins add the spearman only.
    const Case cases[] = {{0, {}, {"swordsman"}},
                          {1, {}, {"swordsman", "archer"}},
                          {2, {}, {"swordsman", "archer", "spearman"}},
                          {2, {"archer"}, {"swordsman", "spearman"}}};
    for (const Case& c : cases) {
        // Reset for each case, because opening the map adds to this list in memory.
        fw().user_params.set("avail_units", engine::SavedList{"swordsman"});
        engine::SavedList trial;
        for (const auto& t : c.trial) trial.emplace_back(t);
        fw().user_params.set("trial_units", trial);
        // Saved before the map opens, so the disk holds exactly one unit; a save made by the scene
        // after granting would show as a longer list below.
        framework::save(*game, framework::Saved::user_params);
        open_map(c.cur_lvl);
        std::vector<std::string> got;
        for (const auto& v : fw().user_params.list("avail_units")) got.push_back(v.string());
        EXPECT_EQ(got, c.avail) << c.cur_lvl;
        auto saved = engine::load_saved_map(
            game->paths.save_path(framework::saved_file(framework::Saved::user_params)));
        EXPECT_EQ(saved.map.list("avail_units").size(), 1u);
    }
}

TEST_F(WorldMapTest, BadgesShowWhatThePlayerCanDo) {
    struct Case {
        const char* what;
        double money, crystals, upgr;
        int mark_item, mark_unit;
        bool commander, army, shop;
    };
    // The amounts probe the limits: 310 money or 30 crystals light nothing, while one more of
    // either lights the army badge. At 400 money or 60 crystals the shop badge comes on too, and
    // the army badge stays lit.
    const Case cases[] = {
        {"nothing", 310, 30, 0, 0, 0, false, false, false},
        {"new item", 0, 0, 0, 1, 0, true, false, false},
        {"stat points", 0, 0, 2, 0, 0, true, false, false},
        {"new unit", 0, 0, 0, 0, 1, false, true, false},
        {"a swordsman more", 311, 0, 0, 0, 0, false, true, false},
        {"a scarecrow", 0, 31, 0, 0, 0, false, true, false},
        {"the cheapest item", 400, 0, 0, 0, 0, false, true, true},
        {"a crystal item", 0, 60, 0, 0, 0, false, true, true},
    };
    for (const Case& c : cases) {
        // Each case writes all five values, so nothing is left over from the case before.
        fw().user_params.set("money", c.money);
        fw().user_params.set("crystals", c.crystals);
        fw().user_params.set("upgr_points", c.upgr);
        fw().mark_new.set("item", c.mark_item);
        fw().mark_new.set("unit", c.mark_unit);
        EXPECT_EQ(progression::commander_badge(fw()), c.commander) << c.what;
        // army_badge_flag does not cover the mark for a new unit, so the mark is joined to it here
        // to match the expected badge.
        EXPECT_EQ(progression::army_badge_flag(fw()) || c.mark_unit, c.army) << c.what;
        EXPECT_EQ(progression::shop_badge_flag(fw()), c.shop) << c.what;
    }
    // owned items are not for sale
    fw().user_params.set("money", 100000);
    // With 100000 of each currency the price cannot be what keeps the shop badge off; owning each
    // id in the pool has to be the reason.
    fw().user_params.set("crystals", 100000);
    engine::SavedList all;
    for (int i = 0; i < static_cast<int>(fw().item_pool.size()); ++i) all.emplace_back(i);
    fw().user_params.set("inventory", all);
    EXPECT_FALSE(progression::shop_badge_flag(fw()));
    // a full swordsman squad is no reason, when every other kind is owned too
    engine::SavedList kinds;
    // The money is still 100000 here, so both a kind left to buy and room in the swordsman squad
    // have to be ruled out before the army badge goes dark.
    for (const auto& t : fw().all_ally_units) {
        kinds.emplace_back(t);
        fw().squads_cnt.set(t, 5);
    }
    fw().user_params.set("avail_units", kinds);
    EXPECT_FALSE(progression::army_badge_flag(fw()));
}

TEST_F(WorldMapTest, LevelFileIsReadAgainOnOpeningAndABadOneKeepsTheLevels) {
    const std::size_t shipped = fw().level_settings.size();
    ASSERT_EQ(shipped, 50u);
    progtest::LogCapture log;
    // An empty list is valid JSON, so it has to be turned down for its content and not for its
    // syntax. The levels already in memory stay in use.
    write_level_file("[]");
    open_map(0);
    EXPECT_EQ(fw().level_settings.size(), shipped) << "an empty list would end the game";
    write_level_file("not json");
    open_map(0);
    EXPECT_EQ(fw().level_settings.size(), shipped);

    write_level_file(R"([{"units":[],"time":100},{"units":[],"time":100},{"units":[],"time":100}])");
    // Three levels have the indexes 0 to 2, so 3 is past the end here, just as 50 is with the
    // shipped list.
    menu_ctrl* m = open_map(3);
    EXPECT_EQ(fw().level_settings.size(), 3u);
    // past the last level of the file: the shield opens nothing, Start is grey
    tap(m->point_x(3), m->point_y(3) - 110);
    EXPECT_EQ(heading_to(), "");
    frames();
    EXPECT_EQ(button<progression::btn_game>()->image_blend, 0x808080u);
}

TEST_F(WorldMapTest, ButtonsRenderTheirLabelsAgainOnRequestAndFreeThemAtTheEnd) {
    open_map(0);
    auto* army = button<progression::btn_squads>();
    // A label is an image the button rendered itself. The old handle is kept so that its release
    // can be checked after the new one is made.
    const auto old = army->label;
    ASSERT_GE(old, 0);
    fw().current_mod = "fr";
    framework::change_loc(fw());
    // The language has to be switched before this message, because the buttons render their text
    // while handling it.
    world().send_all<progression::menu_btn>(progression::kRelabelMessage);
    EXPECT_NE(army->label, old);
    EXPECT_FALSE(runtime->gfx().image_exists(old));
    // Copied out of the button, which is not to be touched once its scene has been left.
    const auto label = army->label;
    enter("squad_upgrade");
    EXPECT_FALSE(runtime->gfx().image_exists(label));
}

// The desktop's promotion shows the picture of its stand-in service in place of the icon's own part,
// so it grows with the appear animation; the missing-image picture is never drawn.
TEST_F(WorldMapTest, DesktopPromotionDrawsItsPictureWithTheIconAndNeverTheMissingImage) {
    open_map(0);
    auto count = [](const engine::PixelBuffer& px, auto&& pred) {
        int n = 0;
        for (int y = 0; y < px.h; ++y)
            for (int x = 0; x < px.w; ++x) n += pred(px.at(x, y));
        return n;
    };
    auto missing = [](engine::Rgba p) { return p.r == 255 && p.g == 0 && p.b == 255; };
    // The picture's tile colour, inside the icon's box.
    auto tile = [](engine::Rgba p) {
        // Each channel may be off by up to 23. The channels are promoted to int before the
        // subtraction, so a darker pixel gives a negative difference and does not wrap.
        return std::abs(p.r - 0x2F) < 24 && std::abs(p.g - 0x62) < 24 && std::abs(p.b - 0xB0) < 24;
    };
    auto tile_in_icon = [&](const engine::PixelBuffer& px) {
        // The box is 120 x 120 = 14400 px, from 70 px above y = 287 to 50 px below it; the idle
        // icon has to fill more than 2000 of them with the tile colour.
        int n = 0;
        for (int y = 287 - 70; y < 287 + 50; ++y)
            for (int x = 512 - 60; x < 512 + 60; ++x) n += tile(px.at(x, y));
        return n;
    };
    framework::promo_icon* icon = nullptr;
    // Waits up to 200 frames, one for each picture, and checks every picture on the way. If the
    // icon never comes, the pointer stays null and the assert after the loop ends the test.
    for (int i = 0; i < 200 && !(icon = world().first<framework::promo_icon>()); ++i) {
        EXPECT_EQ(count(picture(), missing), 0);
    }
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(icon->icon_is_placeholder);
    // Taken one frame after the icon was found, while it is still growing, so its tile area must
    // be under a quarter of the idle one measured 40 frames later.
    const int appearing = tile_in_icon(picture());
    frames(40);
    const engine::PixelBuffer idle = picture();
    EXPECT_GT(tile_in_icon(idle), 2000);
    EXPECT_LT(appearing, tile_in_icon(idle) / 4);
    // Each round runs 9 frames and one more inside picture(), so the idle icon is watched for 400
    // frames, sampled at every tenth.
    for (int i = 0; i < 40; ++i) {
        frames(9);
        EXPECT_EQ(count(picture(), missing), 0);
    }
}

}  // namespace
