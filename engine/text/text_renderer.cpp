/*
 * Turns strings into images: SDL_ttf lays a text out on a surface, and the renderer makes from it
 * the image whose id the caller gets. Both render methods go through render_surface, which takes
 * fonts from a cache, and finish in adopt_text, which frees the surface. Fitting a box repeats the
 * layout at several sizes and keeps one surface. When no font can be opened, the render methods
 * still return a 1 by 1 image and measuring gives zeros.
 */
#include "engine/text/text_renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/log.h"
#include "engine/text/text_styles.h"

namespace engine {
namespace {

constexpr int kMinSize = 6;
constexpr int kMaxSize = 400;
constexpr std::size_t kMaxFonts = 64;

SDL_Color sdl_colour(std::uint32_t rgb) {
    return {static_cast<Uint8>(colour_red(rgb)), static_cast<Uint8>(colour_green(rgb)),
            static_cast<Uint8>(colour_blue(rgb)), 255};
}

// A transparent image the height of a line, for an empty text.
SDL_Surface* blank_surface(int w, int h) {
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormat(0, std::max(w, 1), std::max(h, 1), 32, SDL_PIXELFORMAT_RGBA32);
    if (s) SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 0, 0));
    return s;
}

// Shrinks a surface to fit the box, keeping its aspect.
SDL_Surface* scaled_to_fit(SDL_Surface* s, int box_w, int box_h) {
    // k starts at 1, so a picture is shrunk but not enlarged, and a box side of 0 or less sets no
    // limit. A 300 by 40 surface in a 150 by 30 box gives min(1, 0.5, 0.75) = 0.5, so 150 by 20.
    double k = 1;
    if (box_w > 0) k = std::min(k, static_cast<double>(box_w) / s->w);
    if (box_h > 0) k = std::min(k, static_cast<double>(box_h) / s->h);
    const int w = std::max(1, static_cast<int>(std::floor(s->w * k)));
    const int h = std::max(1, static_cast<int>(std::floor(s->h * k)));
    SDL_Surface* out = blank_surface(w, h);
    // The function takes over s: it hands back a new surface with s freed, or s itself when no new
    // one could be made. The caller frees just the result.
    if (!out) return s;
    // The copy must replace the target's pixels, alpha included. Blending onto transparent black
    // would darken half-transparent letter edges.
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
    SDL_BlitScaled(s, nullptr, out, nullptr);
    SDL_FreeSurface(s);
    return out;
}

// The box of the pixels that are not transparent; the whole surface when it cannot be read.
RectD ink_box(SDL_Surface* s) {
    if (!s || SDL_LockSurface(s) != 0) return {0, 0, s ? double(s->w) : 0, s ? double(s->h) : 0};
    // The first pixel counted sets all four sides, as left and top start past the far edge and
    // right and bottom at -1. An r still below 0 afterwards means that no pixel counted.
    int l = s->w, t = s->h, r = -1, b = -1;
    const SDL_PixelFormat* f = s->format;
    // Rendered text is 32-bit with an 8-bit alpha: its alpha is read straight from the pixel, as
    // SDL_GetRGBA would give it, without a library call per pixel.
    const bool direct = f->BytesPerPixel == 4 && f->Amask != 0 && f->Aloss == 0 && !f->palette;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = static_cast<const Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
        for (int x = 0; x < s->w; ++x) {
            Uint32 px = 0;
            Uint8 ca = 0;
            if (direct) {
                std::memcpy(&px, row + static_cast<std::ptrdiff_t>(x) * 4, 4);
                ca = static_cast<Uint8>((px & f->Amask) >> f->Ashift);
            } else {
                std::memcpy(&px, row + static_cast<std::ptrdiff_t>(x) * f->BytesPerPixel,
                            std::min<std::size_t>(sizeof px, f->BytesPerPixel));
                Uint8 cr = 0, cg = 0, cb = 0;
                SDL_GetRGBA(px, f, &cr, &cg, &cb, &ca);
            }
            // Pixels with an alpha under 64 of 255 do not count, so faint smoothing around a
            // letter does not widen the box.
            if (ca < 64) continue;
            l = std::min(l, x);
            r = std::max(r, x);
            t = std::min(t, y);
            b = std::max(b, y);
        }
    }
    SDL_UnlockSurface(s);
    if (r < 0) return {0, 0, 0, 0};
    return {double(l), double(t), double(r - l + 1), double(b - t + 1)};
}

}  // namespace

