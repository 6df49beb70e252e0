/*
 * Checks compute_view, which turns a window size into the game's view and display size, against a
 * table of window shapes and against sizes it must refuse.
 */
#include "framework/view/view.h"

#include <gtest/gtest.h>

namespace {

using framework::compute_view;
using framework::ViewGlobals;

// The window size goes in; the other fields are the expected results.
struct ViewCase {
    int w;
    int h;
    double game_width;
    double game_height;
    double view_x;
    double view_y;
    int display_w;
    int display_h;
};

TEST(SetupView, TableOfWindows) {
    // The view is centred on a 1024 x 575 layout, so spare room gives a negative offset: at 2000 x
    // 1000 the width is 575 * 2 = 1150 and view_x is (1024 - 1150) / 2 = -63. Past 1730:575 the
    // display narrows instead: 1000 * 1730 / 575 is about 3009.
    const ViewCase cases[] = {
        {1920, 1080, 1024, 576, 0, -0.5, 1920, 1080},  // 16:9, a hair narrower than the layout
        {1024, 575, 1024, 575, 0, 0, 1024, 575},       // the reference itself
        {2000, 1000, 1150, 575, -63, 0, 2000, 1000},   // 2:1
        {1024, 768, 1024, 768, 0, -96.5, 1024, 768},   // 4:3
        {3500, 1000, 1730, 575, -353, 0, 3009, 1000},  // wider than 1730:575: port narrower
        {800, 800, 1024, 1024, 0, -224.5, 800, 800},   // square: the tallest view
        {1080, 1920, 1024, 576, 0, -0.5, 1920, 1080},  // portrait is the landscape turned
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        ViewGlobals v;
        ASSERT_TRUE(compute_view(c.w, c.h, v));
        EXPECT_NEAR(v.game_width, c.game_width, 0.01);
        EXPECT_NEAR(v.game_height, c.game_height, 0.01);
        EXPECT_NEAR(v.view_x, c.view_x, 0.01);
        EXPECT_NEAR(v.view_y, c.view_y, 0.01);
        EXPECT_EQ(v.display_w, c.display_w);
        EXPECT_EQ(v.display_h, c.display_h);
        // Compared with the longer side, because a portrait window is turned.
        EXPECT_LE(v.display_w, std::max(c.w, c.h));
    }
}

TEST(SetupView, SizeZeroChangesNothing) {
    ViewGlobals v;
    // A good call first, so that a refused one has real values to leave untouched.
    ASSERT_TRUE(compute_view(2000, 1000, v));
    const ViewGlobals before = v;
    for (auto [w, h] : {std::pair{0, 0}, std::pair{1920, 0}, std::pair{0, 1080}, std::pair{-5, 100}}) {
        EXPECT_FALSE(compute_view(w, h, v));
        EXPECT_EQ(v.game_width, before.game_width);
        EXPECT_EQ(v.view_x, before.view_x);
        EXPECT_EQ(v.display_w, before.display_w);
        EXPECT_EQ(v.display_h, before.display_h);
    }
}

}  // namespace
