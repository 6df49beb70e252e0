/*
 * Drives the renderer's image handles without a visible window and checks what ends up in single
 * pixels. Pictures are built in memory with solid() or written to a temporary PNG by strip_file(),
 * turned into handles, and drawn through frame(), which runs one frame and returns the window's
 * contents. Each test gets its own 200 x 100 renderer from the fixture, so handles and image
 * counts do not carry over between tests. Expected coordinates are worked out by hand from
 * position, origin and scale, so changing a size or a draw position means recomputing the sampled
 * points. The last test needs no renderer and checks colour conversion alone.
 */
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/gfx/color.h"
#include "engine/gfx/effects.h"
#include "engine/gfx/renderer.h"
#include "media_fixture.h"

namespace {

using engine::ImageId;
using engine::PixelBuffer;
using engine::Rgba;
using media_test::is_colour;

// The width is widened before the multiplication, so the product is computed as a size_t and not
// as an int.
PixelBuffer solid(int w, int h, Rgba c) {
    PixelBuffer p;
    p.w = w;
    p.h = h;
    p.pixels.assign(static_cast<std::size_t>(w) * h, c);
    return p;
}

// A 20 x 10 file, white on the left half and blue on the right; empty when it could not be saved.
std::filesystem::path strip_file(const std::string& name) {
    PixelBuffer strip = solid(20, 10, {255, 255, 255, 255});
    for (int y = 0; y < 10; ++y)
        for (int x = 10; x < 20; ++x) strip.at(x, y) = {0, 0, 255, 255};
    // The process id keeps test processes running at the same time off each other's files; the
    // name does the same for the tests inside one process.
    const auto file = std::filesystem::temp_directory_path() /
                      ("media_test_" + name + "_" + std::to_string(::getpid()) + ".png");
    return engine::Renderer::save_png(strip, file) ? file : std::filesystem::path{};
}

class ImageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        r = media_test::headless(200, 100);
        // A fatal failure in SetUp makes googletest skip the test body, so the tests use r without
        // checking it again.
        ASSERT_TRUE(r);
    }
    // The callback runs between begin_frame() and begin_overlay(), so what it draws belongs to the
    // scene and not to the overlay. The window is read only after end_frame(), when the frame is
    // complete.
    PixelBuffer frame(const std::function<void()>& draw) {
        r->begin_frame();
        draw();
        r->begin_overlay();
        r->end_frame();
        return r->read_window();
    }
    std::unique_ptr<engine::Renderer> r;
};

TEST_F(ImageTest, FreedHandleIsNeverDrawnOrFreedAgain) {
    media_test::LogCapture logs;
    const ImageId a = r->image_from_pixels(solid(10, 10, {255, 0, 0, 255}));
    ASSERT_TRUE(r->free_image(a));
    const ImageId b = r->image_from_pixels(solid(10, 10, {0, 0, 255, 255}));  // takes the freed slot
    // The slot is reused but the handle value is not, otherwise the old handle would silently
    // refer to the new blue image.
    EXPECT_NE(a, b);
    EXPECT_FALSE(r->image_exists(a));
    EXPECT_EQ(r->texture(a), nullptr);
    EXPECT_NE(r->texture(b), nullptr);
    const auto px = frame([&] {
        r->draw_image(a, 0, 20, 20);
        r->draw_image(a, 0, 20, 20);
    });
    EXPECT_TRUE(is_colour(px.at(25, 25), 0, 0, 0));
    // The lookup and both draws with the stale handle leave one log line naming it between them,
    // so a mistake repeated on every frame does not flood the log.
    EXPECT_EQ(logs.count_containing(std::to_string(a)), 1);
    // A second free has to fail without touching the slot, which now belongs to b.
    EXPECT_FALSE(r->free_image(a));
    EXPECT_TRUE(r->image_exists(b));
    EXPECT_EQ(r->image_count(), 2);  // b and the frame image
}

