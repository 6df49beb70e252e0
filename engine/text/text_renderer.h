#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/gfx/renderer.h"

struct _TTF_Font;
struct SDL_Surface;

namespace engine {

// Texts become images once, when a screen builds; the caller owns every image returned.
class TextRenderer {
  public:
    // Fonts are looked up in each folder in turn (the shipped data's fonts, then the system's).
    TextRenderer(Renderer& renderer, std::vector<std::filesystem::path> font_dirs);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    static std::vector<std::filesystem::path> default_font_dirs(const std::filesystem::path& data_dir);

    // One image of the text; with max_width > 0 it wraps on spaces at that width, each line
    // centred. Newlines break.
    ImageId render_text(int size, std::string_view text, int style, int max_width = 0);
    // The text at the largest size up to `size` that fits the box, wrapping at box_w when given
    // and never inside a word; never larger than the box (scaled down at the smallest size if it
    // must be). Wrapped lines are centred.
    ImageId render_text_fit(int size, std::string_view text, int style, int box_w = 0, int box_h = 0);
    // Size in pixels of a one-line rendering.
    std::pair<int, int> measure(int size, std::string_view text, int style);
    // Code points of the text that the style's font has no glyph for.
    std::vector<char32_t> missing_glyphs(int style, std::string_view text);
    bool fonts_ok();

  private:
    _TTF_Font* font(const char* file, int size, int outline);
    SDL_Surface* render_surface(int size, std::string_view text, int style, int wrap);
    // The image of a finished surface (freed here), with what it was made of.
    ImageId adopt_text(SDL_Surface* s, double size, int style, int asked);
    // Width in pixels of the text's widest word (words end at spaces and newlines).
    int widest_word(int size, std::string_view text, int style);
    std::vector<std::filesystem::path> dirs_;
    Renderer& renderer_;
    std::map<std::tuple<std::string, int, int>, _TTF_Font*> fonts_;
    bool ttf_ok_ = false;
};

// Decodes UTF-8; malformed bytes become U+FFFD.
std::u32string decode_utf8(std::string_view text);

}  // namespace engine
