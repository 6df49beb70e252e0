#pragma once

namespace framework {

// The visible view in reference units and the view port in window pixels. The reference layout is
// 1024 x 575; screens widen it (up to 1730 x 575) or heighten it (up to 1024 x 1024 for a square).
struct ViewGlobals {
    double game_width = 1024;
    double game_height = 575;
    double view_x = 0;
    double view_y = 0;
    int display_w = 1024;
    int display_h = 575;
};

inline constexpr double kRefWidth = 1024;
inline constexpr double kRefHeight = 575;
inline constexpr double kWidestView = 1730;
inline constexpr double kTallestView = 1026;

// Computes the view for a window of w x h pixels. A portrait window is treated as the same window
// turned; a size below 1 leaves `view` unchanged and returns false.
bool compute_view(int w, int h, ViewGlobals& view);

}  // namespace framework
