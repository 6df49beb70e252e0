#pragma once

#include <cstdint>

#include "framework/touch/touchable.h"

namespace framework {

inline constexpr int kClickMessage = 15;

// Base button: a press runs a 10-frame pulse that blocks every other button, then clicks (user
// message 15). Children that override step must call btn::step.
class btn : public touchable {
  public:
    double btn_pos = 0;
    double btn_delta_pos = 0.1;
    int btn_frozen = 0;
    double btn_start_scale = 1;
    double btn_end_scale = 0.95;
    std::int64_t spr = engine::none;  // a child's own image
    std::uint32_t col = 0;

    void press() override { base_press(); }
    void step() override;
    void destroy() override;
    void draw() override;

  protected:
    // The press of every button; a child that tests a condition first simply does not call it.
    void base_press();
};

// A button whose click answers a callback pair.
class btn_close : public btn {
  public:
    engine::InstanceId obj = engine::none;
    int ev = 0;
    void user(int message) override;
};

}  // namespace framework
