/*
 * Draws small named icons with cairo. A lookup by name finds a drawing function in a table that is
 * built once, and the public entry point moves and scales the context so that each icon can be
 * written in coordinates around (0, 0) in a box one unit wide. The icons build paths with a few
 * shared helpers and then fill or stroke them, later parts painting over earlier ones. Cairo's y
 * axis points down, so negative y is the upper half of an icon.
 */
#include "tools/artgen/symbols.h"

#include <cmath>
#include <functional>
#include <map>
#include <string>

namespace artgen {

namespace {

using Fn = std::function<void(cairo_t*, double)>;  // draws in a unit box [-0.5, 0.5]^2 scaled by size

// Adds a closed polygon to the current path without painting it. The first point is a move, not a
// line, so the polygon does not get joined to a shape already in the path, and several shapes can
// be painted together by one later call.
void poly(cairo_t* cr, std::initializer_list<std::pair<double, double>> pts) {
    bool first = true;
    for (auto [x, y] : pts) {
        if (first) cairo_move_to(cr, x, y); else cairo_line_to(cr, x, y);
        first = false;
    }
    cairo_close_path(cr);
}

// Paints the path built so far in one colour with the common outline width. The size argument is
// not read, so passing another size changes nothing here; the scale comes from the context.
// Callers start their next shape right after this call and so rely on the old path being gone.
void shape(cairo_t* cr, double, const Colour& c) { fill_outline(cr, c, 0.06); }

// Builds a closed path of 2n corners that alternate between radius ro (even i) and ri (odd i),
// starting straight up. With n = 5 the corners are 36 degrees apart and the first is at (0, -ro).
// Nothing is painted, so the caller must fill it.
void star(cairo_t* cr, double ro, double ri, int n) {
    for (int i = 0; i < 2 * n; ++i) {
        const double a = -M_PI / 2 + i * M_PI / n;
        const double r = i % 2 ? ri : ro;
        if (i == 0) cairo_move_to(cr, r * std::cos(a), r * std::sin(a));
        else cairo_line_to(cr, r * std::cos(a), r * std::sin(a));
    }
    cairo_close_path(cr);
}

// Draws an arrow that points right at angle 0. Since y points down, a positive angle turns it
// clockwise on screen: M_PI / 2 points down and -M_PI / 2 points up. The rotation is undone before
// returning, so callers can go on drawing in upright coordinates.
void arrow(cairo_t* cr, double s, double angle) {
    cairo_save(cr);
    cairo_rotate(cr, angle);
    poly(cr, {{-0.38, -0.12}, {0.05, -0.12}, {0.05, -0.32}, {0.4, 0}, {0.05, 0.32}, {0.05, 0.12}, {-0.38, 0.12}});
    shape(cr, s, colour("text"));
    cairo_restore(cr);
}

// Head and jaw go into one path and are painted together; the eyes must follow, or the bone fill
// would cover them.
void skull(cairo_t* cr, double s) {
    circle(cr, 0, -0.08, 0.32);
    rounded_rect(cr, -0.18, 0.1, 0.36, 0.26, 0.06);
    shape(cr, s, colour("bone"));
    set(cr, colour("glow"));
    circle(cr, -0.12, -0.06, 0.08);
    circle(cr, 0.12, -0.06, 0.08);
    cairo_fill(cr);
}

// The map is a function-local static, so it is built on the first call and the returned reference
// stays valid afterwards. std::less<> lets find() take a string_view without making a std::string.
const std::map<std::string, Fn, std::less<>>& table() {
    static const std::map<std::string, Fn, std::less<>> t{
        {"close", [](cairo_t* cr, double s) {
             cairo_save(cr);
             // The polygon below is an upright plus; an eighth of a turn makes it a cross.
             cairo_rotate(cr, M_PI / 4);
             poly(cr, {{-0.09, -0.38}, {0.09, -0.38}, {0.09, -0.09}, {0.38, -0.09}, {0.38, 0.09}, {0.09, 0.09},
                       {0.09, 0.38}, {-0.09, 0.38}, {-0.09, 0.09}, {-0.38, 0.09}, {-0.38, -0.09}, {-0.09, -0.09}});
             shape(cr, s, colour("text"));
             cairo_restore(cr);
         }},
        {"plus", [](cairo_t* cr, double s) {
             poly(cr, {{-0.1, -0.36}, {0.1, -0.36}, {0.1, -0.1}, {0.36, -0.1}, {0.36, 0.1}, {0.1, 0.1}, {0.1, 0.36},
                       {-0.1, 0.36}, {-0.1, 0.1}, {-0.36, 0.1}, {-0.36, -0.1}, {-0.1, -0.1}});
             shape(cr, s, colour("text"));
         }},
        {"heal", [](cairo_t* cr, double s) {
             radial_glow(cr, 0, 0, 0.5, colour("glow").with_alpha(0.8));
             poly(cr, {{-0.1, -0.34}, {0.1, -0.34}, {0.1, -0.1}, {0.34, -0.1}, {0.34, 0.1}, {0.1, 0.1}, {0.1, 0.34},
                       {-0.1, 0.34}, {-0.1, 0.1}, {-0.34, 0.1}, {-0.34, -0.1}, {-0.1, -0.1}});
             shape(cr, s, colour("green").lighter(0.3));
         }},
        {"back", [](cairo_t* cr, double s) { arrow(cr, s, M_PI); }},
        {"forward", [](cairo_t* cr, double s) { arrow(cr, s, 0); }},
        {"up", [](cairo_t* cr, double s) { arrow(cr, s, -M_PI / 2); }},
        {"download", [](cairo_t* cr, double s) {
             arrow(cr, s, M_PI / 2);
             // The turned arrow's tip reaches y = 0.4 and this bar starts at 0.36, so the bar is
             // drawn second and covers the tip.
             rounded_rect(cr, -0.4, 0.36, 0.8, 0.1, 0.03);
             shape(cr, s, colour("text"));
         }},
        {"pause", [](cairo_t* cr, double s) {
             rounded_rect(cr, -0.3, -0.34, 0.2, 0.68, 0.04);
             rounded_rect(cr, 0.1, -0.34, 0.2, 0.68, 0.04);
             shape(cr, s, colour("text"));
         }},
        {"play", [](cairo_t* cr, double s) {
             poly(cr, {{-0.25, -0.35}, {0.38, 0}, {-0.25, 0.35}});
             shape(cr, s, colour("text"));
         }},
        {"video", [](cairo_t* cr, double s) {
             rounded_rect(cr, -0.42, -0.25, 0.6, 0.5, 0.08);
             poly(cr, {{0.2, -0.05}, {0.42, -0.22}, {0.42, 0.22}, {0.2, 0.05}});
             shape(cr, s, colour("text"));
         }},
        {"retry", [](cairo_t* cr, double s) {
             // Cairo measures the line width in the scaled coordinates in force at the stroke, so
             // 0.14 means 14% of the icon's size.
             cairo_set_line_width(cr, 0.14);
             set(cr, colour("text"));
             // The arc runs clockwise from -63 to 252 degrees, which leaves a 45 degree gap at the
             // top. It starts near (0.13, -0.25), where the triangle below sits as the arrowhead.
             cairo_arc(cr, 0, 0, 0.28, -M_PI * 0.35, M_PI * 1.4);
             cairo_stroke(cr);
             poly(cr, {{0.1, -0.42}, {0.38, -0.3}, {0.14, -0.1}});
             shape(cr, s, colour("text"));
         }},
        {"home", [](cairo_t* cr, double s) {
             poly(cr, {{0, -0.4}, {0.42, 0}, {0.28, 0}, {0.28, 0.38}, {-0.28, 0.38}, {-0.28, 0}, {-0.42, 0}});
             shape(cr, s, colour("text"));
             set(cr, colour("wood_dark"));
             cairo_rectangle(cr, -0.08, 0.12, 0.16, 0.26);
             cairo_fill(cr);
         }},
        {"gear", [](cairo_t* cr, double s) {
             star(cr, 0.44, 0.3, 8);
             shape(cr, s, colour("steel"));
             circle(cr, 0, 0, 0.13);
             shape(cr, s, colour("steel_dark"));
         }},
        {"check", [](cairo_t* cr, double s) {
             poly(cr, {{-0.4, 0}, {-0.25, -0.15}, {-0.1, 0.02}, {0.28, -0.38}, {0.42, -0.24}, {-0.1, 0.32}});
             shape(cr, s, colour("text"));
         }},
        {"wifi_off", [](cairo_t* cr, double) {
             cairo_set_line_width(cr, 0.09);
             set(cr, colour("text"));
             for (double r : {0.12, 0.26, 0.4}) {
                 // Each arc is stroked before the next begins, because cairo_arc would otherwise
                 // draw a line from the end of the previous arc to the start of this one.
                 cairo_arc(cr, 0, 0.3, r, -M_PI * 0.8, -M_PI * 0.2);
                 cairo_stroke(cr);
             }
             set(cr, colour("red"));
             cairo_set_line_width(cr, 0.11);
             cairo_move_to(cr, -0.38, -0.38);
             cairo_line_to(cr, 0.38, 0.38);
             cairo_stroke(cr);
         }},
        {"lock", [](cairo_t* cr, double s) {
             cairo_set_line_width(cr, 0.1);
             set(cr, kInk);
             // From M_PI to 2 * M_PI is the upper half circle. Its ends stop at y = -0.08, which
             // is the top edge of the body drawn next.
             cairo_arc(cr, 0, -0.08, 0.2, M_PI, 2 * M_PI);
             cairo_stroke(cr);
             rounded_rect(cr, -0.32, -0.08, 0.64, 0.48, 0.06);
             shape(cr, s, colour("gold"));
         }},
        {"info", [](cairo_t* cr, double s) {
             circle(cr, 0, -0.26, 0.09);
             rounded_rect(cr, -0.08, -0.1, 0.16, 0.46, 0.03);
             shape(cr, s, colour("text"));
         }},
        {"star", [](cairo_t* cr, double s) { star(cr, 0.45, 0.2, 5); shape(cr, s, colour("gold")); }},
        {"magic", [](cairo_t* cr, double s) {
             radial_glow(cr, 0, 0, 0.5, colour("purple").lighter(0.3));
             star(cr, 0.45, 0.12, 4);
             shape(cr, s, colour("purple").lighter(0.5));
         }},
        {"heart", [](cairo_t* cr, double s) {
             cairo_move_to(cr, 0, 0.38);
             // Two mirrored curves: from the bottom tip up the left side to the notch at (0,
             // -0.18), then back down the right side.
             cairo_curve_to(cr, -0.55, 0.0, -0.35, -0.5, 0, -0.18);
             cairo_curve_to(cr, 0.35, -0.5, 0.55, 0.0, 0, 0.38);
             cairo_close_path(cr);
             shape(cr, s, colour("red"));
         }},
        {"sword", [](cairo_t* cr, double s) {
             cairo_save(cr);
             cairo_rotate(cr, M_PI / 4);
             // The tip at y = -0.52 lies outside the unit box until it is turned; after the
             // rotation it is near (0.37, -0.37).
             poly(cr, {{-0.06, -0.46}, {0, -0.52}, {0.06, -0.46}, {0.06, 0.14}, {-0.06, 0.14}});
             shape(cr, s, colour("steel").lighter(0.3));
             rounded_rect(cr, -0.2, 0.14, 0.4, 0.07, 0.02);
             shape(cr, s, colour("gold"));
             rounded_rect(cr, -0.045, 0.21, 0.09, 0.22, 0.02);
             shape(cr, s, colour("leather"));
             cairo_restore(cr);
         }},
        {"mace", [](cairo_t* cr, double s) {
             cairo_save(cr);
             cairo_rotate(cr, M_PI / 4);
             rounded_rect(cr, -0.05, -0.1, 0.1, 0.55, 0.03);
             shape(cr, s, colour("wood"));
             cairo_restore(cr);
             // The head is placed in upright coordinates, after the handle's rotation is undone.
             // The handle's upper end turns to about (0.07, -0.07), well inside the head's inner
             // radius, so the head hides it.
             cairo_save(cr);
             cairo_translate(cr, 0.13, -0.13);
             star(cr, 0.26, 0.16, 7);
             shape(cr, s, colour("steel_dark"));
             cairo_restore(cr);
         }},
        {"staff", [](cairo_t* cr, double s) {
             cairo_save(cr);
             cairo_rotate(cr, M_PI / 5);
             rounded_rect(cr, -0.045, -0.3, 0.09, 0.78, 0.03);
             shape(cr, s, colour("wood_dark"));
             radial_glow(cr, 0, -0.34, 0.3, colour("glow"));
             circle(cr, 0, -0.34, 0.12);
             shape(cr, s, colour("glow").lighter(0.4));
             cairo_restore(cr);
         }},
        {"bow", [](cairo_t* cr, double s) {
             cairo_set_line_width(cr, 0.1);
             set(cr, colour("wood"));
             // The arc's ends fall at about x = -0.03, y = -0.42 and 0.42, which is where the
             // string below is drawn. Changing the radius or the angles means moving the string
             // too.
             cairo_arc(cr, -0.2, 0, 0.45, -M_PI * 0.38, M_PI * 0.38);
             cairo_stroke(cr);
             set(cr, colour("text"));
             cairo_set_line_width(cr, 0.03);
             cairo_move_to(cr, -0.04, -0.42);
             cairo_line_to(cr, -0.04, 0.42);
             cairo_stroke(cr);
             arrow(cr, s * 0.5, 0);
         }},
        {"skull", [](cairo_t* cr, double s) { skull(cr, s); }},
        {"laugh", [](cairo_t* cr, double s) {
             skull(cr, s);
             set(cr, kInk);
             // From 0 to M_PI is the lower half circle, and the fill closes it with a straight
             // edge on top, giving an open grin.
             cairo_arc(cr, 0, 0.16, 0.14, 0, M_PI);
             cairo_fill(cr);
             label(cr, "HA!", 0.24, -0.36, 0.4, 0.22, colour("gold"), 0.03);
         }},
        {"coin", [](cairo_t* cr, double s) {
             circle(cr, 0, 0, 0.42);
             shape(cr, s, colour("gold"));
             circle(cr, 0, 0, 0.28);
             shape(cr, s, colour("gold").darker(0.85));
             label(cr, "$", 0, 0, 0.3, 0.36, colour("gold").lighter(0.4), 0);
         }},
        {"crystal", [](cairo_t* cr, double s) {
             poly(cr, {{-0.25, -0.3}, {0.25, -0.3}, {0.42, -0.1}, {0, 0.44}, {-0.42, -0.1}});
             shape(cr, s, colour("crystal"));
             set(cr, colour("crystal").lighter(0.6));
             poly(cr, {{-0.15, -0.24}, {0.05, -0.24}, {-0.08, 0.2}});
             cairo_fill(cr);
         }},
        {"army", [](cairo_t* cr, double s) {
             // The middle skull comes last so that it overlaps the two beside it, and it stands a
             // little lower.
             for (double x : {-0.24, 0.24, 0.0}) {
                 // Saved and restored per skull, or the shifts and the 0.6 scale would add up from
                 // one to the next.
                 cairo_save(cr);
                 cairo_translate(cr, x, x == 0.0 ? 0.06 : -0.06);
                 cairo_scale(cr, 0.6, 0.6);
                 skull(cr, s);
                 cairo_restore(cr);
             }
         }},
        {"shop", [](cairo_t* cr, double s) {
             cairo_set_line_width(cr, 0.07);
             set(cr, kInk);
             cairo_arc(cr, 0, -0.15, 0.16, M_PI, 2 * M_PI);
             cairo_stroke(cr);
             rounded_rect(cr, -0.34, -0.15, 0.68, 0.55, 0.08);
             shape(cr, s, colour("leather"));
             label(cr, "$", 0, 0.12, 0.3, 0.34, colour("gold"), 0.03);
         }},
        {"save", [](cairo_t* cr, double s) {
             rounded_rect(cr, -0.36, -0.36, 0.72, 0.72, 0.06);
             shape(cr, s, colour("blue").lighter(0.2));
             rounded_rect(cr, -0.2, -0.36, 0.4, 0.24, 0.02);
             shape(cr, s, colour("steel"));
             rounded_rect(cr, -0.24, 0.06, 0.48, 0.26, 0.02);
             shape(cr, s, colour("text"));
         }},
        {"clock", [](cairo_t* cr, double s) {
             circle(cr, 0, 0, 0.4);
             shape(cr, s, colour("text"));
             set(cr, kInk);
             cairo_set_line_width(cr, 0.07);
             cairo_move_to(cr, 0, 0);
             cairo_line_to(cr, 0, -0.28);
             // Back to the centre without drawing, so one stroke paints both hands.
             cairo_move_to(cr, 0, 0);
             cairo_line_to(cr, 0.2, 0.08);
             cairo_stroke(cr);
         }},
        {"wall", [](cairo_t* cr, double s) {
             for (int row = 0; row < 4; ++row)
                 for (int col = 0; col < 2; ++col) {
                     // Bricks are 0.28 by 0.19 on a 0.3 by 0.21 grid, which leaves joints of 0.02.
                     // Odd rows shift right by 0.05: row 0 starts at x = -0.3, row 1 at -0.25.
                     rounded_rect(cr, -0.3 + col * 0.3 + (row % 2) * 0.05, -0.42 + row * 0.21, 0.28, 0.19, 0.02);
                     shape(cr, s, colour("stone"));
                 }
         }},
        {"tower", [](cairo_t* cr, double s) {
             rounded_rect(cr, -0.22, -0.2, 0.44, 0.64, 0.02);
             shape(cr, s, colour("stone"));
             poly(cr, {{-0.3, -0.2}, {0, -0.48}, {0.3, -0.2}});
             shape(cr, s, colour("red"));
         }},
    };
    return t;
}

}  // namespace

// Draws the named icon centred on (cx, cy) and returns true, or returns false for an unknown name
// before touching the context. With size 64 at (100, 100) the unit box covers 68 to 132 on both
// axes. The size must not be zero, since cairo rejects such a scale and puts the context into an
// error state. Call it with no path pending: cairo_save does not set the current path aside, so a
// leftover one would be painted with the icon.
bool draw_symbol(cairo_t* cr, std::string_view name, double cx, double cy, double size) {
    const auto& t = table();
    const auto it = t.find(name);
    if (it == t.end()) return false;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, size, size);
    it->second(cr, size);
    cairo_restore(cr);
    return true;
}

}  // namespace artgen
