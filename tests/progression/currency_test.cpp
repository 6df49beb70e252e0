/*
 * Checks the money and crystal counters, the way into the crystal shop and the back button. The
 * blink formulas and the table of back targets are tested as plain functions; the rest runs a
 * small screen object that owns a bar, or a real scene, for a counted number of frames. A blink is
 * started by writing its counter, and each draw then takes one off. Pictures are read from the
 * window, so a frame has to run before each comparison.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/gfx/color.h"
#include "framework/saved/saved_state.h"
#include "progression/currency/btnBack.h"
#include "progression/currency/currency_bar.h"
#include "tests/progression/progression_fixture.h"

namespace {

namespace room = framework::room;
using progression::btnBack;
using progression::currency_bar;

// The smallest screen with a bar: it takes every press as a global press, as the screens do.
struct BarScreen final : framework::touchable {
    currency_bar bar;
    int before_shop_calls = 0;
    void create() override {
        mt_global = 1;
        bar.before_shop = [this] { ++before_shop_calls; };
        bar.open(world());
    }
    void global_press() override {
        // The tap arms kShopAlarm on this object and the change of scene waits for on_alarm, so
        // the two have to stay together.
        if (bar.crystal_hit(mt_mouse_x, mt_mouse_y)) bar.crystal_tap(*this);
    }
    void on_alarm(int index) override {
        if (index == progression::kShopAlarm) progression::go_to_shop(world());
    }
    void draw() override { bar.draw(); }
    void clean_up() override { bar.close(); }
};

class CurrencyTest : public progtest::GameFixture {
  protected:
    BarScreen* screen(const std::string& scene = "squad_upgrade") {
        enter(scene);
        return world().create<BarScreen>(0, 0, 0);
    }
    engine::PixelBuffer picture() { return runtime->gfx().read_window(); }
};

TEST(CurrencyBlink, TwoFadesFromRedAndAShakeOverTwentyFrames) {
    struct Row {
        int n;
        double saturation;
        double shift;
    };
    // Both columns repeat every ten frames as n counts down. The saturation is 255 / 9 times n
    // modulo 10, so 15 gives 141.67; the shift fits 2 x sin(n x 36 degrees), which is 0 at 15 and
    // 1.1756 at 11.
    const Row rows[] = {{20, 0, 0}, {19, 255, -1.1756}, {15, 141.67, 0}, {11, 28.33, 1.1756},
                        {10, 0, 0}, {9, 255, -1.1756},  {5, 141.67, 0},  {1, 28.33, 1.1756}};
    for (const Row& r : rows) {
        EXPECT_EQ(progression::blink_colour(r.n), engine::make_colour_hsv(0, r.saturation, 255)) << r.n;
        EXPECT_NEAR(progression::blink_shift(r.n), r.shift, 1e-3) << r.n;
    }
    EXPECT_EQ(progression::blink_colour(10), engine::kWhite);
    EXPECT_EQ(progression::blink_colour(19), engine::make_rgb(255, 0, 0));
}

TEST_F(CurrencyTest, FailedPurchaseSignalTintsOnlyItsCounterAndEndsAfterTwentyDraws) {
    fw().user_params.set("money", 12345);
    fw().user_params.set("crystals", 678);
    BarScreen* s = screen();
    frames();
    const engine::PixelBuffer still = picture();

    // at n = 15 the shake is 0 and the tint is pink: only the money number changes, its red kept
    s->bar.money_blink_cntr = 15;
    frames();
    const engine::PixelBuffer pink = picture();
    int changed = 0;
    for (int y = 0; y < still.h; ++y)
        for (int x = 0; x < still.w; ++x) {
            const engine::Rgba a = still.at(x, y);
            const engine::Rgba b = pink.at(x, y);
            if (a == b) continue;
            ++changed;
            // The money number's area: x from 664 to 753, y from 21 to 51. A change outside it
            // would mean that something other than this counter was tinted.
            EXPECT_TRUE(x >= 1024 - 360 && x < 1024 - 360 + 90 && y >= 21 && y <= 51) << x << "," << y;
            // A red tint lowers green and leaves red as it was; 2 allows for rounding.
            EXPECT_NEAR(b.r, a.r, 2);
            EXPECT_LE(b.g, a.g);
        }
    EXPECT_GT(changed, 20);
    EXPECT_EQ(s->bar.money_blink_cntr, 14);

    // n = 10 is the white midpoint of the two fades, with no shake
    s->bar.money_blink_cntr = 10;
    frames();
    EXPECT_EQ(picture().pixels, still.pixels);

    s->bar.money_blink_cntr = 20;
    for (int i = 0; i < 19; ++i) frames();
    EXPECT_EQ(s->bar.money_blink_cntr, 1);
    frames();
    EXPECT_EQ(s->bar.money_blink_cntr, 0);
    EXPECT_EQ(s->bar.crystal_blink_cntr, 0);
    // One more frame is needed: the one that brought the counter to 0 was still drawn with the
    // tint and shift of n = 1.
    frames();
    EXPECT_EQ(picture().pixels, still.pixels);
}

TEST_F(CurrencyTest, CountersFollowTheSavedAmountsAndRenderAgainOnlyWhenTheyChange) {
    fw().user_params.set("money", 100);
    fw().user_params.set("crystals", 5);
    BarScreen* s = screen();
    EXPECT_EQ(s->bar.money_cnt, 100);
    EXPECT_EQ(s->bar.crystal_cnt, 5);
    ASSERT_GE(s->bar.money_img, 0);
    // Handles are copied here because the bar puts new ones in the same fields when an amount
    // changes.
    const auto money_img = s->bar.money_img;
    const auto crystal_img = s->bar.crystal_img;
    const int images = runtime->gfx().image_count();

    s->bar.refresh_changed();
    EXPECT_EQ(s->bar.money_img, money_img);
    fw().user_params.set("money", 40);
    s->bar.refresh_changed();
    EXPECT_EQ(s->bar.money_cnt, 40);
    EXPECT_NE(s->bar.money_img, money_img);
    EXPECT_EQ(s->bar.crystal_img, crystal_img);
    // The old image has to go when the new one is made, which also keeps the total count the same.
    EXPECT_FALSE(runtime->gfx().image_exists(money_img));
    EXPECT_EQ(runtime->gfx().image_count(), images);

    fw().user_params.set("crystals", 7);
    s->bar.render_counters();
    EXPECT_EQ(s->bar.crystal_cnt, 7);
    world().destroy(s);
    // Destroying the screen runs clean_up, and closing the bar frees one image for money and one
    // for crystals.
    EXPECT_EQ(runtime->gfx().image_count(), images - 2);
}

TEST_F(CurrencyTest, CrystalTapZoneIsThePlateWidenedAndOpensTheShopFiveFramesLater) {
    // the plate is 150 x 48 centred at (905, 36): the zone spans x 825..985 and y 0..72
    struct Case {
        double x, y;
        bool opens;
    };
    // Points half a pixel inside the zone's edges open the shop and points one pixel outside do
    // not; the plate itself ends at x 830 and 980.
    const Case cases[] = {{905, 36, true},  {825.5, 36, true}, {984.5, 36, true}, {905, 71.5, true},
                          {824, 36, false}, {986, 36, false},  {905, 73, false},  {700, 36, false}};
    for (const Case& c : cases) {
        BarScreen* s = screen();
        progtest::LogCapture log;
        down(c.x, c.y);
        EXPECT_EQ(s->alarm[progression::kShopAlarm] >= 0, c.opens) << c.x << "," << c.y;
        EXPECT_EQ(log.has("buy_crystal"), c.opens);
        EXPECT_EQ(s->before_shop_calls, c.opens ? 1 : 0);
        up();
        if (!c.opens) continue;
        // the press frame was the first of the five
        frames(2);
        EXPECT_EQ(heading_to(), "");
        frames();
        EXPECT_EQ(heading_to(), "crystal_shop");
        EXPECT_TRUE(reach("crystal_shop"));
    }
}

TEST_F(CurrencyTest, BackLeadsByTheSceneAndFromTheShopToWhereItWasOpened) {
    struct Case {
        int scene;
        int room_pre;
        int target;
    };
    // In these rows only the shop follows room_pre. With none recorded, or with itself recorded,
    // it falls back to the menu, so the button cannot lead to the scene it is in.
    const Case table[] = {{room::sk_stats_upgr, room::menu, room::skeleton_equip},
                          {room::crystal_shop, room::unit_sel, room::unit_sel},
                          {room::crystal_shop, engine::none, room::menu},
                          {room::crystal_shop, room::crystal_shop, room::menu},
                          {room::unit_sel, room::menu, room::menu},
                          {room::squad_upgrade, room::crystal_shop, room::menu},
                          {room::skeleton_equip, room::sk_stats_upgr, room::menu}};
    for (const Case& c : table) EXPECT_EQ(progression::back_target(c.scene, c.room_pre), c.target) << c.scene;

    // the whole way: open the shop from each screen, then its back button returns there
    for (const char* from : {"menu", "unit_sel", "squad_upgrade", "skeleton_equip", "sk_stats_upgr"}) {
        enter(from);
        framework::room_goto_ext(world(), room::crystal_shop);
        ASSERT_TRUE(reach("crystal_shop"));
        btnBack* back = btnBack::open(world(), -13000);
        EXPECT_DOUBLE_EQ(back->x, 36);
        EXPECT_DOUBLE_EQ(back->y, 36);
        tap(36, 36);
        frames(10);
        EXPECT_TRUE(reach(from)) << from;
    }
}

TEST_F(CurrencyTest, BackKeyClicksAtOnceAndALeaveHookRunsFirst) {
    // the army screen's own back button, whose leave hook saves the cart
    enter("unit_sel");
    btnBack* back = world().first<btnBack>();
    ASSERT_NE(back, nullptr);
    int saved = 0;
    // The hook runs while no new scene is set and before any pulse, so what it saves still comes
    // from the live screen.
    back->before_leave = [&, back] {
        ++saved;
        EXPECT_EQ(heading_to(), "");
        EXPECT_EQ(back->btn_pos, 0) << "no press pulse";
    };
    // the button is gone with its scene by the end of this frame
    back_key();
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(heading_to(), "menu");
    EXPECT_TRUE(reach("menu"));

    // a tap pulses for ten frames before it leaves
    enter("skeleton_equip");
    back = btnBack::open(world(), -13000);
    tap(40, 30);
    EXPECT_GT(back->btn_pos, 0);
    // Two frames of the tap and these seven make nine; the tenth leaves.
    frames(7);
    EXPECT_EQ(heading_to(), "");
    frames();
    EXPECT_EQ(heading_to(), "menu");
}

}  // namespace
