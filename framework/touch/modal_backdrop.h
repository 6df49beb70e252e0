#pragma once

#include "framework/touch/touchable.h"

namespace framework {

// Sits one depth below a modal window and covers the screen: it takes every press nothing above it
// takes, and a tap on it (press and release on it) answers the window's dismiss pair.
class modal_backdrop final : public touchable {
  public:
    engine::InstanceId obj = engine::none;
    int ev = 0;

    modal_backdrop() { mt_modal = 1; }

    // Created at the window's position, one depth below it.
    static modal_backdrop* open(engine::World& world, const engine::Instance& window, int dismiss_message);

    std::optional<Box> touch_box() const override;
    void release() override;
};

}  // namespace framework
