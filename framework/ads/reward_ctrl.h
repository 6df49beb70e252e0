#pragma once

#include <string>
#include <string_view>

#include "engine/core/instance.h"

namespace engine {
class World;
}

namespace framework {

// Kinds above the framework that a payout reaches. The level-end controller takes the triple level
// reward as its user message 2; a unit card rebuilds on user message 0 when its type's trial is
// granted.
class reward_multiplier_target {
  public:
    virtual ~reward_multiplier_target() = default;
};
class unit_card_target {
  public:
    virtual ~unit_card_target() = default;
    virtual std::string_view card_unit_type() const = 0;
};

// Reward controller: pays what the next rewarded video earns. A screen sets reward_type just
// before it asks the mediator for a video; the grant (user message 2) pays it and clears it.
class reward_ctrl final : public engine::Instance {
  public:
    static constexpr int kGrant = 2;
    static constexpr std::string_view kMultiplier = "reward_multiplier";
    static constexpr std::string_view kCrystals15 = "diamondss_15";
    static constexpr std::string_view kTrialPrefix = "trial_";

    std::string reward_type;  // empty: none

    void create() override;
    void user(int message) override;

  private:
    void grant();
    void grant_trial(const std::string& type);
};

// A screen's reward button (a unit's trial, the shop's crystal pack). The desktop pays at once,
// without a video; elsewhere a rewarded video must be available, and the payout waits for it.
// A reward button's press and its look (ready, or grey with a spinner) both follow this.
bool reward_available(const engine::World& world);
// Pays `reward_type` now on the desktop, or has the mediator show the video that pays it.
void ask_for_reward(engine::World& world, std::string_view reward_type);

}  // namespace framework
