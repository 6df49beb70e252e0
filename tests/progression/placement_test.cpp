/*
 * Checks how the squads a player puts on the cart survive as JSON. Plain tests feed text to the
 * parser and compare what comes out with the encoder's result; fixture tests drag squads on the
 * selection screen, leave or reopen it, and read the placement file. A file must therefore be
 * written before open(), and a save must happen before the file is read back. The order of entries
 * matters throughout, since it is the order of the squads on the screen.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/saved/saved_state.h"
#include "tests/progression/army_fixture.h"

namespace {

using progression::Cell;
using progression::kCellTaken;
using progression::kNoCell;

TEST(PlacementText, OnlyAnArrayOfTypeAndTwoWholeNumbersIsRead) {
    progtest::LogCapture log;
    EXPECT_FALSE(progression::parse_placement("{\"type\":\"swordsman\"}"));
    EXPECT_FALSE(progression::parse_placement("[{\"type\":"));
    EXPECT_FALSE(progression::parse_placement(""));
    EXPECT_TRUE(log.any_contains("not a JSON array"));

    // Entries count from 0 and are judged one by one: 0 and 8 survive, the seven between fail
    // without spoiling the list. A fraction, a quoted number and 1e300 are each refused as a cell,
    // while the unknown key "extra" is ignored.
    const auto list = progression::parse_placement(R"([
        {"type": "swordsman", "cell": [0, 1]},
        {"type": "archer"},
        {"type": 7, "cell": [0, 0]},
        {"type": "mage", "cell": [1]},
        {"type": "mage", "cell": [1.5, 0]},
        {"type": "mage", "cell": ["1", 0]},
        {"type": "mage", "cell": [1e300, 0]},
        "rider",
        {"type": "spearman", "cell": [-1, -1], "extra": true}
    ])");
    ASSERT_TRUE(list);
    const std::vector<progression::cart_placement> want = {{"swordsman", {0, 1}}, {"spearman", kNoCell}};
    EXPECT_EQ(*list, want);
    EXPECT_TRUE(log.any_contains("entry 1 "));
    EXPECT_TRUE(log.any_contains("entry 7 "));

    EXPECT_EQ(
        progression::encode_placement(want),
        nlohmann::json::parse(R"([{"type":"swordsman","cell":[0,1]},{"type":"spearman","cell":[-1,-1]}])"));
}

class PlacementTest : public progtest::ArmyFixture {
  protected:
    // Drags the squad of reserve entry k by touch so its footprint's top-left lands on cell c.
    void place(int k, const std::string& type, Cell c) {
        // The size is dereferenced unchecked, so type must be a kind with a known grid size. It is
        // needed because the drag ends at the footprint's centre, while c names its top-left cell.
        const auto size = *progression::get_unit_grid_size(type);
        const double cs = cart()->cell_size();
        drag(icon_x(k), icon_y(k), centre_x(c[0], size.width, cs), centre_y(c[1], size.height, cs), 6);
    }
    std::vector<std::pair<std::string, Cell>> on_cart() {
        std::vector<std::pair<std::string, Cell>> out;
        for (auto* s : squads()) out.emplace_back(s->unit_type, s->cell);
        return out;
    }
};

TEST_F(PlacementTest, BackSavesThePlacementAndTheNextVisitRestoresItAtEveryCartSize) {
    own({"swordsman", "scarecrow"});
    for (const auto& [w, h] : {std::pair{3, 3}, {4, 4}, {5, 5}, {6, 6}}) {
        bought(w, h);
        open();
        frames();
        // in the screen's order, not the reserve's; the swordsman in the far corner of what is bought
        const Cell far = {w - 2, h - 2};
        // Reserve entry 1 goes on first, so the saved order differs from the reserve's and a save
        // that followed the reserve would fail below. On a 3x3 cart far is {1, 1}, on 6x6 it is
        // {4, 4}.
        place(1, "scarecrow", {0, 0});
        place(0, "swordsman", far);
        // Copies of types and cells, so they can still be compared once the screen and its squads
        // have been left.
        const auto before = on_cart();
        ASSERT_EQ(before.size(), 2u) << w << "x" << h;
        EXPECT_EQ(before[1].second, far) << w;
        back_key();
        EXPECT_EQ(read_placement(),
                  progression::encode_placement({{"scarecrow", {0, 0}}, {"swordsman", far}}));
        ASSERT_TRUE(reach("menu"));

        framework::room_goto_ext(world(), framework::room::unit_sel);
        ASSERT_TRUE(reach("unit_sel"));
        EXPECT_EQ(on_cart(), before) << w << "x" << h;
        // The cells must be marked taken again, not just listed, and each squad must stand at its
        // footprint's centre: one two cells wide in column 1 sits two cell sizes from the cart's
        // left edge.
        for (auto* s : squads()) {
            EXPECT_EQ(cart()->cell_at(s->cell[0], s->cell[1]), kCellTaken);
            EXPECT_NEAR(s->x, cart()->left() + (s->cell[0] + s->width / 2.0) * cart()->cell_size(), 1e-9);
        }
        back_key();
        ASSERT_TRUE(reach("menu"));
        // Without this the next size would open with these squads already on the cart.
        std::filesystem::remove(placement_file());
    }
}

TEST_F(PlacementTest, LoadDropsBadEntriesOneByOneAndSkipsTypesNoLongerOnTrial) {
    own({"swordsman", "archer"}, {"mage"});
    progtest::LogCapture log;
    write_placement(R"([
        {"type": "archer", "cell": [-1, -1]},
        {"type": "rider", "cell": [0, 0]},
        {"type": "mage", "cell": [0, 0]},
        {"type": "swordsman", "cell": [1, 1]},
        {"type": "horseman", "cell": [2, 2]},
        {"type": "mage", "cell": [1, 0]},
        {"type": "swordsman", "cell": [9, 0]},
        {"cell": [0, 0]}
    ])");
    open();
    // the dragged archer, the unowned rider, the duplicate mage, the swordsman over the mage and the
    // entry without a type are all gone; the mage on trial is placed
    ASSERT_EQ(squads().size(), 1u);
    EXPECT_EQ(squads()[0]->unit_type, "mage");
    EXPECT_EQ(squads()[0]->cell, (Cell{0, 0}));
    EXPECT_TRUE(log.any_contains("mage twice"));
    EXPECT_TRUE(log.any_contains("entry 7 "));

    // the trial has ended: the mage is skipped, which leaves room for the swordsman, and the next
    // save drops the mage
    own({"swordsman", "archer"});
    // The file still holds the text written above, since nothing has saved in between. Swordsman
    // {1, 1} fits now because the mage at {0, 0} no longer covers that cell.
    open();
    EXPECT_EQ(on_cart(), (std::vector<std::pair<std::string, Cell>>{{"swordsman", {1, 1}}}));
    back_key();
    EXPECT_EQ(read_placement(), progression::encode_placement({{"swordsman", {1, 1}}}));
}

TEST_F(PlacementTest, ABrokenPlacementFileGivesAnEmptyCartAndALogLineAndTouchesNothingElse) {
    own({"swordsman"});
    fw().user_params.set("money", 321);
    ASSERT_TRUE(framework::save(*game, framework::Saved::user_params));
    const auto up_file = game->paths.save_path(framework::saved_file(framework::Saved::user_params));
    const auto up_bytes = engine::read_text_file(up_file);
    // A cut-off array, bytes that are no JSON, and two valid JSON values that are not arrays: all
    // four must end in the same log line.
    for (const char* text : {"[{\"type\":\"swordsman\",\"cell\":[0,", "\x01\xff garbage", "{}", "null"}) {
        write_placement(text);
        // A fresh capture for each text, so a line logged for an earlier one cannot satisfy the
        // check.
        progtest::LogCapture log;
        open();
        frames();
        EXPECT_TRUE(squads().empty()) << text;
        EXPECT_TRUE(log.any_contains("saved placement is not a JSON array")) << text;
        EXPECT_EQ(fw().user_params.number("money", 0), 321);
        EXPECT_EQ(engine::read_text_file(up_file), up_bytes);
        // the screen works on: a squad still goes on the cart and the file is written whole again
        drag(icon_x(0), icon_y(0), 185, 188.5);
        ASSERT_NE(squad("swordsman"), nullptr);
        EXPECT_TRUE(progression::save_sel_units(world()));
        EXPECT_EQ(read_placement(), progression::encode_placement({{"swordsman", {0, 0}}}));
    }
}

}  // namespace
