#pragma once

#include "engine/core/instance.h"

namespace framework {

// Update-prompt scheduler: offers the store's flexible update on the world map, at most twice and
// at least two days after the last one was closed. global_ctrl records the prompt's results.
class upd final : public engine::Instance {
  public:
    static constexpr int kDelay = 10;                       // frames after the world map starts
    static constexpr double kGapSeconds = 2 * 24 * 3600.0;  // between two prompts
    static constexpr int kMaxFlexible = 2;

    void create() override;
    void room_start() override;
    void on_alarm(int index) override;
};

}  // namespace framework
