#pragma once

#include "engine/core/instance.h"
#include "engine/core/time.h"

namespace framework {

// Ad mediator: keeps an interstitial loaded and shows it on request with a cool-down, and shows
// rewarded videos. Screens test a video's availability themselves (game.ads->rewarded_available()).
//
// Message 10 shows an interstitial: the requester checks time_inter and int_load are both 1, arms
// its own frame timer 0 as a fallback, sends 10 and then sets cb_obj/cb_ev to itself; the answer
// always comes in a later frame, cancels that timer and sends the requester cb_ev.
// Message 11 shows a rewarded video: the requester sets reward_ctrl's reward_type first.
class mediation final : public engine::Instance {
  public:
    static constexpr int kShowInterstitial = 10;
    static constexpr int kShowRewarded = 11;
    static constexpr int kLoadTimer = 5;
    static constexpr int kCooldownTimer = 10;
    static constexpr int kFirstLoad = 30 * engine::kFps;
    static constexpr int kLoadRetry = 15 * engine::kFps;
    static constexpr int kReload = 2 * engine::kFps;
    static constexpr int kCooldown = 30 * engine::kFps;

    int time_inter = 1;  // 0 during the cool-down after an interstitial
    int int_load = 0;    // 1 while the service has an interstitial loaded
    engine::InstanceId cb_obj = engine::none;
    int cb_ev = engine::none;
    int reward_cntr = 0;  // rewarded videos started in this run

    bool audio_paused() const { return audio_paused_; }
    // The requester goes on without waiting any longer: nobody is answered, and the sound paused
    // for a show that never reported comes back.
    void forget_interstitial();

    void create() override;
    void on_alarm(int index) override;
    void user(int message) override;
    void async(const engine::AsyncEvent& event) override;

  private:
    void interstitial_over();
    void resume_audio();
    void video_watched();

    bool audio_paused_ = false;
    bool video_pending_ = false;  // a rewarded video was shown and not yet paid or failed
};

}  // namespace framework
