/*
 * Times whole frames in a headless renderer, from begin_frame to present, with one small generated
 * image drawn 2000 times. The argument picks turned quads (1) or upright ones (0), so the two
 * results show what rotation costs; the tint and the 0.9 alpha stay on in both.
 */
#include <benchmark/benchmark.h>

#include "engine/gfx/color.h"
#include "engine/gfx/renderer.h"

namespace {

// One headless frame of 2000 textured 64 x 64 quads, each rotated and tinted, at the reference size.
void BM_HeadlessFrame2000Quads(benchmark::State& state) {
    auto r = engine::Renderer::create_headless(1024, 575);
    if (!r) {
        state.SkipWithError("no headless renderer");
        return;
    }
    r->set_camera(0, 0, 1024, 575);
    r->set_port(1024, 575);
    engine::PixelBuffer px;
    px.w = px.h = 64;
    px.pixels.resize(64 * 64);
    // Colour ramps stay within a byte, as 63 * 4 = 252. Diagonal stripes are fully transparent:
    // (3, 13) sums to 16 and gets alpha 0.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            px.at(x, y) = {static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 4), 200,
                           static_cast<std::uint8_t>((x + y) % 16 == 0 ? 0 : 255)};
    const engine::ImageId img = r->image_from_pixels(px);
    r->center_origin(img);
    const bool rotated = state.range(0) != 0;
    int tick = 0;
    for (auto _ : state) {
        r->begin_frame();
        for (int i = 0; i < 2000; ++i) {
            const double x = (i * 37) % 1024, y = (i * 53) % 575;
            // Adding tick turns each quad one degree further per frame, so angles differ between
            // frames.
            const double angle = rotated ? (i * 7 + tick) % 360 : 0;
            r->draw_image(img, 0, x, y, 1, 1, angle, engine::make_colour_hsv(i % 255, 120, 255), 0.9);
        }
        r->begin_overlay();
        r->end_frame();
        r->present();
        ++tick;
    }
    state.SetLabel(rotated ? "rotated + tinted" : "unrotated + tinted");
}
BENCHMARK(BM_HeadlessFrame2000Quads)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
