/*
 * Runs interstitial and rewarded ads from three sides: alarms start loads and end the cooldown,
 * user messages ask for an ad, and async events report what became of it. An interstitial is shown
 * only when int_load is 1 and time_inter is not 0. cb_obj and cb_ev name the instance and message
 * to notify when it is over, while video_pending_ ties each reward to one requested video.
 */
#include "framework/ads/mediation.h"

#include <string>

#include "engine/core/world.h"
#include "framework/ads/ad_settings.h"
#include "framework/ads/reward_ctrl.h"
#include "framework/game.h"
#include "framework/services/analytics_event.h"
#include "framework/startup/startup.h"
#include "platform/ads.h"

namespace framework {
namespace {

// A missing or non-numeric field reads as 0, so a "load" event without "sta" is treated as a
// failed load and retried.
int event_int(const nlohmann::json& data, const char* key) {
    const auto it = data.find(key);
    return it != data.end() && it->is_number() ? it->get<int>() : 0;
}

std::string event_text(const nlohmann::json& data, const char* key) {
    const auto it = data.find(key);
    return it != data.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

void mediation::create() {
    persistent = true;
    time_inter = 1;
    int_load = 0;
    cb_obj = engine::none;
    cb_ev = engine::none;
    reward_cntr = 0;
    Game& game = game_of(*this);
    const auto key = game.device.system == platform::System::ios ? kAdsAppKeyIos : kAdsAppKeyOther;
    game.ads->start(world(), key, kAdsStartArg);
    alarm[kLoadTimer] = kFirstLoad;
}

void mediation::on_alarm(int index) {
    if (index == kLoadTimer) {
        // Skips the request when an ad is already loaded.
        if (int_load == 0) game_of(*this).ads->load_interstitial();
    } else if (index == kCooldownTimer) {
        time_inter = 1;
    }
}

void mediation::user(int message) {
    Game& game = game_of(*this);
    if (message == kShowInterstitial) {
        if (game.fw.ad == 0 || time_inter == 0) return;
        if (int_load == 1) {
            game.fw.sm.output().pause_all();
            // Set before the show call, so a failure reported from inside it would still find the
            // pause to undo.
            audio_paused_ = true;
            game.ads->show_interstitial("");
        } else {
            // This request is dropped, not kept for later: the timer only fetches an ad for a
            // future one.
            alarm[kLoadTimer] = kReload;
        }
    } else if (message == kShowRewarded) {
        if (!game.ads->rewarded_available()) return;
        ++reward_cntr;
        analytics_event(game, "ads_counter", {"before_reward", std::to_string(reward_cntr)});
        analytics_event(game, "ads_counter", {"before_reward", "tick"});
        video_pending_ = true;
        game.ads->show_rewarded("");
    }
}

void mediation::resume_audio() {
    // Several endings lead here. Only the first after a pause resumes the sound; the others must
    // not restart audio this object did not pause.
    if (!audio_paused_) return;
    audio_paused_ = false;
    game_of(*this).fw.sm.output().resume_all();
}

// Drops the requester without notifying it; the load and cooldown timers keep running.
void mediation::forget_interstitial() {
    cb_obj = engine::none;
    cb_ev = engine::none;
    resume_audio();
}

// The pair is cleared before the requester hears back, so a request made from its callback
// keeps the pair it sets.
void mediation::interstitial_over() {
    const engine::InstanceId obj = cb_obj;
    const int ev = cb_ev;
    cb_obj = engine::none;
    cb_ev = engine::none;
    // The requester may be gone by the time the ad ends; sound and timers are still restored
    // below.
    if (engine::Instance* requester = world().get(obj)) {
        requester->alarm[0] = -1;
        world().send(obj, ev);
    }
    resume_audio();
    alarm[kLoadTimer] = kReload;
    alarm[kCooldownTimer] = kCooldown;
}

void mediation::video_watched() {
    Game& game = game_of(*this);
    // One payout per video: a repeated report, or one for a video that failed, pays nothing.
    if (!video_pending_) {
        dlog(game, "ads: a watched-video report with no video pending; nothing is paid");
        return;
    }
    // Cleared before the payout goes out, so a second report stops at the check above.
    video_pending_ = false;
    if (reward_ctrl* payout = world().first<reward_ctrl>()) world().send(payout->id(), reward_ctrl::kGrant);
    analytics_event(game, "ads_counter", {"after_reward", std::to_string(reward_cntr)});
    analytics_event(game, "ads_counter", {"after_reward", "tick"});
}

void mediation::async(const engine::AsyncEvent& event) {
    if (event.type != platform::kAdsEvent) return;
    const std::string type = event_text(event.data, "type");
    const std::string action = event_text(event.data, "action");
    const int sta = event_int(event.data, "sta");
    Game& game = game_of(*this);
    if (type == "inter") {
        if (action == "load") {
            int_load = sta;
            if (sta == 0) alarm[kLoadTimer] = kLoadRetry;
        } else if (action == "close" && sta == 1) {
            interstitial_over();
            // Blocks further interstitials until the cooldown alarm, just set by
            // interstitial_over, puts this back to 1. Clearing int_load lets the load timer fetch
            // the next ad.
            time_inter = 0;
            int_load = 0;
        } else if (action == "show" && sta == 0) {
            // A failed show still notifies the requester and resumes sound, but time_inter is left
            // alone, so no cooldown blocks the next request.
            interstitial_over();
        } else if (action == "close") {
            // Closed without having been shown: the game must not stay silent for the rest of the run.
            resume_audio();
            dlog(game, "ads: interstitial closed with status " + std::to_string(sta));
        } else {
            dlog(game, "ads: inter " + action + " " + std::to_string(sta));
        }
    } else if (type == "reward") {
        if (action == "congrat") {
            video_watched();
        } else {
            if (action == "show" && sta == 0) video_pending_ = false;
            dlog(game, "ads: reward " + action + " " + std::to_string(sta));
        }
    }
}

}  // namespace framework