TEST_F(ImageTest, StripFramesOriginTintAndScale) {
    const auto file = strip_file("strip");
    ASSERT_FALSE(file.empty());
    // Splitting the 20 pixel wide strip in two gives 10 x 10 frames: frame 0 is white, frame 1 is
    // blue.
    const ImageId s = r->load_image(file, 2);
    // The file can go before the first draw because this load decodes at once; deferred decoding
    // has not been switched on.
    std::filesystem::remove(file);
    ASSERT_TRUE(r->image_exists(s));
    EXPECT_EQ(r->image_frames(s), 2);
    EXPECT_EQ(r->image_width(s), 10);
    // The origin becomes (5, 5), so a frame drawn at (20, 20) covers 15 to 25 on both axes: (16,
    // 16) is inside and (14, 14) just outside.
    r->center_origin(s);
    const auto px = frame([&] {
        r->draw_image(s, 1, 20, 20);                               // blue, centred on (20, 20)
        r->draw_image(s, 0, 60, 20, 2, 2, 0, 0x00FF00);            // white tinted green, 20 x 20
        r->draw_image(s, 2.5, 100, 20);                            // frame 2 wraps to 0
        r->draw_image(s, 0, 140, 20, 1, 1, 0, engine::kWhite, 0);  // invisible
    });
    EXPECT_TRUE(is_colour(px.at(16, 16), 0, 0, 255));
    EXPECT_TRUE(is_colour(px.at(14, 14), 0, 0, 0));
    // At scale 2 about (60, 20) the frame covers x 50 to 70 and y 10 to 30. The two samples sit
    // near opposite corners, so a wrong scale or an unscaled origin would miss one of them.
    EXPECT_TRUE(is_colour(px.at(51, 11), 0, 255, 0));
    EXPECT_TRUE(is_colour(px.at(69, 29), 0, 255, 0));
    // The index 2.5 loses its fraction and wraps over two frames, 2 mod 2 = 0, which is the white
    // frame; frame 1 would show blue.
    EXPECT_TRUE(is_colour(px.at(100, 20), 255, 255, 255));
    EXPECT_TRUE(is_colour(px.at(140, 20), 0, 0, 0));
    EXPECT_EQ(r->load_image("/nonexistent/x.png"), engine::kNoImage);
}

// A file loaded again after it was freed has its pixels kept from then on: the next load decodes
// nothing (the file is gone by then), gives a new handle and splits into frames as asked this time.
TEST_F(ImageTest, AFileLoadedAgainIsKeptAfterItIsFreed) {
    const auto file = strip_file("kept");
    ASSERT_FALSE(file.empty());
    // Two rounds are needed: the first load and free keep nothing, as the "once" file below shows,
    // and only the second leaves the pixels kept.
    for (int i = 0; i < 2; ++i) {
        const ImageId loaded = r->load_image(file, 2);
        ASSERT_TRUE(r->image_exists(loaded));
        r->free_image(loaded);
    }
    std::filesystem::remove(file);
    const ImageId again = r->load_image(file, 1);
    ASSERT_TRUE(r->image_exists(again));
    // The earlier loads asked for two frames of 10 pixels. The kept pixels are the undivided
    // picture, so asking for one frame gives the full width of 20.
    EXPECT_EQ(r->image_frames(again), 1);
    EXPECT_EQ(r->image_width(again), 20);
    const auto px = r->read_image(again);
    ASSERT_TRUE(px);
    EXPECT_TRUE(is_colour(px->at(15, 5), 0, 0, 255));
    EXPECT_TRUE(is_colour(px->at(5, 5), 255, 255, 255));
    EXPECT_EQ(r->load_image(file), engine::kNoImage);  // still loaded: a second copy needs the file

    const auto once = strip_file("once");  // loaded once: freed for good
    ASSERT_FALSE(once.empty());
    r->free_image(r->load_image(once));
    std::filesystem::remove(once);
    EXPECT_EQ(r->load_image(once), engine::kNoImage);
}

// Deferred decoding: the size comes from the header, the pixels on first use are the file's own;
// a file that is no PNG fails at load, one gone before its first use fails once at that use.
TEST_F(ImageTest, DeferredDecodingGivesTheSamePicture) {
    media_test::LogCapture logs;
    const auto file = strip_file("deferred");
    ASSERT_FALSE(file.empty());
    // Loaded before deferring is switched on, so it serves as the reference for the lazy copy of
    // the same file.
    const ImageId eager = r->load_image(file, 2);
    r->set_defer_decoding(true);
    const ImageId lazy = r->load_image(file, 2);
    ASSERT_TRUE(r->image_exists(lazy));
    EXPECT_EQ(r->image_frames(lazy), 2);
    EXPECT_EQ(r->image_width(lazy), 10);
    EXPECT_EQ(r->image_height(lazy), 10);
    // The origin is set before anything has used the pixels, so centring has to work from the
    // header's size alone.
    r->center_origin(lazy);
    const auto px = frame([&] { r->draw_image(lazy, 1, 20, 20); });
    EXPECT_TRUE(is_colour(px.at(16, 16), 0, 0, 255));
    EXPECT_TRUE(is_colour(px.at(14, 14), 0, 0, 0));
    const auto a = r->read_image(eager), b = r->read_image(lazy);
    ASSERT_TRUE(a && b);
    // Compares the whole buffers, so a single pixel decoded differently fails.
    EXPECT_EQ(a->pixels, b->pixels);

    // This load reads only the header, so the handle is valid even though its pixels can no longer
    // be fetched once the file is removed.
    const ImageId gone = r->load_image(file);
    std::filesystem::remove(file);
    ASSERT_TRUE(r->image_exists(gone));
    frame([&] {
        r->draw_image(gone, 0, 50, 50);
        r->draw_image(gone, 0, 50, 50);
    });
    EXPECT_EQ(logs.count_containing("image load failed"), 1);
    // After the failed decode a read gives an empty result instead of a blank picture.
    EXPECT_FALSE(r->read_image(gone));

    const auto junk =
        std::filesystem::temp_directory_path() / ("media_test_junk_" + std::to_string(::getpid()) + ".png");
    { std::ofstream(junk) << "not a picture, though long enough for a header"; }
    // Deferring is still on here, so the refusal has to come from looking at the header and not
    // from a later decode.
    EXPECT_EQ(r->load_image(junk), engine::kNoImage);
    std::filesystem::remove(junk);
}

