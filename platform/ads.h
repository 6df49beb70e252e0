#pragma once

#include <string>
#include <string_view>

#include "engine/core/world.h"

namespace engine {
class Input;
}

namespace platform {

// The ad service's results, posted to the world: data {"id": "ads", "type": "inter" | "reward",
// "action": "load" | "show" | "close" | "click" | "congrat", "sta": 1 or 0}.
inline constexpr std::string_view kAdsEvent = "ads";

// Ad mediation: interstitials and rewarded videos. Every result arrives as a kAdsEvent in a later
// frame; only the rewarded-video availability is answered at once.
class Ads {
  public:
    virtual ~Ads() = default;
    virtual void start(engine::World& world, std::string_view app_key, int arg) = 0;
    virtual void load_interstitial() = 0;
    virtual void show_interstitial(std::string_view placement) = 0;
    virtual bool rewarded_available() = 0;
    virtual void show_rewarded(std::string_view placement) = 0;
    // A service that puts its own screen over the game takes the frame's touches first.
    virtual void take_input(engine::Input& /*input*/) {}
};

engine::AsyncEvent ads_event(std::string_view type, std::string_view action, int sta);

// Test double: counts the calls; the test says what is available and which results come back.
class ScriptedAds final : public Ads {
  public:
    void start(engine::World& world, std::string_view app_key, int arg) override;
    void load_interstitial() override { ++loads; }
    void show_interstitial(std::string_view placement) override;
    bool rewarded_available() override { return rewarded; }
    void show_rewarded(std::string_view placement) override;
    // Posts a result; it reaches the instances in the next frame.
    void deliver(std::string_view type, std::string_view action, int sta);

    bool rewarded = true;
    int starts = 0;
    int start_arg = -1;
    std::string app_key;
    int loads = 0;
    int inter_shows = 0;
    int reward_shows = 0;
    std::string last_placement = "unset";

  private:
    engine::World* world_ = nullptr;
};

}  // namespace platform
