#pragma once

namespace engine {

// The one point and the one axis-aligned box of the game, in whatever space the caller works in.
struct PointD {
    double x = 0;
    double y = 0;
};

struct Box {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    bool contains(double px, double py) const {
        return px >= left && px <= right && py >= top && py <= bottom;
    }
};

}  // namespace engine