TEST_F(ImageTest, RotationIsCounterClockwiseAboutTheOrigin) {
    const ImageId bar = r->image_from_pixels(solid(40, 10, {255, 0, 0, 255}));
    // The origin is the middle of the left edge. Unturned at (100, 60), the bar would cover x 100
    // to 140 and y 55 to 65.
    r->set_origin(bar, 0, 5);
    // A quarter turn moves the bar to x 95 to 105 and y 20 to 60. The other two samples are where
    // an unturned bar (120, 60) and one turned clockwise (100, 70) would show.
    const auto px = frame([&] { r->draw_image(bar, 0, 100, 60, 1, 1, 90); });
    EXPECT_TRUE(is_colour(px.at(100, 40), 255, 0, 0));  // points up
    EXPECT_TRUE(is_colour(px.at(120, 60), 0, 0, 0));
    EXPECT_TRUE(is_colour(px.at(100, 70), 0, 0, 0));
    // A negative scale mirrors about the origin and not about the image's centre, so the bar
    // covers x 60 to 100.
    const auto mirrored = frame([&] { r->draw_image(bar, 0, 100, 60, -1, 1, 0); });
    EXPECT_TRUE(is_colour(mirrored.at(80, 60), 255, 0, 0));  // to the left
    EXPECT_TRUE(is_colour(mirrored.at(120, 60), 0, 0, 0));
}

TEST_F(ImageTest, PartStretchClipAndNoBlending) {
    PixelBuffer quads = solid(20, 20, {255, 0, 0, 255});
    for (int y = 0; y < 20; ++y)
        for (int x = 10; x < 20; ++x) quads.at(x, y) = {0, 255, 0, 255};
    const ImageId q = r->image_from_pixels(quads);
    const ImageId half = r->image_from_pixels(solid(10, 10, {0, 0, 255, 128}));
    const auto px = frame([&] {
        // The source part starts at x 10 and is 10 wide and 20 high, placed at (0, 0). The window
        // is therefore green up to x 10 and still black at x 15.
        r->draw_image_part(q, 0, 10, 0, 10, 20, 0, 0);  // only the green half
        r->draw_image_stretched(q, 0, 40, 0, 80, 20);   // 4x wide: red 40..80, green 80..120
        // The clip is given as position and size, while draw_rect takes two corners: the rectangle
        // spans 120 to 200 and the clip lets 130 to 140 through.
        r->set_clip({130, 0, 10, 100});
        r->draw_rect(120, 0, 200, 100, 0xFFFFFF);  // only 130..140 shows
        // Without the reset the red rectangle, which starts at x 150, would be clipped away
        // entirely.
        r->reset_clip();
        r->draw_rect(150, 50, 200, 100, 0xFF0000);
        // With blending on, blue at alpha 128 over red would come out as roughly half of each.
        // With it off the blue is written unmixed, which is what the last sample expects.
        r->set_blending(false);
        r->draw_image(half, 0, 160, 60);  // replaces the red, keeps its alpha
        r->set_blending(true);
    });
    EXPECT_TRUE(is_colour(px.at(5, 10), 0, 255, 0));
    EXPECT_TRUE(is_colour(px.at(15, 10), 0, 0, 0));
    EXPECT_TRUE(is_colour(px.at(70, 10), 255, 0, 0));
    EXPECT_TRUE(is_colour(px.at(90, 10), 0, 255, 0));
    EXPECT_TRUE(is_colour(px.at(125, 10), 0, 0, 0));
    EXPECT_TRUE(is_colour(px.at(135, 10), 255, 255, 255));
    EXPECT_TRUE(is_colour(px.at(145, 10), 0, 0, 0));
    EXPECT_TRUE(is_colour(px.at(165, 65), 0, 0, 255));
}

