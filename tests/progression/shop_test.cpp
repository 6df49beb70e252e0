/*
 * Drives the crystal shop, first its layout arithmetic as a plain function, then the whole scene
 * through scripted touches and frames. The scene tests put balances and owned items into
 * user_params before they enter, because the strip is laid out from what the player owns at that
 * moment. A tap on a price starts a press animation and the purchase follows some frames later, so
 * frames are run between a tap and its checks. Results are read back from user_params, from the
 * bar's counters and from the objects alive in the world.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/ads/mediation.h"
#include "framework/ads/reward_ctrl.h"
#include "framework/saved/saved_state.h"
#include "platform/ads.h"
#include "progression/currency/btnBack.h"
#include "progression/shop/crystal_shop_btn_andr.h"
#include "progression/shop/crystal_shop_ctrl.h"
#include "progression/equipment/item_info.h"
#include "progression/shop/shop_item_btn.h"
#include "progression/shop/shop_layout.h"
#include "progression/shop/shop_sections.h"
#include "tests/progression/progression_fixture.h"

namespace {

using progression::crystal_shop_ctrl;
using progression::shop_item_btn;
using progression::item_info;

// The record carries no id: an item's id is its position in the pool, so the order of these calls
// in a test decides the ids.
framework::item_record item(const std::string& slot, double price = 100, const std::string& currency = "money") {
    framework::item_record r;
    r.type = slot;
    r.price = price;
    r.currency = currency;
    return r;
}

TEST(ShopLayout, PlatesOfTwoItemColumnsInSlotOrderLeavingOwnedItemsOut) {
    // ids 0..2 head, 3 legs, 4 body (owned), 5 body
    const std::vector<framework::item_record> pool = {item("head"), item("head"), item("head"),
                                                      item("legs"), item("body"), item("body")};
    const engine::SavedList inventory = {engine::SavedValue(4)};
    const progression::ShopLayout l = progression::layout_shop_items(pool, inventory, 480, 287.5);
    // Slots come out as head, body, legs although the pool lists legs before body. A plate is 170
    // wide for one column and 320 for two, and the next one starts 10 px on: 510 + 320 + 10 = 840,
    // then 840 + 170 + 10 = 1020.
    ASSERT_EQ(l.groups.size(), 3u);
    EXPECT_EQ(l.groups[0].slot, "head");
    EXPECT_DOUBLE_EQ(l.groups[0].plate_x, 510);
    EXPECT_DOUBLE_EQ(l.groups[0].plate_w, 320);  // 510..830
    EXPECT_EQ(l.groups[1].slot, "body");
    EXPECT_DOUBLE_EQ(l.groups[1].plate_x, 840);
    EXPECT_DOUBLE_EQ(l.groups[1].plate_w, 170);
    EXPECT_EQ(l.groups[2].slot, "legs");
    EXPECT_DOUBLE_EQ(l.groups[2].plate_x, 1020);
    EXPECT_DOUBLE_EQ(l.end, 1200) << "the strip ends 10 px after the last plate";
    struct Want {
        int id;
        double x, y;
    };
    // A column fills downwards before the next begins: heads 0 and 1 stand at 287.5 - 83 and 287.5
    // + 105, and head 2 opens a column 150 px to the right. The first column lies 85 px inside its
    // plate, so 510 + 85 = 595. Item 5 precedes item 3 because the list goes by slot, not by id.
    const Want want[] = {{0, 595, 204.5}, {1, 595, 392.5}, {2, 745, 204.5}, {5, 925, 204.5}, {3, 1105, 204.5}};
    ASSERT_EQ(l.items.size(), std::size(want));
    for (std::size_t i = 0; i < l.items.size(); ++i) {
        EXPECT_EQ(l.items[i].id, want[i].id) << i;
        EXPECT_DOUBLE_EQ(l.items[i].x, want[i].x) << i;
        EXPECT_DOUBLE_EQ(l.items[i].y, want[i].y) << i;
    }
    const engine::SavedList all = {0, 1, 2, 3, 4, 5};
    EXPECT_TRUE(progression::layout_shop_items(pool, all, 480, 287.5).empty());
}

class ShopTest : public progtest::GameFixture {
  protected:
    // The base SetUp runs first because it makes the game and world used here. The raw pointer is
    // taken before the move: game owns the ads object from then on, and scripted_ads only lets a
    // test change its answers and read its counts.
    void SetUp() override {
        GameFixture::SetUp();
        auto ads = std::make_unique<platform::ScriptedAds>();
        ads->rewarded = false;
        scripted_ads = ads.get();
        game->ads = std::move(ads);
        framework::create_persistent<framework::reward_ctrl>(world());
        framework::create_persistent<framework::mediation>(world());
    }
    // Owns every item but `left`.
    void own_all_but(const std::vector<int>& left) {
        // Has to run before shop(), since items owned on entry get no place on the strip.
        engine::SavedList inv;
        for (int id = 0; id < static_cast<int>(fw().item_pool.size()); ++id)
            if (std::find(left.begin(), left.end(), id) == left.end()) inv.emplace_back(id);
        fw().user_params.set("inventory", inv);
    }
    crystal_shop_ctrl* shop() {
        enter("crystal_shop");
        frames();
        return world().first<crystal_shop_ctrl>();
    }
    // scroll_value is a share of the scrollable width, so this turns it into pixels that can be
    // compared with a drag.
    double offset(const crystal_shop_ctrl& c) { return c.scroll_value * c.max_scroll_w; }
    // Searches by item id, not by place on the strip, and gives null when the item has no button.
    shop_item_btn* button(int idx) {
        for (auto* b : world().each<shop_item_btn>())
            if (b->idx == idx) return b;
        return nullptr;
    }
    double money() { return fw().user_params.number("money", 0); }
    double crystals() { return fw().user_params.number("crystals", 0); }
    engine::SavedList inventory() { return fw().user_params.list("inventory"); }
    platform::ScriptedAds* scripted_ads = nullptr;
};

TEST_F(ShopTest, EveryItemOwnedLeavesNoItemsSectionNoSliderAndAStillStrip) {
    own_all_but({});
    crystal_shop_ctrl* c = shop();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(world().count<progression::shop_section_items>(), 0);
    EXPECT_EQ(world().count<progression::crystal_shop_slider>(), 0);
    EXPECT_EQ(world().count<progression::crystal_shop_btn_andr>(), 1);
    // A 300 px drag would move a strip that scrolls, and the five frames after the release would
    // show any glide it had started.
    down(600, 300);
    move(300, 300);
    up();
    frames(5);
    EXPECT_EQ(c->scroll_value, 0);
    EXPECT_DOUBLE_EQ(world().first<progression::shop_section_crystal>()->x, 270);
}

// The shop fits its first counters to 140 x 30, wider than the 90 of later renders and of the other
// screens, so a large balance keeps its size when the shop opens.
TEST_F(ShopTest, FirstCountersAreFittedTo140By30) {
    // Eleven and ten digits make a text long enough to pass 90 px, so the widths below tell the
    // two limits apart.
    fw().user_params.set("money", 12345678901.0);
    fw().user_params.set("crystals", 1234567890.0);
    crystal_shop_ctrl* c = shop();
    ASSERT_NE(c, nullptr);
    for (const auto img : {c->bar.money_img, c->bar.crystal_img}) {
        ASSERT_TRUE(runtime->gfx().image_exists(img));
        EXPECT_GT(runtime->gfx().image_width(img), 90);
        EXPECT_LE(runtime->gfx().image_width(img), 140);
        EXPECT_LE(runtime->gfx().image_height(img), 30);
    }
}

TEST_F(ShopTest, AFlingGlidesFromEightyDownByThreeAndAPressStopsTheGlide) {
    crystal_shop_ctrl* c = shop();
    // The strip must be longer than 300 px of drag plus 1105 of glide, or its end would cut the
    // glide short and the sums below would fail.
    ASSERT_GT(c->max_scroll_w, 1500);
    EXPECT_EQ(world().count<progression::crystal_shop_slider>(), 1);
    down(900, 300);
    move(800, 300);
    move(700, 300);
    move(600, 300);
    EXPECT_NEAR(offset(*c), 300, 1e-6);
    up();
    frames(40);
    // The last drag step was 100 px in a frame, capped at 80. The glide is then 80 + 77 + ... + 5,
    // 26 terms averaging 42.5, which makes 1105; forty frames also show that the strip rests
    // afterwards.
    EXPECT_NEAR(offset(*c), 300 + 1105, 1e-6);
    EXPECT_EQ(c->pulse, 0);
    EXPECT_NEAR(world().first<progression::crystal_shop_slider>()->value, c->scroll_value, 1e-12);
    // the strip moved with it: the first item button sits at its start x less the offset
    shop_item_btn* b = button(0);
    ASSERT_NE(b, nullptr);
    EXPECT_NEAR(b->x, b->start_x - offset(*c), 1e-6);

    // a fresh fling, stopped by a press two frames into its glide
    down(900, 300);
    move(1000, 300);
    move(1100, 300);
    up();
    frames(2);
    // Read in mid-glide. The press that follows does not move, so any later change could only be
    // glide that was left running.
    const double at = offset(*c);
    down(500, 300);
    up();
    frames(5);
    EXPECT_NEAR(offset(*c), at, 1e-6);
    EXPECT_EQ(c->pulse, 0);
}

TEST_F(ShopTest, BuyingWithExactlyThePriceSpendsItAddsTheItemAndOpensThePanelWithEquip) {
    own_all_but({0, 10});  // head: 0 (900 money) on top, 10 (120 crystals) below
    fw().user_params.set("money", 900);
    fw().mark_new.set("item", 0);
    shop();
    ASSERT_NE(button(0), nullptr);
    // Item 0 is centred at y 204.5. A tap 54 px lower hits the part that buys, while one at 190
    // hits the upper part that opens the panel.
    tap(595, 258.5);
    EXPECT_EQ(money(), 900);  // the press animation runs first
    frames(10);
    EXPECT_EQ(money(), 0);
    EXPECT_EQ(button(0)->active, 0);
    const engine::SavedList inv = inventory();
    EXPECT_EQ(inv.back(), engine::SavedValue(0));
    EXPECT_EQ(fw().mark_new.number("item", 0), 1);
    auto* panel = world().first<item_info>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->item_idx, 0);
    EXPECT_EQ(panel->need_equip_btn, 1);
    // both were written: a fresh load sees the purchase
    framework::FrameworkState& f = fw();
    // The map is emptied first so that the balance has to come from the file, and the default of
    // -1 tells a missing key from a stored zero.
    f.user_params = engine::SavedMap{};
    framework::get_setting(*game);
    EXPECT_EQ(fw().user_params.number("money", -1), 0);
    EXPECT_EQ(fw().mark_new.number("item", 0), 1);

    // the panel's Equip wears it
    tap(world().get<progression::item_info_btn>(panel->btn_equip)->x,
        world().get<progression::item_info_btn>(panel->btn_equip)->y);
    frames(12);
    EXPECT_EQ(world().count<item_info>(), 0);
    // The worn item is kept as an id under its slot's name. Zero is a valid id, so the default
    // must be another number.
    EXPECT_EQ(fw().user_params.number("head", -4), 0);
    // the bought item stays on the strip, owned: its upper part opens the panel without Equip
    ASSERT_NE(button(0), nullptr);
    tap(595, 190);
    panel = world().first<item_info>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->need_equip_btn, 0);
    tap(40, 300);  // beside the panel
    frames();
    EXPECT_EQ(world().count<item_info>(), 0);
    // its lower part does nothing now
    tap(595, 258.5);
    frames(12);
    EXPECT_EQ(world().count<item_info>(), 0);
    EXPECT_EQ(inventory().size(), inv.size());
}

TEST_F(ShopTest, OneCrystalShortBlinksTheCrystalCounterAndChangesNothing) {
    own_all_but({0, 10});
    fw().user_params.set("crystals", 119);
    crystal_shop_ctrl* c = shop();
    const std::size_t owned = inventory().size();
    // Item 10 stands in the lower row, so its buying part is at 392.5 + 54 = 446.5. The blink
    // starts with the tap itself, and the currency of the price decides which counter blinks.
    tap(595, 446.5);
    EXPECT_GE(c->bar.crystal_blink_cntr, 19);
    EXPECT_EQ(c->bar.money_blink_cntr, 0);
    frames(25);
    EXPECT_EQ(c->bar.crystal_blink_cntr, 0);
    EXPECT_EQ(crystals(), 119);
    EXPECT_EQ(inventory().size(), owned);
    EXPECT_EQ(button(10)->active, 1);
    EXPECT_EQ(world().count<item_info>(), 0);
}

TEST_F(ShopTest, APressThatMovesFivePixelsIsNoTap) {
    own_all_but({0, 10});
    fw().user_params.set("money", 5000);
    shop();
    down(595, 258.5);
    // Exactly 5 px, with more than enough money, so only the movement can be what stops the
    // purchase.
    move(600, 258.5);
    up();
    frames(12);
    EXPECT_EQ(money(), 5000);
    EXPECT_EQ(world().count<item_info>(), 0);
}

// Mended: an item that reaches the inventory by another way while its press animation runs is not
// paid for a second time.
TEST_F(ShopTest, AnItemOwnedByThenIsNotPaidForAgain) {
    own_all_but({0, 10});
    fw().user_params.set("money", 900);
    shop();
    tap(595, 258.5);
    // The tap has only started the animation here, so this change lands between the press and the
    // purchase. The button must still turn to owned.
    engine::SavedList inv = inventory();
    inv.emplace_back(0);
    fw().user_params.set("inventory", inv);
    frames(12);
    EXPECT_EQ(money(), 900);
    EXPECT_EQ(inventory().size(), inv.size());
    EXPECT_EQ(button(0)->active, 0);
}

TEST_F(ShopTest, ThePackPaysFifteenCrystalsAtOnceOnTheDesktopAndNothingOnAPhoneWithoutAVideo) {
    fw().user_params.set("crystals", 5);
    crystal_shop_ctrl* c = shop();
    tap(270, 287.5);
    frames(10);
    EXPECT_EQ(crystals(), 20);
    EXPECT_EQ(scripted_ads->reward_shows, 0);
    // The bar's own count gets one more frame to catch up with the balance.
    frames();
    EXPECT_EQ(c->bar.crystal_cnt, 20);

    // The shop stays open across the change, so the pack has to look at the platform when it is
    // pressed, not when it is created.
    game->device.system = platform::System::android;
    tap(270, 287.5);
    frames(12);
    EXPECT_EQ(crystals(), 20);
    EXPECT_EQ(scripted_ads->reward_shows, 0);

    scripted_ads->rewarded = true;
    tap(270, 287.5);
    frames(12);
    EXPECT_EQ(scripted_ads->reward_shows, 1);
    EXPECT_EQ(world().first<framework::reward_ctrl>()->reward_type, "diamondss_15");
}

TEST_F(ShopTest, BackReturnsToTheScreenThatOpenedTheShop) {
    enter("unit_sel");
    // The shop has no fixed parent: back must lead to unit_sel because that was the scene before
    // it.
    framework::room_goto_ext(world(), framework::room::crystal_shop);
    ASSERT_TRUE(reach("crystal_shop"));
    EXPECT_EQ(world().count<progression::btnBack>(), 1);
    back_key();
    EXPECT_TRUE(reach("unit_sel"));
}

}  // namespace
