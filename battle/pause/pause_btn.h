#pragma once

#include <optional>

#include "framework/touch/btn.h"

namespace battle {

// The battle's pause button, top left; it keeps its screen place while the camera scrolls and also
// answers the back key. Both do nothing while a pause is open.
class PauseBtn final : public framework::btn, public framework::BackKeyOwner {
  public:
    void create() override;
    void press() override;
    void user(int message) override;
    void end_step() override;
    void draw() override {}
    void draw_end() override;
    void back_key() override;
    std::optional<framework::Box> touch_box() const override;

    double xstart = 0;
};

}  // namespace battle
