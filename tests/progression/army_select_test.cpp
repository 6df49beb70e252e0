/*
 * Plays the army selection screen through the fixture and checks what a player would see or keep:
 * reserve icons, the scroll bar, squads on the cart, the start button and the saved files. Owned
 * types and the saved placement are set up first, because open() builds the scene from them;
 * touches at window coordinates and a few frames then lead up to the checks. Object pointers are
 * looked up after the open() they belong to, since opening replaces the scene.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/saved/saved_state.h"
#include "tests/progression/army_fixture.h"

namespace {

using progression::Cell;

class ArmySelectTest : public progtest::ArmyFixture {
  protected:
    std::vector<std::string> icon_types() {
        std::vector<std::string> out;
        for (auto* i : world().each<progression::sel_unit_img>()) out.push_back(i->unit_type);
        return out;
    }
    engine::Rgba pixel(int x, int y) { return runtime->gfx().read_window().at(x, y); }
};

TEST_F(ArmySelectTest, ReserveListsOwnedThenTrialTypesAndScrollsOnlyWhenLongerThanTheWindow) {
    open();
    EXPECT_EQ(icon_types(), std::vector<std::string>{"swordsman"});
    EXPECT_EQ(world().count<progression::sel_scroll>(), 0);

    progtest::LogCapture log;
    own({"swordsman", "mud", "archer", "../../x", "spearman", "scarecrow", "sucubus"},
        {"rider", "mage", "catapult"});
    open();
    const std::vector<std::string> want = {"swordsman", "mud",   "archer", "spearman", "scarecrow",
                                           "sucubus",   "rider", "mage",   "catapult"};
    EXPECT_EQ(icon_types(), want);
    EXPECT_TRUE(log.any_contains("not a unit type"));
    // Nine icons at three to a row make three rows of 117, or 351 in all, just the height of the
    // window from 107 to 458. Nothing overflows, so no bar is made.
    EXPECT_EQ(reserve()->inv_h, 3);
    EXPECT_EQ(world().count<progression::sel_scroll>(), 0);
    frames();
    EXPECT_DOUBLE_EQ(icon("catapult")->x, icon_x(8));
    EXPECT_DOUBLE_EQ(icon("catapult")->y, icon_y(8));

    own({"swordsman", "mud", "archer", "spearman", "scarecrow", "sucubus", "bolshevik"},
        {"rider", "mage", "catapult"});
    open();
    frames();
    EXPECT_EQ(reserve()->inv_h, 4);
    auto* bar = world().first<progression::sel_scroll>();
    ASSERT_NE(bar, nullptr);
    EXPECT_DOUBLE_EQ(bar->bar_x(), 982.5);
    EXPECT_DOUBLE_EQ(bar->point_y, 107 + bar->slider_h / 2);
    // the thumb jumps to the finger and follows it down to the end of its travel
    down(990, 300);
    EXPECT_EQ(bar->pressed, 1);
    EXPECT_DOUBLE_EQ(bar->point_y, 300);
    move(990, 560);
    EXPECT_DOUBLE_EQ(bar->fraction(), 1);
    // Four rows are 468 high in a window of 351, so the full travel of the thumb moves the grid by
    // 117, from 107 up to -10.
    EXPECT_DOUBLE_EQ(reserve()->grid_y, 107 - 117);
    up();
    EXPECT_EQ(bar->pressed, 0);
    frames();
    // the last row sits at the window's bottom; the first is above the window and takes no presses
    auto* last = icon("catapult");
    EXPECT_DOUBLE_EQ(last->y, 458 - 117 / 2.0);
    EXPECT_FALSE(icon("swordsman")->touch_box());
    // With the grid at -10 the first row still covers y from -10 to 107, so this tap would land on
    // the swordsman if its icon kept a touch box.
    tap(icon_x(0), 60);
    EXPECT_TRUE(squads().empty());
    // a finger moving on the screen scrolls nothing
    move(990, 150);
    EXPECT_DOUBLE_EQ(reserve()->grid_y, 107 - 117);
}

TEST_F(ArmySelectTest, EnteringClearsTheArmyBadgeAndSavesIt) {
    fw().mark_new.set("unit", 1);
    // The raised badge goes to disk first; otherwise the 0 read back below could not show that
    // opening the screen writes the file.
    ASSERT_TRUE(framework::save(*game, framework::Saved::mark_new));
    open();
    EXPECT_EQ(fw().mark_new.number("unit", -1), 0);
    const auto saved =
        engine::load_saved_map(game->paths.save_path(framework::saved_file(framework::Saved::mark_new))).map;
    EXPECT_EQ(saved.number("unit", -1), 0);
}

TEST_F(ArmySelectTest, EachObjectFreesTheTextImagesItMadeWhenTheScreenEnds) {
    own({"swordsman", "archer"});
    // A saved placement makes the screen start with a squad, so the images of squads are counted
    // along with those of the icons.
    write_placement(R"([{"type":"swordsman","cell":[0,0]}])");
    open();
    frames(2);
    const int images = runtime->gfx().image_count();
    for (int i = 0; i < 3; ++i) {
        open();
        frames(2);
        // Each pass ends after the same two frames as the first count, so an image left behind by
        // one opening would raise the number on the next.
        EXPECT_EQ(runtime->gfx().image_count(), images);
    }
    // the squad's badge is its icon's: sending the squad back leaves it to the icon
    ASSERT_NE(squad("swordsman"), nullptr);
    const auto badge = icon("swordsman")->spr_squad_cnt;
    squad("swordsman")->user(progression::kSendBackMessage);
    frames();
    EXPECT_TRUE(runtime->gfx().image_exists(badge));
}

TEST_F(ArmySelectTest, StartIsGreyAndDeafWithAnEmptyCart) {
    open();
    frames();
    auto* start = world().first<progression::go_game_btn>();
    ASSERT_NE(start, nullptr);
    EXPECT_DOUBLE_EQ(start->x, 894);
    EXPECT_DOUBLE_EQ(start->y, 525);
    const engine::Rgba grey = pixel(803, 525);
    EXPECT_EQ(grey.r, grey.g);
    EXPECT_EQ(grey.g, grey.b);

    tap(894, 525);
    // Longer than a live press needs: the start test below leaves on the tenth frame, counting
    // press and release.
    frames(12);
    EXPECT_EQ(start->btn_pos, 0);
    EXPECT_EQ(clicks(), 0);
    EXPECT_EQ(heading_to(), "");
    EXPECT_TRUE(fw().selected_units.empty());

    // a squad still being dragged does not count
    down(icon_x(0), icon_y(0));
    move(185, 188.5);
    frames();
    const engine::Rgba dragging = pixel(803, 525);
    EXPECT_EQ(dragging.r, dragging.g);
    EXPECT_EQ(dragging.g, dragging.b);
    up();
    frames();
    const engine::Rgba live = pixel(803, 525);
    EXPECT_GT(live.g, live.r);
}

TEST_F(ArmySelectTest, StartListsThePlacedSquadsInTheScreensOrderSavesAndOpensTheBattle) {
    own({"swordsman", "archer", "scarecrow"});
    // A list left from before must be replaced, not added to.
    fw().selected_units = {"rider"};
    open();
    frames();
    drag(icon_x(1), icon_y(1), centre_x(0, 2), centre_y(0, 3));
    drag(icon_x(0), icon_y(0), centre_x(2, 2) - 94, centre_y(1, 2));           // overlaps the archer: back
    drag(icon_x(0), icon_y(0), centre_x(0, 2) + 94, centre_y(0, 2) - 94 * 3);  // off the cart: back
    // One column wide, it fits column 2 beside the archer in columns 0 and 1.
    drag(icon_x(2), icon_y(2), centre_x(2, 1), centre_y(0, 3));
    ASSERT_EQ(squads().size(), 2u);

    down(894, 525);
    const std::vector<std::string> want = {"archer", "scarecrow"};
    // The list and the file are checked while the finger is still down: both are written on the
    // press, before the button's pulse ends and the scene changes.
    EXPECT_EQ(fw().selected_units, want);
    EXPECT_EQ(read_placement(), progression::encode_placement({{"archer", {0, 0}}, {"scarecrow", {2, 0}}}));
    up();
    frames(7);
    EXPECT_EQ(heading_to(), "");
    frames();
    EXPECT_EQ(heading_to(), "main_game");
    ASSERT_TRUE(reach("main_game"));
    EXPECT_EQ(world().scene_number(), framework::room::main_game);
    EXPECT_EQ(fw().selected_units, want);
}

TEST_F(ArmySelectTest, CrystalTapSavesThePlacementAndTheShopLeadsBackToIt) {
    own({"swordsman"});
    open();
    frames();
    drag(icon_x(0), icon_y(0), centre_x(1, 2), centre_y(1, 2));
    ASSERT_NE(squad("swordsman"), nullptr);
    tap(905, 36);
    EXPECT_EQ(read_placement(), progression::encode_placement({{"swordsman", {1, 1}}}));
    ASSERT_TRUE(reach("crystal_shop"));
    fw().room_pre = framework::room::unit_sel;
    framework::room_goto_ext(world(), framework::room::unit_sel);
    ASSERT_TRUE(reach("unit_sel"));
    ASSERT_NE(squad("swordsman"), nullptr);
    EXPECT_EQ(squad("swordsman")->cell, (Cell{1, 1}));
}

}  // namespace
