/*
 * Blurs images on the CPU and draws a picture split into a coloured and a grey part. The blur
 * reads the pixels back, runs box_pass over rows and then columns, and uploads the result as a new
 * image with the source's origin. The split draws the image twice under two clips that meet at the
 * border, then puts the caller's clip back.
 */
#include "engine/gfx/effects.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {

// One box pass along a row or column, with edge pixels repeated.
void box_pass(std::vector<Rgba>& px, int count, int stride, std::size_t start, int radius,
              std::vector<Rgba>& line) {
    // The row is copied first because the results overwrite px while later windows still need the
    // old values.
    line.resize(count);
    for (int i = 0; i < count; ++i) line[i] = px[start + static_cast<std::size_t>(i) * stride];
    const int n = 2 * radius + 1;
    long sum[4] = {0, 0, 0, 0};
    auto add = [&](int i, int sign) {
        const Rgba& p = line[std::clamp(i, 0, count - 1)];
        sum[0] += sign * p.r;
        sum[1] += sign * p.g;
        sum[2] += sign * p.b;
        sum[3] += sign * p.a;
    };
    // The sum starts as the window around pixel 0 and then slides, so the cost per pixel does not
    // depend on the radius. With radius 1, the values 0, 30, 60 give sums 30, 90, 150 and results
    // 10, 30, 50.
    for (int i = -radius; i <= radius; ++i) add(i, 1);
    for (int i = 0; i < count; ++i) {
        Rgba& out = px[start + static_cast<std::size_t>(i) * stride];
        out = {static_cast<std::uint8_t>(sum[0] / n), static_cast<std::uint8_t>(sum[1] / n),
               static_cast<std::uint8_t>(sum[2] / n), static_cast<std::uint8_t>(sum[3] / n)};
        add(i + radius + 1, 1);
        add(i - radius, -1);
    }
}

int to_radius(double r) {
    // 0.4 gives 0, which skips the pass, 2.5 gives 3 and 9000 gives 512.
    return std::isfinite(r) && r > 0 ? static_cast<int>(std::min(std::lround(r), 512L)) : 0;
}

ImageId blurred(Renderer& r, ImageId source, int rx, int ry) {
    auto px = r.read_image(source);
    if (!px) return kNoImage;
    blur_pixels(*px, rx, ry);
    ImageId out = r.image_from_pixels(*px);
    const PointD o = r.origin(source);
    r.set_origin(out, o.x, o.y);
    return out;
}

}  // namespace

void blur_pixels(PixelBuffer& px, int radius_x, int radius_y) {
    std::vector<Rgba> line;
    if (radius_x > 0)
        for (int y = 0; y < px.h; ++y)
            box_pass(px.pixels, px.w, 1, static_cast<std::size_t>(y) * px.w, radius_x, line);
    if (radius_y > 0)
        for (int x = 0; x < px.w; ++x)
            box_pass(px.pixels, px.h, px.w, static_cast<std::size_t>(x), radius_y, line);
}

ImageId blur_horizontal(Renderer& r, ImageId source, double radius) {
    return blurred(r, source, to_radius(radius), 0);
}

ImageId blur(Renderer& r, ImageId source, double radius) {
    return blurred(r, source, to_radius(radius), to_radius(radius));
}

void draw_image_grey_below(Renderer& r, ImageId id, double frame, double x, double y, double border,
                           double xscale, double yscale, std::uint32_t rgb, double alpha) {
    if (!r.image_exists(id)) {
        r.draw_image(id, frame, x, y);  // logs the stale handle once
        return;
    }
    const ImageId grey = r.grey_copy(id);
    const std::optional<RectD> outer = r.clip();
    // Finite, since set_clip rounds the edges to int.
    constexpr double kFar = 1e7;
    auto clipped = [&](double top, double bottom) {
        RectD c{-kFar, top, 2 * kFar, bottom - top};
        // set_clip replaces the current clip, so the outer one is intersected by hand: an outer y
        // range of 0 to 100 with border 40 gives 0 to 40, then 40 to 100.
        if (outer) {
            const double l = std::max(c.x, outer->x), t = std::max(c.y, outer->y);
            const double rr = std::min(c.x + c.w, outer->x + outer->w),
                         b = std::min(c.y + c.h, outer->y + outer->h);
            c = {l, t, std::max(0.0, rr - l), std::max(0.0, b - t)};
        }
        r.set_clip(c);
    };
    clipped(-kFar, border);
    r.draw_image(id, frame, x, y, xscale, yscale, 0, rgb, alpha);
    clipped(border, kFar);
    r.draw_image(grey, frame, x, y, xscale, yscale, 0, rgb, alpha);
    if (outer)
        r.set_clip(*outer);
    else
        r.reset_clip();
}

}  // namespace engine
