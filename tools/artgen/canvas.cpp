/*
 * Implements the drawing helpers on top of cairo: colour lookup, shapes, glows, fitted text, and
 * repeatable random numbers. Path helpers such as rounded_rect only add to the current path, and
 * fill_outline then paints that path and uses it up. The shape helpers leave their colour and line
 * settings in the context, so a caller must set its own before drawing on; label alone saves and
 * restores them. Colour channels are doubles from 0 to 1.
 */
#include "tools/artgen/canvas.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <utility>

namespace artgen {

namespace {

struct Named {
    std::string_view name;
    std::uint32_t rgb;
};

// One palette for the whole game: warm bone and sickly green for the undead, steel with red and blue
// cloth for the humans, a dark violet for the interface with gold trim.
constexpr std::array kPalette{
    Named{"bone", 0xEFE6CF},        Named{"bone_dark", 0xB5A888},   Named{"glow", 0x6CFF8A},
    Named{"glow_dark", 0x2E9E4F},   Named{"steel", 0xA9B4C2},       Named{"steel_dark", 0x66707E},
    Named{"red", 0xC0392B},         Named{"blue", 0x2F62B0},        Named{"skin", 0xE7B58C},
    Named{"leather", 0x8B5A2B},     Named{"wood", 0x9C6B3C},        Named{"wood_dark", 0x5E3B1E},
    Named{"stone", 0x8F8C88},       Named{"stone_dark", 0x55524F},  Named{"gold", 0xF2C14E},
    Named{"crystal", 0x4FC3F7},     Named{"green", 0x3FA34D},       Named{"purple", 0x8E44AD},
    Named{"grey", 0x8A8F96},        Named{"plate", 0x3B2F4A},       Named{"plate_dark", 0x241C2E},
    Named{"plate_light", 0x584870}, Named{"trim", 0xD9B24C},        Named{"text", 0xFFF6E0},
    Named{"night", 0x1F2740},       Named{"grass", 0x4E7A3A},       Named{"grass_dark", 0x2F4F25},
    Named{"dirt", 0x6B5038},        Named{"sky", 0x3A4A70},         Named{"fire", 0xFF7A1A},
    Named{"rarity0", 0x9AA0A6},     Named{"rarity1", 0x4CAF50},     Named{"rarity2", 0x3F8EF5},
    Named{"rarity3", 0xB455F0},     Named{"white", 0xFFFFFF},       Named{"black", 0x000000},
};

// Copies the two digits to a string because sscanf needs a terminated one. "80" gives 128 / 255,
// about 0.502. The caller has to check the length and the digits first.
double channel(std::string_view s, std::size_t at) {
    unsigned v = 0;
    std::sscanf(std::string(s.substr(at, 2)).c_str(), "%2x", &v);
    return v / 255.0;
}

}  // namespace

// Blends alpha along with the colour. t is not clamped: 0 gives this colour, 1 gives o, and a
// channel of 0.2 mixed with 1 at 0.35 gives 0.48.
Colour Colour::mix(const Colour& o, double t) const {
    return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
}

Colour colour(std::string_view name) {
    for (const auto& n : kPalette) {
        if (n.name == name) {
            // Unpacks 0xRRGGBB: "red" is 0xC0392B, so its channels are 192, 57 and 43 out of 255.
            // Palette colours are opaque.
            return {((n.rgb >> 16) & 255) / 255.0, ((n.rgb >> 8) & 255) / 255.0, (n.rgb & 255) / 255.0, 1};
        }
    }
    // An empty name passes this test, since there is no character to fail it, but the length check
    // below turns it away.
    const bool hex_digits = std::all_of(name.begin(), name.end(), [](char c) { return std::isxdigit(c); });
    if (hex_digits && (name.size() == 6 || name.size() == 8)) {
        return {channel(name, 0), channel(name, 2), channel(name, 4), name.size() == 8 ? channel(name, 6) : 1.0};
    }
    return {1, 0, 1, 1};
}

std::string hex(const Colour& c) {
    // Clamping keeps each channel within two digits, so eight digits and the terminator just fill
    // buf. A value of 0.5 becomes 127.5, rounds to 128 and prints as 80.
    auto b = [](double v) { return static_cast<unsigned>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    char buf[9];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X%02X", b(c.r), b(c.g), b(c.b), b(c.a));
    return buf;
}

// Sizes below 1 are raised to 1, so a zero or negative size still yields a surface that can be
// drawn on.
Surface make_surface(int w, int h) {
    return Surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(1, w), std::max(1, h)));
}

