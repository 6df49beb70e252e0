/*
 * Builds the ad result event and implements a scripted ad service that records its calls and posts
 * results only when told to.
 */
#include "platform/ads.h"

namespace platform {

engine::AsyncEvent ads_event(std::string_view type, std::string_view action, int sta) {
    return {std::string(kAdsEvent), {{"id", kAdsEvent}, {"type", type}, {"action", action}, {"sta", sta}}};
}

void ScriptedAds::start(engine::World& world, std::string_view key, int arg) {
    ++starts;
    // Kept for deliver(), which silently drops any result requested before the first start.
    world_ = &world;
    app_key = std::string(key);
    start_arg = arg;
}

void ScriptedAds::show_interstitial(std::string_view placement) {
    ++inter_shows;
    last_placement = std::string(placement);
}

void ScriptedAds::show_rewarded(std::string_view placement) {
    ++reward_shows;
    // Shared with interstitials, so it holds whichever placement was shown last.
    last_placement = std::string(placement);
}

void ScriptedAds::deliver(std::string_view type, std::string_view action, int sta) {
    if (world_) world_->post_async(ads_event(type, action, sta));
}

}  // namespace platform
