/*
 * Checks the cart in two layers. The plain tests call the rules that turn a bought size into a
 * shown size, scale, price and strips for sale, with no scene at all. The others set money and
 * bought size, open the army screen, then buy, drop and drag, through touches and keys or by
 * sending a message straight to the grid or a squad. Both amounts have to be set before open(),
 * and purchases are read back from memory and from the saved file.
 */
#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "framework/saved/saved_state.h"
#include "progression/cart_grid/grid_rules.h"
#include "tests/progression/army_fixture.h"

namespace {

using progression::cart_layout;
using progression::GridSize;
using progression::kCellFree;
using progression::kCellLocked;
using progression::kCellTaken;
using progression::kNoCell;

TEST(CartRules, FootprintsAndEnlargementPrices) {
    const std::pair<const char*, GridSize> feet[] = {
        {"swordsman", {2, 2}}, {"archer", {2, 3}},    {"spearman", {2, 3}},  {"mage", {2, 3}},
        {"sucubus", {2, 3}},   {"scarecrow", {1, 3}}, {"bolshevik", {2, 5}}, {"mud", {4, 3}},
        {"catapult", {5, 3}},  {"rider", {4, 4}}};
    for (const auto& [type, size] : feet) EXPECT_EQ(progression::get_unit_grid_size(type), size) << type;
    EXPECT_FALSE(progression::get_unit_grid_size("horseman"));

    // The table starts at n = -1, hence the shift by one. In the layouts below, n is the number of
    // rows and columns bought beyond 3 x 3: 5 x 4 is 3 beyond, and costs 1035 to enlarge.
    const std::optional<double> prices[] = {std::nullopt, 100, 170, 440, 1035, 2927, 8200, std::nullopt};
    for (int n = -1; n <= 6; ++n) EXPECT_EQ(progression::get_grid_cost(n), prices[n + 1]) << n;
}

// The shown square is the longer bought side, or one more when both are equal, up to 6; its scale
// is 4 divided by that side. A side is for sale while it is below 6 and not longer than the other:
// at 4 x 3 a row can be bought and a column cannot.
TEST(CartRules, ShownSizeScaleStripsAndPriceByBoughtSize) {
    struct Row {
        GridSize bought;
        int shown;
        double scale;
        std::optional<double> price;
        bool column, row;
    };
    const Row rows[] = {
        {{3, 3}, 4, 1, 100, true, true},
        {{4, 3}, 4, 1, 170, false, true},
        {{3, 4}, 4, 1, 170, true, false},
        {{4, 4}, 5, 0.8, 440, true, true},
        {{5, 4}, 5, 0.8, 1035, false, true},
        {{5, 5}, 6, 4.0 / 6, 2927, true, true},
        {{6, 5}, 6, 4.0 / 6, 8200, false, true},
        {{6, 6}, 6, 4.0 / 6, std::nullopt, false, false},
        // damaged saves are held to 3..6 and still give a square
        {{0, 9}, 6, 4.0 / 6, 1035, true, false},
    };
    for (const Row& r : rows) {
        const auto l = cart_layout(r.bought);
        EXPECT_EQ(l.shown, (GridSize{r.shown, r.shown})) << r.bought.width << "x" << r.bought.height;
        EXPECT_DOUBLE_EQ(l.scale, r.scale);
        EXPECT_EQ(l.price, r.price);
        EXPECT_EQ(l.column_for_sale, r.column);
        EXPECT_EQ(l.row_for_sale, r.row);
    }
}

class CartTest : public progtest::ArmyFixture {
  protected:
    engine::SavedMap saved_user_params() {
        return engine::load_saved_map(
                   game->paths.save_path(framework::saved_file(framework::Saved::user_params)))
            .map;
    }
    // A squad of `type` with its footprint's top-left put on (c, r), then snapped.
    progression::sel_unit* drop_on(const std::string& type, double c, double r) {
        // The squad's position is its centre, so half the footprint is added to the wanted cell; c
        // and r may be fractions or lie off the grid. A refused squad is destroyed by the snap
        // message, which is why the pointer is returned only after alive() is checked.
        auto* s = world().create<progression::sel_unit>(0, 0, progression::kSquadRestDepth);
        s->setup(type, -1);
        const double cs = s->cell_px();
        s->x = cart()->left() + (c + s->width / 2.0) * cs;
        s->y = cart()->top() + (r + s->height / 2.0) * cs;
        s->user(progression::kSnapMessage);
        return s->alive() ? s : nullptr;
    }
};

TEST_F(CartTest, NewProfileShowsFourByFourAndTheCornerBuysARowForExactMoney) {
    // Exactly the first price, so the purchase must pass at equality and leave 0.
    fw().user_params.set("money", 100);
    open();
    auto* g = cart();
    ASSERT_NE(g, nullptr);
    EXPECT_DOUBLE_EQ(g->left(), progtest::kCartLeft);
    EXPECT_DOUBLE_EQ(g->top(), progtest::kCartTop);
    EXPECT_EQ(g->cur_grid_w, 4);
    EXPECT_EQ(g->cur_grid_h, 4);
    EXPECT_DOUBLE_EQ(g->cell_size(), 94);
    EXPECT_EQ(g->price, 100);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_EQ(g->cell_at(c, r), c < 3 && r < 3 ? kCellFree : kCellLocked) << c << r;
    // While both strips are for sale the corner where they meet is hidden; once the row is bought
    // it is just the last cell of the locked column.
    EXPECT_TRUE(g->hidden_corner(3, 3));
    frames();

    // A tap in the corner could mean either strip; it buys the row, so the height grows and the
    // width stays 3.
    tap(440, 440);
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(g->av_grid_w, 3);
    EXPECT_EQ(g->av_grid_h, 4);
    EXPECT_EQ(fw().user_params.number("money", -1), 0);
    const engine::SavedMap saved = saved_user_params();
    EXPECT_EQ(saved.number("sel_grid_h", 0), 4);
    EXPECT_EQ(saved.number("money", -1), 0);
    // still 4 x 4, no easing, only the column for sale at the next price
    EXPECT_FALSE(g->easing());
    EXPECT_EQ(g->cur_grid_w, 4);
    EXPECT_EQ(g->price, 170);
    EXPECT_EQ(g->cell_at(0, 3), kCellFree);
    EXPECT_EQ(g->cell_at(3, 3), kCellLocked);
    EXPECT_FALSE(g->hidden_corner(3, 3));
    // the bottom row is bought now: a tap there clicks nothing
    tap(200, 440);
    EXPECT_EQ(clicks(), 1);
}

TEST_F(CartTest, ShortMoneyBlinksTheMoneyCounterAndChargesNothing) {
    fw().user_params.set("money", 99);
    // The 99 is only set in memory, so the file keeps its older amount and must still hold it
    // after the refused purchase.
    const double saved_money = saved_user_params().number("money", -1);
    auto* ctrl = open();
    frames();
    cart()->user(progression::kBuyColumnMessage);
    // The message ran no frame, so the counter is still at its full value; after the tap below,
    // frames have passed and it can only be tested as above 0.
    EXPECT_EQ(ctrl->bar.money_blink_cntr, progression::kBlinkFrames);
    EXPECT_EQ(cart()->av_grid_w, 3);
    EXPECT_EQ(fw().user_params.number("money", -1), 99);
    EXPECT_EQ(saved_user_params().number("money", -1), saved_money);

    ctrl->bar.money_blink_cntr = 0;
    tap(420, 200);  // the right strip
    EXPECT_EQ(clicks(), 1);
    EXPECT_GT(ctrl->bar.money_blink_cntr, 0);
    EXPECT_EQ(cart()->av_grid_w, 3);
}

TEST_F(CartTest, GrowingTheShownSideEasesOverTenFramesAndBuysNothingMeanwhile) {
    fw().user_params.set("money", 10000);
    bought(4, 3);
    open();
    auto* g = cart();
    frames();
    // V asks for a column, but the bought width is already the longer side
    queued.push_back([](engine::Input& in) { in.key_down(SDLK_v); });
    frames();
    EXPECT_EQ(g->av_grid_w, 4);
    EXPECT_EQ(fw().user_params.number("money", 0), 10000);

    down(250, 440);  // bottom strip: a row for 170, then the grid shows 5 x 5
    EXPECT_EQ(g->av_grid_h, 4);
    EXPECT_EQ(fw().user_params.number("money", 0), 10000 - 170);
    EXPECT_EQ(g->cur_grid_w, 5);
    EXPECT_DOUBLE_EQ(g->scale, 0.8);
    // The scale goes from 1 to 0.8, and 0.2 over ten frames is 0.02 a frame.
    EXPECT_NEAR(g->inc, 0.02, 1e-12);
    EXPECT_TRUE(g->easing());
    up();
    int eased = 2;  // the press frame and the release frame
    // a strip tap while it eases clicks but buys nothing
    const int before = clicks();
    down(250, 440);
    ++eased;
    EXPECT_EQ(clicks(), before + 1);
    EXPECT_EQ(fw().user_params.number("money", 0), 10000 - 170);
    up();
    ++eased;
    while (g->easing() && eased < 20) {
        frames();
        ++eased;
    }
    EXPECT_EQ(eased, progression::kCartEaseFrames);
    // 94 x 0.8: five cells of 75.2 take the same 376 pixels as four of 94.
    EXPECT_DOUBLE_EQ(g->cell_size(), 75.2);
    EXPECT_EQ(g->price, 440);

    // H buys a row of the same shown size: nothing to ease
    queued.push_back([](engine::Input& in) { in.key_down(SDLK_h); });
    // By now the easing is over, which a purchase needs. 4 x 5 still shows as 5 x 5, so the scale
    // does not change.
    frames();
    EXPECT_EQ(g->av_grid_h, 5);
    EXPECT_FALSE(g->easing());
    EXPECT_EQ(fw().user_params.number("money", 0), 10000 - 170 - 440);
}

TEST_F(CartTest, FullCartHasNoPriceNoLocksAndIgnoresStripTaps) {
    fw().user_params.set("money", 100000);
    bought(6, 6);
    open();
    auto* g = cart();
    EXPECT_FALSE(g->price);
    EXPECT_EQ(g->price_img, -1);
    for (int c = 0; c < 6; ++c)
        for (int r = 0; r < 6; ++r) EXPECT_EQ(g->cell_at(c, r), kCellFree);
    frames();
    tap(440, 440);
    tap(440, 200);
    tap(200, 440);
    g->user(progression::kBuyColumnMessage);
    g->user(progression::kBuyRowMessage);
    EXPECT_EQ(clicks(), 0);
    EXPECT_EQ(fw().user_params.number("money", 0), 100000);
    EXPECT_EQ(g->av_grid_w, 6);
}

TEST_F(CartTest, SnapTakesTheNearestCellOnlyWhenTheWholeFootprintIsFree) {
    struct Case {
        int w, h;
        const char* type;
        double c, r;
        std::array<int, 2> expect;  // kNoCell: sent back
    };
    // Positions round to the nearest cell: -0.4 gives 0, -0.6 gives -1 and is refused, 0.5 gives
    // 1. The large squads test the fit: on 4 x 4 the catapult's five columns lie inside the shown
    // 5 x 5 grid but cover the locked column, while on 5 x 4 they are all bought. The rider at
    // column 3 would need columns 3 to 6 of a grid that ends at 5.
    const Case cases[] = {
        {3, 3, "swordsman", 0, 0, {0, 0}},      {3, 3, "swordsman", 1, 1, {1, 1}},
        {3, 3, "swordsman", 2, 0, kNoCell},  // over the locked column
        {3, 3, "swordsman", 2, 2, kNoCell},  // over the hidden corner
        {3, 3, "swordsman", -0.4, 0.3, {0, 0}}, {3, 3, "swordsman", -0.6, 0, kNoCell},
        {3, 3, "swordsman", 0.5, 0, {1, 0}},  // half a cell goes right
        {3, 3, "swordsman", 4, 0, kNoCell},   // past the shown grid
        {4, 4, "catapult", 0, 0, kNoCell},      {5, 4, "catapult", 0, 0, {0, 0}},
        {4, 4, "bolshevik", 0, 0, kNoCell},     {4, 5, "bolshevik", 0, 0, {0, 0}},
        {6, 6, "rider", 2, 2, {2, 2}},          {6, 6, "rider", 3, 2, kNoCell},
        {5, 5, "scarecrow", 4, 2, {4, 2}},
    };
    for (const Case& k : cases) {
        bought(k.w, k.h);
        open();
        auto* s = drop_on(k.type, k.c, k.r);
        const std::string what = std::string(k.type) + " at " + std::to_string(k.c) + "," +
                                 std::to_string(k.r) + " on " + std::to_string(k.w) + "x" +
                                 std::to_string(k.h);
        if (k.expect == kNoCell) {
            EXPECT_EQ(s, nullptr) << what;
            continue;
        }
        ASSERT_NE(s, nullptr) << what;
        EXPECT_EQ(s->cell, k.expect) << what;
        EXPECT_EQ(cart()->cell_at(k.expect[0], k.expect[1]), kCellTaken) << what;
        // centred on its footprint
        EXPECT_NEAR(s->x, cart()->left() + (k.expect[0] + s->width / 2.0) * cart()->cell_size(), 1e-9)
            << what;
    }
}

TEST_F(CartTest, ADropOverAPlacedSquadGoesBackAndTheFirstKeepsItsCells) {
    own({"swordsman", "archer"});
    open();
    auto* first = drop_on("swordsman", 0, 0);
    ASSERT_NE(first, nullptr);
    // The archer would take columns 1 and 2, and column 1 is the swordsman's.
    EXPECT_EQ(drop_on("archer", 1, 0), nullptr);
    EXPECT_EQ(first->cell, (progression::Cell{0, 0}));
    for (int c = 0; c < 2; ++c)
        for (int r = 0; r < 2; ++r) EXPECT_EQ(cart()->cell_at(c, r), kCellTaken);
    // The refused drop must not mark the cells it could have had.
    EXPECT_EQ(cart()->cell_at(2, 0), kCellFree);
}

TEST_F(CartTest, DragFromTheReserveOntoTheCartAndBackThroughTouches) {
    open();
    frames();
    auto* ic = icon("swordsman");
    ASSERT_NE(ic, nullptr);
    EXPECT_DOUBLE_EQ(ic->x, icon_x(0));
    EXPECT_DOUBLE_EQ(ic->y, icon_y(0));

    down(icon_x(0), icon_y(0));
    auto* s = squad("swordsman");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->pressed, 1);
    EXPECT_EQ(s->depth, progression::kSquadDragDepth);
    EXPECT_EQ(clicks(), 1);
    EXPECT_TRUE(ic->squad_exists());
    // Eight small moves lead from the icon to the point 185, 188.5, which snaps to cell 0, 0 on
    // release.
    for (int i = 1; i <= 8; ++i)
        move(icon_x(0) + (185 - icon_x(0)) * i / 8, icon_y(0) + (188.5 - icon_y(0)) * i / 8);
    EXPECT_DOUBLE_EQ(s->x, 185);
    up();
    EXPECT_EQ(s->pressed, 0);
    EXPECT_EQ(s->cell, (progression::Cell{0, 0}));
    EXPECT_EQ(s->depth, progression::kSquadRestDepth);
    EXPECT_EQ(cart()->cell_at(1, 1), kCellTaken);

