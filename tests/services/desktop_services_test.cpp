/*
 * Checks the desktop ad screen, update prompt and analytics log, first on their own and then, for
 * ads, wired into a whole game. The ad and prompt tests of the first group make requests inside a
 * frame, and Probe turns the async events that answer them into short text lines for comparison.
 * Frame counts matter throughout: an answer arrives in a later frame than its request, and an ad
 * screen refuses to close until its countdown has run. The last two tests follow a video from
 * mediation through the screen to the crystals it pays.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "../framework/game_fixture.h"
#include "engine/app/runtime.h"
#include "framework/ads/mediation.h"
#include "framework/ads/reward_ctrl.h"
#include "framework/scenes/attach_runtime.h"
#include "framework/scenes/scenes.h"
#include "framework/touch/btn.h"
#include "framework/touch/mtPool.h"
#include "platform/analytics.h"
#include "platform/desktop_ads.h"
#include "platform/update_prompt.h"

namespace {

using platform::DesktopAds;

// Every service answer with the frame it arrived in; `act` runs inside the frame's step.
struct Probe final : engine::Instance {
    std::vector<std::string> got;
    std::vector<std::int64_t> at;
    std::function<void()> act;
    void step() override {
        // The callback is moved out before it is called, so it runs in one step only, and a
        // callback that set act again would not have its new value wiped.
        if (act) std::exchange(act, nullptr)();
    }
    void async(const engine::AsyncEvent& e) override {
        std::string line = e.type;
        // Keys are read in this fixed order and absent ones are skipped. Strings are added bare
        // and other values as JSON text, so an "ads" event with type inter, action load and sta 1
        // becomes "ads inter load 1".
        for (const char* k : {"type", "action", "sta", "event"})
            if (e.data.contains(k))
                line += " " + (e.data[k].is_string() ? e.data[k].get<std::string>() : e.data[k].dump());
        got.push_back(line);
        at.push_back(world().frame());
    }
    std::vector<std::string> take() { return std::exchange(got, {}); }
};

class DesktopAdsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        probe = world.create<Probe>(0, 0);
        ads.start(world, "key", 1);
    }
    // Runs f in Probe's step and finishes that frame before returning, so a lambda may capture the
    // test's locals by reference. The frame it uses counts when a test adds up frames.
    void in_frame(std::function<void()> f) {
        probe->act = std::move(f);
        world.run_frame();
    }
    void run(int n) {
        for (int i = 0; i < n; ++i) world.run_frame();
    }
    engine::World world;
    // Must stay above ads, which is built from it, because members are constructed in declaration
    // order. ads keeps reading it, so a test can go offline after SetUp.
    platform::NetworkState network;
    DesktopAds ads{network, [] { return nullptr; }};
    Probe* probe = nullptr;
};

TEST_F(DesktopAdsTest, InterstitialLoadsShowsItsScreenAndClosesAfterTheCountdown) {
    in_frame([&] { ads.load_interstitial(); });
    EXPECT_TRUE(probe->got.empty());  // never in the frame that asked
    world.run_frame();
    EXPECT_EQ(probe->take(), std::vector<std::string>{"ads inter load 1"});

    in_frame([&] { ads.show_interstitial(""); });
    ASSERT_NE(ads.screen(), nullptr);
    EXPECT_TRUE(ads.screen()->persistent);
    // An ad screen that is already up makes a rewarded video unavailable.
    EXPECT_FALSE(ads.rewarded_available());
    EXPECT_FALSE(ads.press_close());
    // The show event arrives somewhere in these frames, while the close button starts working only
    // at their end.
    run(DesktopAds::kInterstitialFrames);
    EXPECT_EQ(probe->take(), std::vector<std::string>{"ads inter show 1"});
    EXPECT_TRUE(ads.press_close());
    EXPECT_EQ(ads.screen(), nullptr);
    run(1);
    EXPECT_EQ(probe->take(), std::vector<std::string>{"ads inter close 1"});

    // Shown once per load.
    in_frame([&] { ads.show_interstitial(""); });
    run(1);
    EXPECT_EQ(probe->take(), std::vector<std::string>{"ads inter show 0"});
    EXPECT_EQ(ads.screen(), nullptr);
}

TEST_F(DesktopAdsTest, RewardedVideoIsWatchedOnlyOnceItsCountdownHasRunOut) {
    ASSERT_TRUE(ads.rewarded_available());
    in_frame([&] { ads.show_rewarded(""); });
    // The countdown starts after the asking frame, which in_frame has already used: one frame
    // short of the full count still refuses to close, and the next one allows it.
    run(DesktopAds::kRewardedFrames - 1);
    EXPECT_FALSE(ads.press_close());
    run(1);
    EXPECT_TRUE(ads.press_close());
    run(1);
    // The reward is reported before the close, so a listener can pay before it reacts to the
    // screen going away.
    EXPECT_EQ(probe->take(),
              (std::vector<std::string>{"ads reward show 1", "ads reward congrat 1", "ads reward close 1"}));
}

TEST_F(DesktopAdsTest, OfflineNothingLoadsAndNoVideoIsAvailable) {
    network.online = false;
    EXPECT_FALSE(ads.rewarded_available());
    // Three requests made in one frame are all answered in the next, in the order they were made.
    // Failure is reported with a 0, never by silence, so a caller waiting for an answer still gets
    // one.
    in_frame([&] {
        ads.load_interstitial();
        ads.show_rewarded("");
        ads.show_interstitial("");
    });
    run(1);
    EXPECT_EQ(probe->take(),
              (std::vector<std::string>{"ads inter load 0", "ads reward show 0", "ads inter show 0"}));
    EXPECT_EQ(ads.screen(), nullptr);
}

TEST_F(DesktopAdsTest, DesktopUpdatePromptReportsAClosedFlexiblePromptNextFrame) {
    platform::DesktopUpdatePrompt prompt;
    in_frame([&] { prompt.request(world, platform::kFlexibleUpdate); });
    EXPECT_TRUE(probe->got.empty());
    run(1);
    EXPECT_EQ(probe->take(), std::vector<std::string>{"Update Flexible_close"});
}

TEST(FileAnalytics, AppendsOneJsonObjectALineAndSurvivesAnUnwritableLog) {
    fwtest::TempDir dir;
    // The test does not create the logs folder; the service has to.
    const auto file = dir.path() / "logs" / "analytics.jsonl";
    {
        platform::FileAnalytics a(file);
        a.event("new_session", std::vector<std::string>{});
        a.event("funnel", std::vector<std::string>{"menu", "enter", "1"});
    }
    // A second instance on the same path must append to the two lines already there. A single
    // string value is stored as an array of one, like the lists.
    platform::FileAnalytics(file).event("session_numb", "2");
    std::ifstream in(file);
    std::vector<nlohmann::json> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(nlohmann::json::parse(l));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["event"], "new_session");
    EXPECT_EQ(lines[1]["values"], (nlohmann::json{"menu", "enter", "1"}));
    EXPECT_EQ(lines[2]["values"], (nlohmann::json{"2"}));

    // A plain file takes the folder's name, so the log's folder cannot be created and writing has
    // to fail.
    std::ofstream(dir.path() / "blocker") << "a file where the folder should be";
    fwtest::LogCapture log;
    platform::FileAnalytics blocked(dir.path() / "blocker" / "analytics.jsonl");
    blocked.event("session", std::vector<std::string>{});
    blocked.event("session", std::vector<std::string>{});
    // Two events were lost but one error is logged, so a broken log does not flood the output.
    EXPECT_EQ(log.errors.size(), 1u);
}

// The desktop shop pack and TRY button pay at once after asking for the video; the video they
// asked for must not pay a second time when it is watched.
TEST(DesktopAdScreen, AnImmediateDesktopGrantIsNotPaidAgainByItsVideo) {
    fwtest::TempDir dir;
    auto game = fwtest::make_game(dir.path());
    engine::World& w = game->world;
    w.start("menu");
    auto* pay = w.create<framework::reward_ctrl>(1, 1);
    auto* med = w.create<framework::mediation>(1, 1);
    // The reference form of dynamic_cast throws if the game was built with another ad service,
    // which fails the test here instead of leaving a null pointer.
    auto& ads = dynamic_cast<DesktopAds&>(*game->ads);
    pay->reward_type = "diamondss_15";
    w.send(med->id(), framework::mediation::kShowRewarded);
    // Pays the 15 crystals now, while the video is still on screen. A second payment on watching
    // would make 30.
    w.send(pay->id(), framework::reward_ctrl::kGrant);
    EXPECT_EQ(game->fw.user_params.number("crystals", 0), 15);
    ASSERT_NE(ads.screen(), nullptr);
    for (int f = 0; f < DesktopAds::kRewardedFrames; ++f) w.run_frame();
    ASSERT_TRUE(ads.press_close());
    // Gives the reward and close events, queued by the press, time to reach mediation and
    // reward_ctrl before the balance is read again.
    for (int f = 0; f < 3; ++f) w.run_frame();
    EXPECT_EQ(game->fw.user_params.number("crystals", 0), 15);
    EXPECT_EQ(med->reward_cntr, 1);
}

struct Button final : framework::btn {
    int clicks = 0;
    // Counts click messages only; other messages add zero.
    void user(int m) override { clicks += m == framework::kClickMessage; }
};

// The real window path: the placeholder covers the screen, swallows taps until it can be closed,
// and its close pays the video.
TEST(DesktopAdScreen, CoversTheGameTakesItsTapsAndPaysWhenClosed) {
    fwtest::TempDir dir;
    // the close box's centre in a 1024 x 575 window
    std::ofstream(dir.path() / "input.txt") << "5 down 0 976 48\n6 up 0\n"
                                            << DesktopAds::kRewardedFrames + 20 << " down 0 976 48\n"
                                            << DesktopAds::kRewardedFrames + 21 << " up 0\n";
    engine::CommandLine cl;
    cl.headless = true;
    cl.script = (dir.path() / "input.txt").string();
    engine::Runtime runtime(cl, GAME_TEST_DATA_DIR);
    ASSERT_TRUE(runtime.ok());
    auto game = fwtest::make_game(dir.path() / "save");
    framework::attach_runtime(*game, runtime);
    engine::World& w = game->world;
    w.start("menu");
    w.create<framework::mtPool>(1, 1, -1);
    // Sits exactly under the close box. Its 120 x 120 image, centred on (976, 48), puts both
    // scripted taps inside the button, so a count of zero clicks means that the ad screen took
    // them.
    auto* button = w.create<Button>(976, 48, 0);
    button->sprite_index = runtime.gfx().create_image(120, 120);
    runtime.gfx().center_origin(button->sprite_index);
    auto* pay = w.create<framework::reward_ctrl>(1, 1);
    auto* med = w.create<framework::mediation>(1, 1);

    pay->reward_type = "diamondss_15";
    w.send(med->id(), framework::mediation::kShowRewarded);
    auto& ads = dynamic_cast<DesktopAds&>(*game->ads);
    ASSERT_NE(ads.screen(), nullptr);
    // Ten frames go past the first tap, at frames 5 and 6, but stay well within the countdown.
    for (int f = 0; f < 10; ++f) w.run_frame();
    const engine::PixelBuffer shot = runtime.gfx().read_window();
    // The middle of the 1024 x 575 window must have the placeholder's colour, which shows that it
    // is drawn over the scene.
    const engine::Rgba mid = shot.at(512, 287);
    EXPECT_EQ(mid.r, 0x2A);
    EXPECT_EQ(mid.g, 0x3A);
    EXPECT_EQ(mid.b, 0x5A);
    EXPECT_NE(ads.screen(), nullptr);  // the early tap did not close it

    // With the ten frames above this makes kRewardedFrames + 30, so the second tap, released at
    // kRewardedFrames + 21, has frames left for its close to be reported and paid.
    for (int f = 0; f < DesktopAds::kRewardedFrames + 20; ++f) w.run_frame();
    EXPECT_EQ(ads.screen(), nullptr);
    EXPECT_EQ(game->fw.user_params.number("crystals", 0), 15);
    EXPECT_EQ(button->clicks, 0);
    // The test created this image, so it frees it, while the runtime that owns the graphics still
    // exists.
    runtime.gfx().free_image(button->sprite_index);
}

}  // namespace
