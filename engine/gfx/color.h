#pragma once

#include <cstdint>

namespace engine {

// Colours of the game are 0xRRGGBB; alpha travels separately as 0..1.
inline constexpr std::uint32_t kWhite = 0xFFFFFF;
inline constexpr std::uint32_t kBlack = 0x000000;

struct Rgba {
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;
    std::uint8_t a = 255;
    bool operator==(const Rgba&) const = default;
};

constexpr std::uint32_t make_rgb(int r, int g, int b) {
    auto c = [](int v) { return static_cast<std::uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
    return (c(r) << 16) | (c(g) << 8) | c(b);
}
constexpr int colour_red(std::uint32_t c) {
    return static_cast<int>((c >> 16) & 0xFF);
}
constexpr int colour_green(std::uint32_t c) {
    return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int colour_blue(std::uint32_t c) {
    return static_cast<int>(c & 0xFF);
}

// Hue, saturation and value each on 0..255, as the game's tint formulas are written.
std::uint32_t make_colour_hsv(double hue, double saturation, double value);

Rgba to_rgba(std::uint32_t rgb, double alpha);

}  // namespace engine
