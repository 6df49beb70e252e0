#include "engine/text/text_styles.h"

#include <array>

namespace engine {
namespace {

constexpr const char* kRegular = "DejaVuSans.ttf";
constexpr const char* kBold = "DejaVuSans-Bold.ttf";

// 0 plain body text; 2 bold labels of buttons and dialogs; 4 bold with a thin dark edge (card
// captions); 5 plain with a thin edge; 6 bold with a strong black edge, readable over the battle
// (counters, timers, damage numbers); 22 plain underlined, for links.
constexpr std::array<TextStyle, 6> kStyles{{
    {0, kRegular, 0xFFFFFF, 0, 0x000000, false},
    {2, kBold, 0xFFFFFF, 0, 0x000000, false},
    {4, kBold, 0xFFFFFF, 1, 0x202020, false},
    {5, kRegular, 0xFFFFFF, 1, 0x000000, false},
    {6, kBold, 0xFFFFFF, 2, 0x000000, false},
    {22, kRegular, 0xFFFFFF, 0, 0x000000, true},
}};

}  // namespace

const TextStyle& text_style(int number) {
    for (const TextStyle& s : kStyles)
        if (s.number == number) return s;
    return kStyles[0];
}

bool is_text_style(int number) {
    for (const TextStyle& s : kStyles)
        if (s.number == number) return true;
    return false;
}

}  // namespace engine
