// Small cairo helpers shared by every recipe: the palette, owned surfaces, outlined shapes, labels.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace artgen {

struct Colour {
    double r = 1, g = 1, b = 1, a = 1;
    Colour mix(const Colour& o, double t) const;
    Colour darker(double f = 0.6) const { return {r * f, g * f, b * f, a}; }
    Colour lighter(double t = 0.35) const { return mix({1, 1, 1, a}, t); }
    Colour with_alpha(double na) const { return {r, g, b, na}; }
};

// Palette name ("bone", "steel", "red", ...) or hex "RRGGBB"/"RRGGBBAA"; unknown names give magenta
// so a typo in the manifest is visible at once.
Colour colour(std::string_view name);
std::string hex(const Colour& c);  // "RRGGBBAA"

inline const Colour kInk{0.12, 0.10, 0.14, 1};

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using Context = std::unique_ptr<cairo_t, ContextDeleter>;

Surface make_surface(int w, int h);
Context make_context(const Surface& s);

void set(cairo_t* cr, const Colour& c);
void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r);
void circle(cairo_t* cr, double cx, double cy, double r);
// Fills the current path and strokes it with the ink outline.
void fill_outline(cairo_t* cr, const Colour& fill, double line);
void outlined_rect(cairo_t* cr, double x, double y, double w, double h, double r, const Colour& fill, double line);
void outlined_circle(cairo_t* cr, double cx, double cy, double rad, const Colour& fill, double line);
void radial_glow(cairo_t* cr, double cx, double cy, double rad, const Colour& c);
// Vertical gradient fill of a rectangle.
void gradient_rect(cairo_t* cr, double x, double y, double w, double h, const Colour& top, const Colour& bottom);

// Text centred on (cx, cy), shrunk to fit max_w x max_h; dark outline when outline > 0.
void label(cairo_t* cr, std::string_view text, double cx, double cy, double max_w, double max_h,
           const Colour& fill, double outline = 0, bool bold = true);

// Deterministic pseudo-random numbers for scenery and noise.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : s_(seed ? seed : 0x9E3779B97F4A7C15ull) {}
    std::uint64_t next();
    double uniform(double lo = 0, double hi = 1);
private:
    std::uint64_t s_;
};
std::uint64_t hash(std::string_view s);

}  // namespace artgen