TEST_F(ImageTest, OffscreenImageAndCaptureComeBackPixelForPixel) {
    const ImageId target = r->create_image(16, 8);
    // Until end_image() the drawing calls go to the target instead of the window, so no frame
    // needs to be open here.
    ASSERT_TRUE(r->begin_image(target));
    r->clear(0x102030);
    // The second corner is exclusive: the rectangle fills columns and rows 2 to 5, which is the
    // range the loop below checks.
    r->draw_rect(2, 2, 6, 6, 0xFF8000);
    r->draw_line(8, 0, 8, 8, 0x00FFFF);
    r->end_image();
    const auto img = r->read_image(target);
    ASSERT_TRUE(img);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            const Rgba p = img->at(x, y);
            if (x >= 2 && x < 6 && y >= 2 && y < 6)
                EXPECT_TRUE(is_colour(p, 255, 128, 0, 0)) << x << "," << y;
            else if (x == 8)
                EXPECT_TRUE(is_colour(p, 0, 255, 255, 0)) << x << "," << y;
            else
                EXPECT_TRUE(is_colour(p, 0x10, 0x20, 0x30, 0)) << x << "," << y;
        }

    // A frame with the image drawn in it, captured, matches the window pixel for pixel.
    const auto window = frame([&] {
        r->draw_rect(0, 0, 200, 100, 0x404040);
        r->draw_image(target, 0, 50, 30, 3, 3);
        r->draw_circle(150, 50, 20, 0xFFFF00);
    });
    const ImageId shot = r->capture_screen();
    const auto cap = r->read_image(shot);
    ASSERT_TRUE(cap);
    // The sizes are asserted first because the loop below uses one index for both buffers.
    ASSERT_EQ(cap->w, window.w);
    ASSERT_EQ(cap->h, window.h);
    int diff = 0;
    for (std::size_t i = 0; i < cap->pixels.size(); ++i) {
        const Rgba a = cap->pixels[i], b = window.pixels[i];
        // Comparisons bind tighter than ||, so each pixel adds 0 or 1. Alpha is left out; only the
        // visible colour has to match.
        diff += a.r != b.r || a.g != b.g || a.b != b.b;
    }
    EXPECT_EQ(diff, 0);
    EXPECT_FALSE(r->begin_image(r->image_from_pixels(solid(2, 2, {}))));  // a loaded image is not a target
}

TEST_F(ImageTest, BlurSpreadsAOnePixelLine) {
    PixelBuffer line = solid(21, 9, {0, 0, 0, 255});
    for (int y = 0; y < 9; ++y) line.at(10, y) = {255, 255, 255, 255};
    const ImageId src = r->image_from_pixels(line);
    // Radius 2 averages five columns, so the white line at x 10 spreads evenly over 8 to 12 at 255
    // / 5 = 51 each. Columns 7 and 13 are three away and get nothing; the tolerance of 2 covers
    // rounding.
    const ImageId h = engine::blur_horizontal(*r, src, 2);
    const auto out = r->read_image(h);
    ASSERT_TRUE(out);
    for (int x : {8, 9, 10, 11, 12}) EXPECT_NEAR(out->at(x, 4).r, 51, 2) << x;
    for (int x : {7, 13}) EXPECT_EQ(out->at(x, 4).r, 0) << x;
    // A horizontal pass must treat every row alike, including the first and last.
    EXPECT_EQ(out->at(10, 0).r, out->at(10, 8).r);
    // The blur returns a new image and leaves the source alive, so the caller still has both
    // handles to free.
    EXPECT_TRUE(r->image_exists(src));

    PixelBuffer dot = solid(9, 9, {0, 0, 0, 255});
    dot.at(4, 4) = {255, 255, 255, 255};
    // The full blur runs both ways. The diagonal neighbour (3, 3) can only light up if both
    // directions are applied, and (4, 1), three rows from the dot, lies beyond radius 1.
    const auto full = r->read_image(engine::blur(*r, r->image_from_pixels(dot), 1));
    ASSERT_TRUE(full);
    EXPECT_GT(full->at(4, 3).r, 0);
    EXPECT_GT(full->at(3, 3).r, 0);
    EXPECT_EQ(full->at(4, 1).r, 0);
    EXPECT_EQ(engine::blur(*r, engine::kNoImage, 2), engine::kNoImage);
}

