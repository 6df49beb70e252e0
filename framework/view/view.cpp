/*
 * Turns a window size into a view that keeps one reference side fixed, extends the other and stays
 * centred on the reference layout.
 */
#include "framework/view/view.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace framework {

bool compute_view(int w, int h, ViewGlobals& view) {
    if (w < h) std::swap(w, h);
    if (w < 1 || h < 1) return false;
    const double wd = w;
    const double hd = h;
    const double r = std::clamp(wd / hd, kRefWidth / kTallestView, kWidestView / kRefHeight);
    double port_w = 0;
    double port_h = 0;
    // A 2000 x 1000 window has r = 2, above 1024/575 (about 1.78), so the view is 1150 x 575 and
    // view_x is -63.
    if (r > kRefWidth / kRefHeight) {
        view.game_width = r * kRefHeight;
        view.game_height = kRefHeight;
        port_w = hd * r;
        port_h = hd;
    } else {
        view.game_width = kRefWidth;
        view.game_height = kRefWidth / r;
        port_w = wd;
        port_h = wd / r;
    }
    view.view_x = (kRefWidth - view.game_width) / 2;
    view.view_y = (kRefHeight - view.game_height) / 2;
    view.display_w = static_cast<int>(std::lround(port_w));
    view.display_h = static_cast<int>(std::lround(port_h));
    return true;
}

}  // namespace framework
