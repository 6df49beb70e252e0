#pragma once

#include "battle/constructions/construction.h"

namespace battle {

// The wooden wall in front of the boss: it breaks at half health and its fall sets the boss
// running and starts the controller's pan to him. It pays no experience.
class boss_palisade final : public wall {
  public:
    using wall::wall;

    void step() override;
    // kDeathMessage: destroyed.
    void user(int message) override;
    void animation_end(int track) override;
};

}  // namespace battle
