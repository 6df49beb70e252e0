/*
 * Tests the promo icon on the world map: when promo_control creates it, how long it stays and what
 * a press opens. The control checks on a timer until the service is ready and the conditions hold,
 * then creates a promo_icon and stops checking. When the icon goes, the pause runs and the checks
 * begin again. Tests set the fake service's fields before entering the menu and then count frames,
 * at 60 a second.
 */
#include "framework/services/promo.h"

#include "../framework/fake_sprites.h"
#include "framework/scenes/scenes.h"
#include "services_fixture.h"

namespace {

using framework::promo_control;
using framework::promo_icon;
namespace room = framework::room;

class PromoTest : public svctest::ServicesTest {
  protected:
    void SetUp() override { as(platform::System::android); }
    void as(platform::System system) {
        make(system);
        g->fw.sprites.set_backend(&sprites);
        g->world.add_scene({"menu", room::menu, 1024, 575, framework::place_menu_services});
        // Starts away from the map, so that enter_menu is a real scene change and the control is
        // not there before a test has set its conditions.
        g->world.start("crystal_shop");
    }
    void enter_menu() {
        g->world.goto_scene(room::menu);
        run(1);
        // Looked up on each entry, because a pointer kept from an earlier visit or game may no
        // longer be valid.
        control = g->world.first<promo_control>();
        ASSERT_NE(control, nullptr);
    }
    promo_icon* icon() { return g->world.first<promo_icon>(); }
    // Frames until an icon shows, up to a limit; -1 if none does.
    int frames_until_icon(int limit) {
        // Counts from 1, so the result is the number of frames run when the icon was first seen.
        for (int f = 1; f <= limit; ++f) {
            run(1);
            if (icon()) return f;
        }
        return -1;
    }
    test::FakeBackend sprites;
    promo_control* control = nullptr;
};

TEST_F(PromoTest, IconCyclesLifeLeaveAndPauseOnTheWorldMap) {
    // Life and pause are given in seconds: the icon stays 120 frames and returns after 180.
    promo->life = 2;
    promo->pause = 3;
    promo->image = sprites.load_image("promo_from_service.png");
    enter_menu();
    EXPECT_EQ(promo->starts, 1);
    EXPECT_EQ(control->initialize, 0);
    EXPECT_EQ(frames_until_icon(600), -1);  // not ready: the checks go on
    promo->deliver_ready();
    const int first = frames_until_icon(200);
    EXPECT_EQ(control->initialize, 1);
    EXPECT_GT(first, 2 * 60 - 5);
    ASSERT_NE(icon(), nullptr);
    EXPECT_EQ(icon()->x, 512);
    EXPECT_EQ(icon()->y, 287.5);
    EXPECT_EQ(icon()->depth, -11111);
    EXPECT_EQ(icon()->animation(), "0_action_0");
    EXPECT_EQ(icon()->bundle, "com.example.other");
    EXPECT_EQ(icon()->icon_image, promo->image);
    // The check timer is off while an icon is up, so a second one cannot be created beside it.
    EXPECT_EQ(control->alarm[promo_control::kCheckTimer], -1);

    // The end of the entry animation leads to the idle one, which repeats until the life runs out;
    // the leaving animation then plays, and its end removes the icon.
    icon()->animation_end(0);
    EXPECT_EQ(icon()->animation(), "0_action_0_");
    icon()->animation_end(0);
    EXPECT_EQ(icon()->animation(), "0_action_0_");
    run(2 * 60);
    EXPECT_EQ(icon()->animation(), "0_action_1");
    icon()->animation_end(0);
    run(1);
    EXPECT_EQ(icon(), nullptr);
    // An image supplied by the service is freed together with its icon, and once only.
    EXPECT_EQ(sprites.freed, std::vector<framework::ImageHandle>{promo->image});
    // One frame of the 180-frame pause was already used to remove the icon, so 179 remain.
    EXPECT_EQ(frames_until_icon(3 * 60 + 5), 3 * 60 - 1);
}

TEST_F(PromoTest, LeavingTheMapRemovesTheIconAndEachReturnChecksAfterOneSecond) {
    enter_menu();
    promo->deliver_ready();
    ASSERT_GT(frames_until_icon(200), 0);
    g->world.goto_scene(room::crystal_shop);
    run(1);
    EXPECT_EQ(icon(), nullptr);
    EXPECT_TRUE(sprites.freed.empty());  // the placeholder image is never freed
    enter_menu();
    // The service was ready before the return, so the control does not wait for it again and its
    // first check comes after 60 frames.
    EXPECT_EQ(control->initialize, 1);
    EXPECT_EQ(frames_until_icon(120), 60);
    EXPECT_EQ(g->world.count<promo_control>(), 1);
}

TEST_F(PromoTest, NoIconWhileAnyConditionFails) {
    struct Case {
        const char* what;
        bool online;
        int ad;
        int valid;
    };
    for (const Case c :
         {Case{"offline", false, 1, 1}, Case{"ads off", true, 0, 1}, Case{"not valid", true, 1, 0}}) {
        SCOPED_TRACE(c.what);
        // Builds a new game for each case, so a condition switched off earlier cannot hide the one
        // under test.
        as(platform::System::android);
        g->network.online = c.online;
        g->fw.ad = c.ad;
        promo->valid = c.valid;
        enter_menu();
        // The service reports ready in every case, which leaves the switched-off condition as the
        // reason for no icon.
        promo->deliver_ready();
        EXPECT_EQ(frames_until_icon(20 * 60), -1);
        EXPECT_GE(control->alarm[promo_control::kCheckTimer], 0);  // still checking
    }
}

TEST_F(PromoTest, EmptyPromoRemovesTheIconAtOnceAndWaitsTheDefaultPause) {
    promo->promo = std::string(platform::kEmptyPromo);
    enter_menu();
    promo->deliver_ready();
    run(2 * 60 + 1);
    EXPECT_EQ(icon(), nullptr);
    // The check fell in the last frame run, so the ten-second pause is seen at its full 600
    // frames.
    EXPECT_EQ(control->alarm[promo_control::kCheckTimer], 10 * 60);
}

// The link comes from outside: only https and store links are opened.
TEST_F(PromoTest, PressOpensOnlySafeLinksAndNeverForAPromoThatPlaysAds) {
    struct Case {
        std::string url;
        int plays_ads;
        bool opened;
    };
    // The first and third cases share a link and differ only in the ads flag, so the flag alone
    // stops the third. The last begins with https but is refused for its line break.
    const Case cases[] = {{"https://play.google.com/store/apps/details?id=com.a", 0, true},
                          {"market://details?id=com.a", 0, true},
                          {"https://play.google.com/store/apps/details?id=com.a", 1, false},
                          {"file:///etc/passwd", 0, false},
                          {"javascript:alert(1)", 0, false},
                          {"intent://x#Intent;end", 0, false},
                          {"https://a.example/\nx", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // The list of opened links grows over the cases, so only the difference is compared.
        const std::size_t before = links->opened().size();
        promo->url = c.url;
        promo->ads = c.plays_ads;
        auto* i = g->world.create<promo_icon>(512, 287, promo_icon::kDepth);
        i->press();
        EXPECT_EQ(links->opened().size() - before, c.opened ? 1u : 0u);
        g->world.destroy(i);
    }
}

TEST_F(PromoTest, DesktopIconUsesItsDefaultsAndAServicePauseOfZeroStillComesBack) {
    as(platform::System::desktop);
    promo->pause = 0;
    enter_menu();
    // On the desktop the control is ready on entry, without deliver_ready being called.
    EXPECT_EQ(control->initialize, 1);
    EXPECT_EQ(frames_until_icon(61), 60);
    EXPECT_EQ(icon()->url, promo_icon::kDefaultLink);
    EXPECT_EQ(icon()->time_life, 5 * 60);
    EXPECT_EQ(promo->images_given, 1);

    as(platform::System::android);
    promo->pause = 0;
    promo->life = 0;
    enter_menu();
    // Set by hand to skip the wait for the service; this part is about the times alone.
    control->initialize = 1;
    ASSERT_GT(frames_until_icon(61), 0);
    // Zero seconds are raised to one frame, so both timers still run and the icon comes back one
    // frame after it is destroyed.
    EXPECT_EQ(icon()->time_pause, 1);
    EXPECT_EQ(icon()->time_life, 1);
    g->world.destroy(icon());
    EXPECT_EQ(frames_until_icon(3), 1);
}

TEST(PromoLinks, BundleNameCutFromTheLink) {
    EXPECT_EQ(platform::bundle_from_link("https://play.google.com/store/apps/details?id=com.a.b&hl=en"),
              "com.a.b");
    EXPECT_EQ(platform::bundle_from_link("market://details?id=com.x"), "com.x");
    // Without an id parameter the last part of the path is used, ignoring a slash at the end. With
    // one, the name stops at the next &, and an empty link gives an empty name.
    EXPECT_EQ(platform::bundle_from_link("https://apps.apple.com/app/id123456/"), "id123456");
    EXPECT_EQ(platform::bundle_from_link(""), "");
}

}  // namespace
