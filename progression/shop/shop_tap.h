#pragma once

#include <cmath>

namespace progression {

inline constexpr int kPressFrames = 10;
inline constexpr double kPressStep = 0.02;
inline constexpr double kTapSlop = 5;

// The press a shop button remembers and its press animation: 10 frames, the image shrinking by 0.02
// a frame for five and growing back for five, then the action.
struct ShopTap {
    bool held = false;
    double px = 0;
    double py = 0;
    int click_cntr = 0;
    double scale = 1;

    void hold(double x, double y) {
        held = true;
        px = x;
        py = y;
    }
    bool is_tap(double x, double y) const { return std::hypot(x - px, y - py) < kTapSlop; }
    void start(double rest) {
        click_cntr = kPressFrames;
        scale = rest;
    }
    // One frame of the animation; true in the frame it ends.
    bool advance() {
        if (click_cntr <= 0) return false;
        scale += click_cntr > kPressFrames / 2 ? -kPressStep : kPressStep;
        return --click_cntr == 0;
    }
};

}  // namespace progression
