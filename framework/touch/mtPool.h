#pragma once

#include <array>
#include <cstdint>

#include "engine/core/instance.h"
#include "framework/touch/touchable.h"

namespace framework {

// One touch slot as the input layer saw it this frame, in scene coordinates.
struct TouchPoint {
    bool down = false;      // held at the end of the frame's input
    bool pressed = false;   // began this frame
    bool released = false;  // ended this frame
    double x = 0;
    double y = 0;
};

struct TouchFrame {
    std::array<TouchPoint, kTouchCount> touch{};
    bool back_pressed = false;
};

// The touch pool: once a frame it gives each new touch to the top-most target under it, tracks held
// touches, sends global press/release, and hands the back key to exactly one owner.
class mtPool final : public engine::Instance {
  public:
    void create() override;

    // Runs the frame's dispatch over a snapshot of the frame's touches, kept for handlers to read.
    void dispatch(const TouchFrame& frame);

    const TouchFrame& snapshot() const { return frame_; }
    // The target a new press at (x, y) in scene coordinates would go to, none for none; nothing is
    // delivered.
    engine::InstanceId target_at(double x, double y);

  private:
    struct Best {
        engine::InstanceId id = engine::none;
        int touch = kNoTouch;
        std::int64_t depth = std::int64_t{1} << 32;
    };
    void route_back_key();
    void visit(touchable& t, Best& best);
    void deliver_press(const Best& best);
    bool holds(const touchable& t, int touch) const;
    void drop_stale_hold(touchable& t);

    TouchFrame frame_{};
    std::array<std::uint64_t, kTouchCount> serial_{};
    std::uint64_t next_serial_ = 1;
};

}  // namespace framework