TEST_F(ImageTest, GreyCopyIsCachedAndGreyBelowTheBorder) {
    PixelBuffer colours = solid(20, 20, {200, 40, 90, 255});
    colours.at(3, 3) = {10, 250, 30, 255};
    const ImageId src = r->image_from_pixels(colours);
    const ImageId grey = r->grey_copy(src);
    // Asking again returns the same handle, so grey_copy() can be called on every frame without
    // making more images.
    EXPECT_EQ(r->grey_copy(src), grey);
    const auto g = r->read_image(grey);
    ASSERT_TRUE(g);
    for (const Rgba& p : g->pixels) {
        EXPECT_EQ(p.r, p.g);
        EXPECT_EQ(p.g, p.b);
    }
    // The image covers 10 to 30 on both axes and the border is at window row 22, so row 15 keeps
    // its colour and row 26 is grey.
    const auto px = frame([&] { engine::draw_image_grey_below(*r, src, 0, 10, 10, 22); });
    EXPECT_TRUE(is_colour(px.at(15, 15), 200, 40, 90));
    const Rgba low = px.at(15, 26);
    EXPECT_EQ(low.r, low.g);
    EXPECT_EQ(low.g, low.b);
    // Black also has equal channels, so this rules out that nothing was drawn there.
    EXPECT_GT(low.r, 0);
    r->free_image(src);
    EXPECT_FALSE(r->image_exists(grey));  // freed with its source
}

// The copy turned once draws as a turned draw does, give or take the outline's pixels; a new angle
// or scale makes a new copy, and the copy goes with its image.
TEST_F(ImageTest, TurnedCopyMatchesATurnedDraw) {
    PixelBuffer card = solid(30, 40, {40, 90, 200, 255});
    for (int y = 0; y < 40; ++y) card.at(15, y) = {250, 250, 20, 255};
    const ImageId src = r->image_from_pixels(card);
    // The centre of the 30 x 40 card, so every turn and scale below stays centred on (100, 50).
    r->set_origin(src, 15, 20);
    // The frame image is included in image_count(), so one empty frame is run before the count is
    // taken as the baseline.
    frame([] {});
    const int images = r->image_count();
    // The repeated pair runs the case where the copy is already there; the others each change the
    // angle and the scale.
    for (const auto& [angle, scale] : {std::pair{7.0, 1.0}, {-5.0, 1.5}, {-5.0, 1.5}, {3.0, 0.9}}) {
        const auto want = frame([&] { r->draw_image(src, 0, 100, 50, scale, scale, angle, engine::kWhite, 0.8); });
        const auto got = frame([&] { r->draw_image_turned(src, 100, 50, scale, angle, engine::kWhite, 0.8); });
        int differ = 0, inked = 0;
        for (std::size_t i = 0; i < want.pixels.size(); ++i) {
            const Rgba a = want.pixels[i], b = got.pixels[i];
            // Both card colours contain blue and the background has none, so this counts covered
            // pixels. The smallest card, at scale 0.9, covers about 27 x 36 = 972, hence the limit
            // of 900 below.
            inked += a.b > 0;
            // The sum is compared last: a pixel counts as different when its three channel
            // differences add up to more than 30.
            differ += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 30;
        }
        EXPECT_GT(inked, 900) << angle;
        // An eighth of the covered area is the room left for the outline, about 121 pixels for the
        // smallest card.
        EXPECT_LT(differ, inked / 8) << angle << " " << scale;
        const Rgba mid = want.at(100, 50);
        EXPECT_TRUE(is_colour(got.at(100, 50), mid.r, mid.g, mid.b, 3)) << angle;
    }
    EXPECT_EQ(r->image_count(), images + 1);  // one copy kept, the last one
    r->free_image(src);
    // The baseline already included src, so losing it together with its copy ends one below.
    EXPECT_EQ(r->image_count(), images - 1);
}

// Hue, saturation and value all run from 0 to 255 here, not in degrees or percent: hue 85 is a
// third of the circle, which is green. At saturation 150 the weaker channels are 255 - 150 = 105.
TEST(ColourTest, HsvOnTheGameScale) {
    EXPECT_EQ(engine::make_colour_hsv(0, 0, 255), 0xFFFFFFu);
    EXPECT_EQ(engine::make_colour_hsv(0, 255, 255), 0xFF0000u);
    EXPECT_EQ(engine::make_colour_hsv(85, 255, 255), 0x00FF00u);
    EXPECT_EQ(engine::make_colour_hsv(0, 150, 255), engine::make_rgb(255, 105, 105));  // the hit flash
    EXPECT_EQ(engine::make_colour_hsv(0, 0, 0), 0u);
}

}  // namespace