// The cairo context holds its own reference to the surface, so the two may be released in either
// order.
Context make_context(const Surface& s) { return Context(cairo_create(s.get())); }

void set(cairo_t* cr, const Colour& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // The radius can't exceed half the shorter side, or the corner arcs would overlap: a 100 x 20
    // box asked for 30 gets 10.
    r = std::max(0.0, std::min({r, w / 2, h / 2}));
    // Without a new sub-path, cairo would draw a line from the last point to the start of the
    // first arc.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

void circle(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_close_path(cr);
}

void fill_outline(cairo_t* cr, const Colour& fill, double line) {
    set(cr, fill);
    if (line > 0) {
        // The fill must keep the path, because the stroke needs it. Both branches end with a call
        // that clears it, so nothing leaks into the next shape.
        cairo_fill_preserve(cr);
        set(cr, kInk);
        cairo_set_line_width(cr, line);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    } else {
        cairo_fill(cr);
    }
}

void outlined_rect(cairo_t* cr, double x, double y, double w, double h, double r, const Colour& fill, double line) {
    // A stroke lies half on each side of its path, so the path is moved in by half the line. A 40
    // wide box with a line of 4 has its path from 2 to 38 and its ink from 0 to 40.
    rounded_rect(cr, x + line / 2, y + line / 2, w - line, h - line, r);
    fill_outline(cr, fill, line);
}

void outlined_circle(cairo_t* cr, double cx, double cy, double rad, const Colour& fill, double line) {
    circle(cr, cx, cy, rad - line / 2);
    fill_outline(cr, fill, line);
}

void radial_glow(cairo_t* cr, double cx, double cy, double rad, const Colour& c) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, rad);
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, c.a);
    // At 45% of the radius the alpha is down to 45%, where a straight fade would still have 55%,
    // so the glow is tighter around its centre.
    cairo_pattern_add_color_stop_rgba(p, 0.45, c.r, c.g, c.b, c.a * 0.45);
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, p);
    circle(cr, cx, cy, rad);
    cairo_fill(cr);
    // The context keeps its own reference while the pattern is its source; this gives up only the
    // one made here.
    cairo_pattern_destroy(p);
}

void gradient_rect(cairo_t* cr, double x, double y, double w, double h, const Colour& top, const Colour& bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr, p);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void label(cairo_t* cr, std::string_view text, double cx, double cy, double max_w, double max_h,
           const Colour& fill, double outline, bool bold) {
    if (text.empty()) return;
    const std::string s(text);
    cairo_save(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    // Starts at 80% of the height and shrinks by 8% a try. After 40 tries the size is about 4% of
    // the start, and text that still doesn't fit is drawn at that size. size changes only after
    // measuring, so ext matches the font size in force.
    double size = max_h * 0.8;
    cairo_text_extents_t ext;
    for (int i = 0; i < 40; ++i) {
        cairo_set_font_size(cr, size);
        cairo_text_extents(cr, s.c_str(), &ext);
        if (ext.width <= max_w && ext.height <= max_h) break;
        size *= 0.92;
    }
    // The bearings are the offset from the text origin to its ink, so taking them off centres the
    // visible letters and not the origin.
    cairo_move_to(cr, cx - ext.width / 2 - ext.x_bearing, cy - ext.height / 2 - ext.y_bearing);
    cairo_text_path(cr, s.c_str());
    if (outline > 0) {
        set(cr, kInk);
        cairo_set_line_width(cr, outline);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // The outline goes down first and the fill covers its inner half, so a thick outline
        // doesn't eat into the letters.
        cairo_stroke_preserve(cr);
    }
    set(cr, fill);
    cairo_fill(cr);
    cairo_restore(cr);
}

std::uint64_t Rng::next() {
    // A state of zero would stay zero for ever, which is why the constructor replaces a zero seed.
    // Changing a shift or the order changes everything drawn from a given seed.
    s_ ^= s_ << 13;
    s_ ^= s_ >> 7;
    s_ ^= s_ << 17;
    return s_;
}

// Keeps the top 53 bits and divides by 2^53, which a double holds exactly, giving a fraction from
// 0 up to but not including 1.
double Rng::uniform(double lo, double hi) { return lo + (hi - lo) * ((next() >> 11) * (1.0 / 9007199254740992.0)); }

std::uint64_t hash(std::string_view s) {
    std::uint64_t h = 1469598103934665603ull;
    // Reading bytes as unsigned gives the same hash whether or not plain char is signed. The
    // product wraps at 64 bits, which is well defined for unsigned numbers.
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}

}  // namespace artgen
