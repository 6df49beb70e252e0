/*
 * Tests how mediation stands between game objects and the ad service: it times loads, decides
 * whether a request may show an ad, pauses the music meanwhile and passes the result on. Each test
 * sends a request, delivers the service's answer by hand and runs a frame so that the answer is
 * heard. Interstitials answer the object named in cb_obj with the message in cb_ev, while rewarded
 * videos are paid through reward_ctrl. The int_load and time_inter flags must both be 1, and ads
 * switched on, before an interstitial is shown.
 */
#include "framework/ads/mediation.h"

#include "framework/ads/ad_settings.h"
#include "framework/ads/reward_ctrl.h"
#include "framework/sound/sound_out.h"
#include "services_fixture.h"

namespace {

using framework::mediation;
using framework::reward_ctrl;

// A screen waiting for an interstitial: a fallback on its timer 0 and the message it wants back.
struct Requester final : engine::Instance {
    std::vector<int> got;
    int fallbacks = 0;
    void user(int m) override { got.push_back(m); }
    // Timer 0 is the way forward when no answer comes; an answered request must cancel it.
    void on_alarm(int i) override { fallbacks += i == 0; }
    void ask(mediation& m) {
        alarm[0] = 5 * engine::kFps;
        world().send(m.id(), mediation::kShowInterstitial);
        // The return address is filled in after the request is sent. That works because the answer
        // never arrives in the asking frame.
        m.cb_obj = id();
        m.cb_ev = 7;
    }
};

class MediationTest : public svctest::ServicesTest {
  protected:
    void SetUp() override {
        // The base SetUp comes first, since it builds the game that the lines below use.
        ServicesTest::SetUp();
        music = g->fw.sm.play("snd_main_menu", 1, framework::snd_type::scene_music, 1);
        pay = g->world.create<reward_ctrl>(1, 1);
        med = g->world.create<mediation>(1, 1);
        req = g->world.create<Requester>(0, 0);
    }
    // Finds the scene music by name. A voice that is gone reads as not paused, so a test that
    // expects a pause also proves the music is still held.
    bool music_paused() const {
        auto& out = dynamic_cast<framework::MemorySoundOut&>(g->fw.sm.output());
        for (const auto& v : out.voices())
            if (v.name == "snd_main_menu") return v.paused;
        return false;
    }
    void loaded() {
        ads->deliver("inter", "load", 1);
        run(1);
        // A failed ASSERT in a helper leaves only the helper; the calling test goes on.
        ASSERT_EQ(med->int_load, 1);
    }
    framework::SoundId music = -1;
    reward_ctrl* pay = nullptr;
    mediation* med = nullptr;
    Requester* req = nullptr;
};

TEST_F(MediationTest, StartsTheServiceAndLoadsAfterThirtySecondsRetryingEveryFifteen) {
    EXPECT_EQ(ads->starts, 1);
    EXPECT_EQ(ads->app_key, framework::kAdsAppKeyOther);
    EXPECT_EQ(ads->start_arg, 1);
    run(30 * 60 - 1);
    EXPECT_EQ(ads->loads, 0);
    run(1);
    EXPECT_EQ(ads->loads, 1);
    ads->deliver("inter", "load", 0);
    // The retry timer starts in the frame that hears the failure, so 900 frames from the delivery
    // are one too few and the 901st makes the request.
    run(15 * 60);
    EXPECT_EQ(ads->loads, 1);
    run(1);
    EXPECT_EQ(ads->loads, 2);

    // Builds a new game for the other system, so mediation has to be created again for the service
    // to be started with that system's key.
    make(platform::System::ios);
    g->world.create<mediation>(1, 1);
    EXPECT_EQ(ads->app_key, framework::kAdsAppKeyIos);
    EXPECT_EQ(framework::kAdsAppKeyIos.size(), 9u);
    EXPECT_NE(framework::kAdsAppKeyIos, framework::kAdsAppKeyOther);
}

TEST_F(MediationTest, ClosedInterstitialCallsBackOnceThenCoolsDownAndReloads) {
    loaded();
    req->ask(*med);
    EXPECT_EQ(ads->inter_shows, 1);
    EXPECT_EQ(ads->last_placement, "");
    EXPECT_TRUE(music_paused());
    run(1);
    EXPECT_TRUE(req->got.empty());  // the answer never comes in the asking frame

    ads->deliver("inter", "close", 1);
    run(1);
    EXPECT_EQ(req->got, std::vector<int>{7});
    // The callback also stops the requester's fallback timer; otherwise it would go forward twice,
    // once by message and once by timer.
    EXPECT_EQ(req->alarm[0], -1);
    EXPECT_FALSE(music_paused());
    EXPECT_EQ(med->cb_obj, engine::none);
    // A shown ad starts the cool-down and uses up the loaded one, so both flags drop to 0.
    EXPECT_EQ(med->time_inter, 0);
    EXPECT_EQ(med->int_load, 0);

    // A second request in the cool-down does nothing and calls nobody back.
    ads->deliver("inter", "load", 1);
    run(1);
    req->ask(*med);
    // Just past the requester's 300-frame fallback, which now fires because nobody calls back.
    run(5 * 60 + 1);
    EXPECT_EQ(ads->inter_shows, 1);
    EXPECT_EQ(req->got, std::vector<int>{7});
    EXPECT_EQ(req->fallbacks, 1);
    EXPECT_EQ(ads->loads, 0);  // the reload after 2 s found one loaded

    // The cool-down is 30 seconds from the close, so it has certainly ended after these 1800
    // frames.
    run(30 * 60);
    EXPECT_EQ(med->time_inter, 1);
    req->ask(*med);
    EXPECT_EQ(ads->inter_shows, 2);
}

TEST_F(MediationTest, FailedShowStillCallsBackAndResumesAudio) {
    loaded();
    req->ask(*med);
    ads->deliver("inter", "show", 0);
    run(1);
    EXPECT_EQ(req->got, std::vector<int>{7});
    EXPECT_FALSE(music_paused());
    // Nothing was shown, so there is no penalty: both flags keep their 1, although the load and
    // cool-down timers are started again.
    EXPECT_EQ(med->time_inter, 1);
    EXPECT_EQ(med->int_load, 1);
    EXPECT_EQ(med->alarm[mediation::kLoadTimer], 2 * 60);
    EXPECT_EQ(med->alarm[mediation::kCooldownTimer], 30 * 60);
}

// A close that does not report a shown ad must not leave the game silent for the rest of the run.
TEST_F(MediationTest, CloseWithoutSuccessResumesAudioButCallsNobody) {
    loaded();
    req->ask(*med);
    ASSERT_TRUE(music_paused());
    ads->deliver("inter", "close", 0);
    run(1);
    EXPECT_FALSE(music_paused());
    EXPECT_TRUE(req->got.empty());
    EXPECT_EQ(med->time_inter, 1);
}

TEST_F(MediationTest, RequestsThatShowNothing) {
    struct Case {
        const char* what;
        int ad;
        int time_inter;
        int int_load;
        bool asks_load;
    };
    for (const Case c : {Case{"ads off", 0, 1, 1, false}, Case{"cool-down", 1, 0, 1, false},
                         Case{"not loaded", 1, 1, 0, true}}) {
        SCOPED_TRACE(c.what);
        ads->inter_shows = ads->loads = 0;
        g->fw.ad = c.ad;
        med->time_inter = c.time_inter;
        med->int_load = c.int_load;
        // Stops a load timer left from the start or from an earlier case, so that any load counted
        // below comes from this request.
        med->alarm[mediation::kLoadTimer] = -1;
        req->ask(*med);
        EXPECT_EQ(ads->inter_shows, 0);
        EXPECT_FALSE(music_paused());
        // Two seconds is the delay before a refused request asks for a load, and only the case
        // with nothing loaded does so. It is also shorter than the requester's own five-second
        // timer.
        run(2 * 60);
        EXPECT_EQ(ads->loads, c.asks_load ? 1 : 0);
        EXPECT_TRUE(req->got.empty());
    }
}

TEST_F(MediationTest, WatchedVideoPaysOnceAndCountsTheVideos) {
    pay->reward_type = "diamondss_15";
    g->world.send(med->id(), mediation::kShowRewarded);
    EXPECT_EQ(ads->reward_shows, 1);
    EXPECT_EQ(med->reward_cntr, 1);
    // The counter is reported when the video is asked for, with the number of the video in this
    // run, and again as after_reward once it is paid.
    EXPECT_EQ(event_lines("ads_counter"),
              (std::vector<std::string>{"ads_counter before_reward 1", "ads_counter before_reward tick"}));
    ads->deliver("reward", "congrat", 1);
    ads->deliver("reward", "congrat", 1);  // the same video reported twice
    ads->deliver("reward", "close", 1);
    run(1);
    EXPECT_EQ(g->fw.user_params.number("crystals", 0), 15);
    // The reward is cleared by the payment, so each further video needs its reward_type set first.
    EXPECT_TRUE(pay->reward_type.empty());
    EXPECT_EQ(event_lines("ads_counter"),
              (std::vector<std::string>{"ads_counter before_reward 1", "ads_counter before_reward tick",
                                        "ads_counter after_reward 1", "ads_counter after_reward tick"}));

    // A second video, set up again, is paid again.
    pay->reward_type = "diamondss_15";
    g->world.send(med->id(), mediation::kShowRewarded);
    ads->deliver("reward", "congrat", 1);
    run(1);
    EXPECT_EQ(med->reward_cntr, 2);
    EXPECT_EQ(g->fw.user_params.number("crystals", 0), 30);
}

TEST_F(MediationTest, NoVideoOrAFailedVideoPaysNothing) {
    ads->rewarded = false;
    pay->reward_type = "diamondss_15";
    g->world.send(med->id(), mediation::kShowRewarded);
    EXPECT_EQ(ads->reward_shows, 0);
    // With no video available the request leaves no trace: nothing is counted, reported or shown.
    EXPECT_EQ(med->reward_cntr, 0);
    EXPECT_TRUE(event_lines("ads_counter").empty());

    ads->rewarded = true;
    g->world.send(med->id(), mediation::kShowRewarded);
    // The failed show ends the request, so the congrat that follows has no video to pay for even
    // though it reports success.
    ads->deliver("reward", "show", 0);
    run(1);
    ads->deliver("reward", "congrat", 1);  // a stray report after the failure
    run(1);
    EXPECT_EQ(g->fw.user_params.number("crystals", 0), 0);
}

}  // namespace
