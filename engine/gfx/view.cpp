/*
 * Converts points between window pixels and scene or overlay coordinates by subtracting one
 * origin, scaling, and adding the other.
 */
#include "engine/gfx/view.h"

namespace engine {
namespace {

// A zero or negative size gives scale 1 instead of dividing by it.
double ratio(double num, double den) {
    return den > 0 ? num / den : 1.0;
}

}  // namespace

// With a 1280 window, a 1024 port and a camera at x 100, 512 wide, scene x 200 lands at 128 + 100
// * 2 = 328.
PointD View::scene_to_window(PointD p) const {
    return {port_x() + (p.x - camera.x) * ratio(port_w, camera.w),
            port_y() + (p.y - camera.y) * ratio(port_h, camera.h)};
}

PointD View::window_to_scene(PointD p) const {
    return {camera.x + (p.x - port_x()) * ratio(camera.w, port_w),
            camera.y + (p.y - port_y()) * ratio(camera.h, port_h)};
}

PointD View::overlay_to_window(PointD p) const {
    return {port_x() + p.x * ratio(port_w, overlay_w), port_y() + p.y * ratio(port_h, overlay_h)};
}

PointD View::window_to_overlay(PointD p) const {
    return {(p.x - port_x()) * ratio(overlay_w, port_w), (p.y - port_y()) * ratio(overlay_h, port_h)};
}

}  // namespace engine