std::u32string decode_utf8(std::string_view t) {
    std::u32string out;
    for (std::size_t i = 0; i < t.size();) {
        const auto c = static_cast<unsigned char>(t[i]);
        // The lead byte gives the length and the first bits, and each following byte adds six
        // more. E2 82 AC has length 3 and goes from 2 to 0x82 to 0x20AC.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        char32_t cp = len == 1 ? c : len == 2 ? c & 0x1F : len == 3 ? c & 0x0F : c & 0x07;
        bool ok = len > 0 && i + len <= t.size();
        for (int k = 1; ok && k < len; ++k) {
            const auto cc = static_cast<unsigned char>(t[i + k]);
            ok = (cc & 0xC0) == 0x80;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // After a bad or cut-off sequence just one byte is skipped, so a valid character right
        // behind it is still decoded.
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

TextRenderer::TextRenderer(Renderer& renderer, std::vector<std::filesystem::path> font_dirs)
    : dirs_(std::move(font_dirs)), renderer_(renderer) {
    ttf_ok_ = TTF_Init() == 0;
    if (!ttf_ok_) log_error(std::string("font system failed: ") + TTF_GetError());
}

TextRenderer::~TextRenderer() {
    // Fonts have to be closed while the library is still running, so before TTF_Quit.
    for (auto& [key, f] : fonts_) TTF_CloseFont(f);
    if (ttf_ok_) TTF_Quit();
}

std::vector<std::filesystem::path> TextRenderer::default_font_dirs(const std::filesystem::path& data_dir) {
    std::vector<std::filesystem::path> dirs;
    if (!data_dir.empty()) dirs.push_back(data_dir / "fonts");
    dirs.emplace_back("/usr/share/fonts/truetype/dejavu");
    return dirs;
}

// Opened fonts are cached by file, size and outline; the outline is part of the key because it is
// set on the open font itself. The cache owns the pointer, so callers must not close it. A failure
// is not cached: the next call searches the folders again.
TTF_Font* TextRenderer::font(const char* file, int size, int outline) {
    if (!ttf_ok_) return nullptr;
    const auto key = std::make_tuple(std::string(file), size, outline);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    // A full cache closes every font, so a pointer fetched earlier may be dead after the next
    // call. render_surface is finished with the letter font before it asks for the edge font, and
    // that order must stay.
    if (fonts_.size() >= kMaxFonts) {
        for (auto& [k, f] : fonts_) TTF_CloseFont(f);
        fonts_.clear();
    }
    for (const auto& dir : dirs_) {
        const auto path = dir / file;
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) continue;
        if (TTF_Font* f = TTF_OpenFont(path.string().c_str(), size)) {
            TTF_SetFontOutline(f, outline);
            fonts_.emplace(key, f);
            return f;
        }
    }
    log_once(LogLevel::error, std::string("font not found: ") + file);
    return nullptr;
}

// Styles 0 and 2 name the regular and the bold face, the two files the style table uses, so
// opening both covers all styles.
bool TextRenderer::fonts_ok() {
    return font(text_style(0).font_file, 16, 0) && font(text_style(2).font_file, 16, 0);
}

SDL_Surface* TextRenderer::render_surface(int size, std::string_view text, int style_number, int wrap) {
    if (!is_text_style(style_number))
        log_once(LogLevel::warning, "unknown text style " + std::to_string(style_number));
    const TextStyle& st = text_style(style_number);
    size = std::clamp(size, 1, kMaxSize);
    TTF_Font* f = font(st.font_file, size, 0);
    if (!f) return nullptr;
    // Set on every call because the cached font is shared: styles 0 and 22 use the same file, and
    // an underline left on by one would show in the other.
    TTF_SetFontStyle(f, st.underline ? TTF_STYLE_UNDERLINE : TTF_STYLE_NORMAL);
    const std::string s(text);
    const int line_h = TTF_FontLineSkip(f) + 2 * st.outline;
    if (s.empty()) return blank_surface(1, line_h);
    auto render = [&](TTF_Font* font, std::uint32_t colour, Uint32 wrap_at, int align) {
        TTF_SetFontWrappedAlign(font, align);
        return TTF_RenderUTF8_Blended_Wrapped(font, s.c_str(), sdl_colour(colour), wrap_at);
    };
    // The edge takes room on both sides, so it comes off the wrap width first: 200 with an outline
    // of 2 wraps the letters at 196. A width of 0 breaks at newlines only.
    Uint32 wrap_px = wrap > 0 ? static_cast<Uint32>(std::max(1, wrap - 2 * st.outline)) : 0;
    SDL_Surface* fg = render(f, st.colour, wrap_px, TTF_WRAPPED_ALIGN_LEFT);
    if (!fg) return blank_surface(1, line_h);
    // Text images are drawn by their centre, so each line is centred under the one above. Centred
    // lines fill the whole wrap width; wrapping again at the widest line keeps the same breaks and
    // the image as narrow as its text.
    int align = TTF_WRAPPED_ALIGN_LEFT;
    if (fg->h > TTF_FontHeight(f)) {
        align = TTF_WRAPPED_ALIGN_CENTER;
        wrap_px = static_cast<Uint32>(fg->w);
        if (SDL_Surface* centred = render(f, st.colour, wrap_px, align)) {
            SDL_FreeSurface(fg);
            fg = centred;
        }
    }
    if (st.outline <= 0) return fg;
    TTF_Font* of = font(st.font_file, size, st.outline);
    if (!of) return fg;
    TTF_SetFontStyle(of, st.underline ? TTF_STYLE_UNDERLINE : TTF_STYLE_NORMAL);
    // the edge font's lines are 2 * outline wider: wrapped at the same width it would break elsewhere
    const Uint32 edge_wrap_px = wrap_px > 0 ? wrap_px + static_cast<Uint32>(2 * st.outline) : 0;
    SDL_Surface* bg = render(of, st.outline_colour, edge_wrap_px, align);
    if (!bg) return fg;
    // The edge picture reaches outline pixels further on each side, so the letters move that far
    // right and down to sit in its middle.
    SDL_Rect at{st.outline, st.outline, fg->w, fg->h};
    SDL_SetSurfaceBlendMode(fg, SDL_BLENDMODE_BLEND);
    SDL_BlitSurface(fg, nullptr, bg, &at);
    SDL_FreeSurface(fg);
    return bg;
}

// Takes over s, and frees it last because the ink box is read from its pixels. size is what the
// text was really laid out at, fractional after shrinking, while asked keeps the requested size.
ImageId TextRenderer::adopt_text(SDL_Surface* s, double size, int style, int asked) {
    const ImageId id = renderer_.image_from_surface(s);
    const TextStyle& st = text_style(style);
    renderer_.set_text_info(id, TextInfo{size, st.outline, st.outline_colour, ink_box(s), asked, style});
    SDL_FreeSurface(s);
    return id;
}

ImageId TextRenderer::render_text(int size, std::string_view text, int style, int max_width) {
    SDL_Surface* s = render_surface(size, text, style, max_width);
    if (!s) return renderer_.create_image(1, 1);
    return adopt_text(s, std::clamp(size, 1, kMaxSize), style, size);
}

int TextRenderer::widest_word(int size, std::string_view text, int style) {
    int widest = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find_first_of(" \n", start), text.size());
        if (end > start) widest = std::max(widest, measure(size, text.substr(start, end - start), style).first);
        start = end + 1;
    }
    return widest;
}