    // pressing the hidden icon does nothing
    tap(icon_x(0), icon_y(0));
    EXPECT_EQ(squads().size(), 1u);

    // picked up again, it frees its cells; dropped on the locked column it goes back
    down(185, 188.5);
    // Picking up clears the cell and frees the grid at once, or the squad's own old cells would
    // block its next drop.
    EXPECT_EQ(s->cell, kNoCell);
    EXPECT_EQ(cart()->cell_at(0, 0), kCellFree);
    move(300, 188.5);
    // Columns 2 and 3 of a 3 x 3 cart: the second one is locked.
    move(centre_x(2, 2), 188.5);
    up();
    EXPECT_TRUE(squads().empty());
    EXPECT_FALSE(ic->squad_exists());

    // dropped with its centre outside the cart it goes back too
    drag(icon_x(0), icon_y(0), 500, 300);
    EXPECT_TRUE(squads().empty());
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) EXPECT_EQ(cart()->cell_at(c, r), kCellFree);
}

TEST_F(CartTest, WhileDraggingASecondFingerSendsTheSquadBackAndAnotherFingerLiftingDoesNotDrop) {
    own({"swordsman", "archer"});
    open();
    frames();
    // a finger already resting on the screen lifts mid-drag: the squad stays with its own finger
    down(550, 520, 1);
    down(icon_x(0), icon_y(0), 0);
    move(300, 250, 0);
    up(1);
    auto* s = squad("swordsman");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->pressed, 1);
    move(185, 188.5, 0);
    EXPECT_DOUBLE_EQ(s->x, 185);
    up(0);
    EXPECT_EQ(s->cell, (progression::Cell{0, 0}));

    // a second finger on the archer icon during a drag ends the drag and starts none
    down(185, 188.5, 0);
    move(250, 250, 0);
    down(icon_x(1), icon_y(1), 1);
    // Empty means both halves hold: the swordsman went back and the archer's icon started no
    // squad.
    EXPECT_TRUE(squads().empty());
    up(1);
    up(0);
    EXPECT_TRUE(squads().empty());
    // the same icon pressed alone starts a drag
    down(icon_x(1), icon_y(1), 0);
    EXPECT_NE(squad("archer"), nullptr);
}

}  // namespace
