#pragma once

#include "engine/core/instance.h"

namespace battle {

// The closing splash: it plays until its hold frame, where an interstitial may run, and then
// goes on to the world map while its animation plays out.
class win_end final : public engine::Instance {
  public:
    static constexpr int kGoOn = 1;
    static constexpr int kHoldFrame = 38;

    void create() override;
    void step() override;
    void draw() override;
    void user(int message) override;
    void on_alarm(int index) override;
    void animation_end(int track) override;

    bool held = false;

  private:
    void decide();
    bool gone_on_ = false;
};

// The intro comic: it plays once, with the scene music stopped, then opens the world map.
class comics final : public engine::Instance {
  public:
    void create() override;
    void draw() override;
    void animation_end(int track) override;
};

}  // namespace battle