ImageId TextRenderer::render_text_fit(int size, std::string_view text, int style, int box_w, int box_h) {
    if (box_w <= 0 && box_h <= 0) return render_text(size, text, style);
    // Wrapping splits a word that is wider than the line; a size only fits when every word stays whole.
    auto fits = [&](SDL_Surface* s, int at) {
        return s && (box_w <= 0 || (s->w <= box_w && widest_word(at, text, style) <= box_w)) &&
               (box_h <= 0 || s->h <= box_h);
    };
    // The largest size that fits; sizes fit monotonically closely enough for a halving search.
    int lo = kMinSize, hi = std::max(size, kMinSize);
    SDL_Surface* best = nullptr;
    double best_size = hi;
    if (SDL_Surface* s = render_surface(hi, text, style, box_w); fits(s, hi)) {
        best = s;
    } else {
        if (s) SDL_FreeSurface(s);
        --hi;
        while (lo <= hi) {
            // With 40 asked for and 25 the largest fit, the search tries 22, 31, 26, 24 and 25.
            // Each fit raises lo and replaces best, so the older surface is freed first.
            const int mid = (lo + hi) / 2;
            SDL_Surface* m = render_surface(mid, text, style, box_w);
            if (fits(m, mid)) {
                if (best) SDL_FreeSurface(best);
                best = m;
                best_size = mid;
                lo = mid + 1;
            } else {
                if (m) SDL_FreeSurface(m);
                hi = mid - 1;
            }
        }
    }
    if (!best) {
        // Even the smallest size is too big: lay it out with whole words, then shrink the picture.
        const int wrap = box_w > 0 ? std::max(box_w, widest_word(kMinSize, text, style)) : 0;
        SDL_Surface* s = render_surface(kMinSize, text, style, wrap);
        if (!s) return renderer_.create_image(1, 1);
        const int full_h = s->h;
        best = scaled_to_fit(s, box_w, box_h);
        // The reported size shrinks with the picture: a height of 40 at size 6 brought down to 20
        // counts as size 3.
        best_size = full_h > 0 ? kMinSize * static_cast<double>(best->h) / full_h : kMinSize;
    }
    return adopt_text(best, best_size, style, size);
}

// Measures with the font that has no outline and adds the edge by hand on both sides. Nothing
// wraps here, and a failure gives zeros.
std::pair<int, int> TextRenderer::measure(int size, std::string_view text, int style) {
    const TextStyle& st = text_style(style);
    TTF_Font* f = font(st.font_file, std::clamp(size, 1, kMaxSize), 0);
    if (!f) return {0, 0};
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, std::string(text).c_str(), &w, &h) != 0) return {0, 0};
    return {w + 2 * st.outline, h + 2 * st.outline};
}

std::vector<char32_t> TextRenderer::missing_glyphs(int style, std::string_view text) {
    std::vector<char32_t> missing;
    TTF_Font* f = font(text_style(style).font_file, 16, 0);
    for (char32_t cp : decode_utf8(text)) {
        if (cp == U'\n' || cp == U'\r') continue;
        // With no font, each character is reported as missing. One that occurs twice is listed
        // twice.
        if (!f || !TTF_GlyphIsProvided32(f, cp)) missing.push_back(cp);
    }
    return missing;
}

}  // namespace engine
