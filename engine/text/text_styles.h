#pragma once

#include <cstdint>

namespace engine {

// A text style: which face, its colour, and an outline around the letters. Styles are white or
// near-white by default so that callers can tint them (black labels, red damage numbers).
struct TextStyle {
    int number = 0;
    const char* font_file = "DejaVuSans.ttf";
    std::uint32_t colour = 0xFFFFFF;
    int outline = 0;  // pixels
    std::uint32_t outline_colour = 0x000000;
    bool underline = false;
};

// The one table of styles: 0, 2, 4, 5, 6 and 22. An unknown number gets style 0.
const TextStyle& text_style(int number);
bool is_text_style(int number);

}  // namespace engine
