/*
 * Converts between the colour forms used for drawing: hue, saturation and value into a packed
 * 0xRRGGBB number, and a packed number with a separate alpha into four bytes. Input out of range
 * is wrapped or clamped and non-finite input replaced, so the results always fit their bytes.
 */
#include "engine/gfx/color.h"

#include <algorithm>
#include <cmath>

namespace engine {

std::uint32_t make_colour_hsv(double hue, double saturation, double value) {
    auto unit = [](double v) { return std::isfinite(v) ? std::clamp(v / 255.0, 0.0, 1.0) : 0.0; };
    // Hue is a circle of 255 steps: 255 gives 0 and -51 gives 204.
    double h = std::isfinite(hue) ? std::fmod(hue, 255.0) : 0.0;
    if (h < 0) h += 255.0;
    const double s = unit(saturation);
    const double v = unit(value);
    const double sector = h / 255.0 * 6.0;
    // A tiny negative hue can round up to exactly 255 above, giving sector 6; the modulo brings it
    // back to 0. Hue 127.5 at full saturation and value gives sector 3 with f 0, hence 0x00FFFF.
    const int i = static_cast<int>(sector) % 6;
    const double f = sector - std::floor(sector);
    const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    double r = v, g = t, b = p;
    switch (i) {
        case 0:
            r = v, g = t, b = p;
            break;
        case 1:
            r = q, g = v, b = p;
            break;
        case 2:
            r = p, g = v, b = t;
            break;
        case 3:
            r = p, g = q, b = v;
            break;
        case 4:
            r = t, g = p, b = v;
            break;
        default:
            r = v, g = p, b = q;
            break;
    }
    auto byte = [](double u) { return static_cast<int>(std::lround(u * 255.0)); };
    return make_rgb(byte(r), byte(g), byte(b));
}

Rgba to_rgba(std::uint32_t rgb, double alpha) {
    // A non-finite alpha counts as opaque; 0.5 becomes 128.
    const double a = std::isfinite(alpha) ? std::clamp(alpha, 0.0, 1.0) : 1.0;
    return {static_cast<std::uint8_t>(colour_red(rgb)), static_cast<std::uint8_t>(colour_green(rgb)),
            static_cast<std::uint8_t>(colour_blue(rgb)), static_cast<std::uint8_t>(std::lround(a * 255.0))};
}

}  // namespace engine
