#pragma once

#include "engine/core/geometry.h"

namespace engine {

struct RectD {
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;
};

// Where the scene is seen from and where it lands: a camera rectangle in scene coordinates shown in
// a view port of window pixels centred in the window. The screen overlay has its own size in view
// units, mapped onto the same view port, so it neither moves nor zooms with the camera.
struct View {
    int window_w = 1024;
    int window_h = 575;
    RectD camera{0, 0, 1024, 575};
    double port_w = 1024;
    double port_h = 575;
    double overlay_w = 1024;
    double overlay_h = 575;

    double port_x() const { return (window_w - port_w) / 2; }
    double port_y() const { return (window_h - port_h) / 2; }

    PointD scene_to_window(PointD p) const;
    PointD window_to_scene(PointD p) const;
    PointD overlay_to_window(PointD p) const;
    PointD window_to_overlay(PointD p) const;
};

// Maps drawing coordinates to pixels of the current render target: p' = p * scale + offset.
struct Transform {
    double sx = 1;
    double sy = 1;
    double tx = 0;
    double ty = 0;
    PointD apply(PointD p) const { return {p.x * sx + tx, p.y * sy + ty}; }
    PointD apply(double x, double y) const { return apply(PointD{x, y}); }
};

}  // namespace engine
