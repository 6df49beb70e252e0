#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/geometry.h"
#include "engine/core/instance.h"

namespace framework {

class mtPool;

inline constexpr int kTouchCount = 5;
inline constexpr int kNoTouch = -1;

// Touch areas are boxes in scene coordinates.
using engine::Box;

// Any instance may hold the back key: the pool hands each press of it to exactly one owner.
class BackKeyOwner {
  public:
    virtual ~BackKeyOwner() = default;
    virtual void back_key() = 0;
    int track_back_key = 1;
};

// Parent of every touch target. The pool fills the mt_ fields and calls the four events.
class touchable : public engine::Instance {
  public:
    int mt_enable = 1;
    int mt_global = 0;
    int mt_devId_p = kNoTouch;
    int mt_over = 0;
    double mt_mouse_x = 0;
    double mt_mouse_y = 0;
    double mt_mouse_xprev = 0;
    double mt_mouse_yprev = 0;
    int mt_globalDevId = kNoTouch;
    // Hit on the box of the image; kept as a field so every target reads the same rule.
    int mt_prec = 0;
    // A modal window (or its backdrop): a press whose global handlers remove it is the window's,
    // and the pool hands it to nothing that lay beneath.
    int mt_modal = 0;

    virtual void press() {}
    virtual void release() {}
    virtual void global_press() {}
    virtual void global_release() {}

    // The area that takes touches; the image's box by default. Without an image nothing is hit.
    virtual std::optional<Box> touch_box() const;
    bool touch_hit(double px, double py) const;

  private:
    friend class mtPool;
    // Which begin of the holding touch made the hold, so a later touch in the same slot never ends it.
    std::uint64_t mt_hold_serial_ = 0;
};

}  // namespace framework
