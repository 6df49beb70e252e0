/*
 * Checks where scene and overlay shapes land in the window by drawing solid rectangles with a
 * headless renderer and reading pixels back. A table runs one reference rectangle through several
 * window shapes, portrait included, and turns its middle back into scene coordinates. The other
 * tests cover an overlay that ignores the camera and a change of window size. A frame is drawn in
 * the order begin_frame, scene, begin_overlay, overlay, end_frame, and is read after that.
 */
#include "engine/gfx/view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/gfx/renderer.h"
#include "media_fixture.h"

namespace {

using engine::PointD;
using media_test::is_colour;

// Window size, the view the reference layout takes in it (camera and view port), and where the
// reference rectangle (400, 200)-(500, 260) must land in window pixels.
struct ViewCase {
    int w, h;
    double gw, gh, pw, ph, vx, vy;
    double x1, y1, x2, y2;
};

// For 1280 x 720 the scale is 1280 / 1024 = 1.25, so x = 400 * 1.25 = 500 and y = (200 + 0.5) *
// 1.25 = 250.62. The camera starts at -0.5 because its height of 576 is one more than the layout's
// 575, split over both edges. For 2340 x 1080 the spare width is shared likewise: (1245.83 - 1024)
// / 2 = 110.92.
const ViewCase kCases[] = {
    {1024, 575, 1024.0, 575.0, 1024.0, 575.0, 0.0, 0.0, 400.00, 200.00, 500.00, 260.00},
    {1280, 720, 1024.0, 576.0, 1280.0, 720.0, 0.0, -0.5, 500.00, 250.62, 625.00, 325.62},
    {1920, 1080, 1024.0, 576.0, 1920.0, 1080.0, 0.0, -0.5, 750.00, 375.94, 937.50, 488.44},
    {2340, 1080, 1245.8333, 575.0, 2340.0, 1080.0, -110.9167, 0.0, 959.63, 375.65, 1147.46, 488.35},
    {800, 600, 1024.0, 768.0, 800.0, 600.0, 0.0, -96.5, 312.50, 231.64, 390.62, 278.52},
    // Portrait: the landscape view turned, its port wider than the window and centred on it.
    {600, 800, 1024.0, 768.0, 800.0, 600.0, 0.0, -96.5, 212.50, 331.64, 290.62, 378.52},
    {1000, 1000, 1024.0, 1024.0, 1000.0, 1000.0, 0.0, -224.5, 390.62, 414.55, 488.28, 473.14},
};

class ViewTable : public ::testing::TestWithParam<ViewCase> {};

TEST_P(ViewTable, ReferenceRectangleLandsOnExpectedWindowPixels) {
    const ViewCase c = GetParam();
    auto r = engine::Renderer::create_headless(c.w, c.h);
    ASSERT_TRUE(r);
    r->set_camera(c.vx, c.vy, c.gw, c.gh);
    r->set_port(c.pw, c.ph);
    r->set_overlay_size(c.gw, c.gh);
    r->begin_frame();
    r->draw_rect(400, 200, 500, 260, 0xFF0000);
    r->begin_overlay();
    r->end_frame();
    const engine::PixelBuffer px = r->read_window();
    ASSERT_EQ(px.w, c.w);
    ASSERT_EQ(px.h, c.h);
    auto at = [&](double x, double y) { return px.at(static_cast<int>(x), static_cast<int>(y)); };
    const double mx = (c.x1 + c.x2) / 2, my = (c.y1 + c.y2) / 2;
    EXPECT_TRUE(is_colour(at(mx, my), 255, 0, 0));
    // Probes stand 3 pixels inside and outside the edges, because the expected edges are fractions
    // and rounding may move them by a pixel.
    for (auto [x, y] : {PointD{c.x1 + 3, c.y1 + 3}, PointD{c.x2 - 3, c.y2 - 3}})
        EXPECT_TRUE(is_colour(at(x, y), 255, 0, 0));
    for (auto [x, y] :
         {PointD{c.x1 - 3, my}, PointD{c.x2 + 3, my}, PointD{mx, c.y1 - 3}, PointD{mx, c.y2 + 3}})
        EXPECT_TRUE(is_colour(at(x, y), 0, 0, 0)) << x << "," << y;

    // The same point read back from window pixels, as a touch would be.
    const PointD s = r->view().window_to_scene({mx, my});
    // The middle of (400, 200)-(500, 260) is (450, 230), whatever the window's shape.
    EXPECT_NEAR(s.x, 450, 0.01);
    EXPECT_NEAR(s.y, 230, 0.01);
}

// The window size becomes the test's name. gtest needs unique names, so two rows of the table
// cannot share a size.
INSTANTIATE_TEST_SUITE_P(WindowSizes, ViewTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ViewCase>& i) {
                             return std::to_string(i.param.w) + "x" + std::to_string(i.param.h);
                         });

TEST(ViewTest, OverlayStaysPutWhileTheCameraMovesAndZooms) {
    auto r = media_test::headless(400, 200);
    ASSERT_TRUE(r);
    r->set_camera(1000, 500, 800, 400);  // far away and zoomed out
    r->set_overlay_size(400, 200);
    r->begin_frame();
    // 800 units across 400 pixels is half size, so this 100 x 50 rectangle covers 50 x 25 pixels
    // from the corner: x = 25 is inside and 55 outside.
    r->draw_rect(1000, 500, 1100, 550, 0x00FF00);  // scene: top-left quarter-size
    r->begin_overlay();
    // Overlay units equal window pixels here, so the square starts at x = 350 exactly and 345
    // stays black.
    r->draw_rect(350, 150, 400, 200, 0x0000FF);  // overlay: bottom-right corner
    r->end_frame();
    const auto px = r->read_window();
    EXPECT_TRUE(is_colour(px.at(25, 12), 0, 255, 0));
    EXPECT_TRUE(is_colour(px.at(55, 12), 0, 0, 0));
    EXPECT_TRUE(is_colour(px.at(375, 175), 0, 0, 255));
    EXPECT_TRUE(is_colour(px.at(345, 175), 0, 0, 0));
}

TEST(ViewTest, ResizeReachesTheGame) {
    auto r = media_test::headless(300, 200);
    ASSERT_TRUE(r);
    int seen_w = 0, seen_h = 0;
    r->on_resize = [&](int w, int h) {
        seen_w = w;
        seen_h = h;
    };
    r->set_window_size(640, 360);
    EXPECT_EQ(seen_w, 640);
    EXPECT_EQ(seen_h, 360);
    // The camera still shows 300 x 200 units, now stretched over the larger port, so the rectangle
    // below fills the window. Pixel (630, 350) would be outside a port left at the old size.
    r->set_port(640, 360);
    r->begin_frame();
    r->draw_rect(0, 0, 300, 200, 0xFFFFFF);
    r->end_frame();
    const auto px = r->read_window();
    EXPECT_EQ(px.w, 640);
    EXPECT_TRUE(is_colour(px.at(630, 350), 255, 255, 255));
    // A width of zero is turned down as a whole, and the window keeps its last good size.
    r->set_window_size(0, 10);  // refused
    EXPECT_EQ(r->window_width(), 640);
}

}  // namespace
