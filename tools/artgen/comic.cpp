/*
 * Draws a four-panel comic page with cairo and builds the rig and the reveal animation for it.
 * comic_rig gathers the manifest's unit entries into a Cast, then gives the page and each panel an
 * image, with the panels set two by two; comic_animation brings them in one after another. The two
 * meet through the names "page" and "panel_0" to "panel_3", so a rename has to be made in both.
 * Each panel function paints from back to front, ending with the border, and the earth covers the
 * lower part of whatever was drawn before it.
 */
#include "tools/artgen/comic.h"

#include "tools/artgen/images.h"
#include "tools/artgen/symbols.h"

#include <cmath>

namespace artgen {

using nlohmann::json;

namespace {

constexpr double kPanelW = 480;
constexpr double kPanelH = 260;
constexpr double kGround = kPanelH * 0.78;  // where the figures stand
constexpr int kPanels = 4;
constexpr double kFirst = 20;    // frames before the first panel
constexpr double kStep = 80;     // frames between panels; the last is read as long before the map opens
constexpr double kReveal = 14;   // frames a panel takes to appear

// The figures a panel shows, drawn from the unit entries the manifest gives the comic.
struct Cast {
    Library lib;
    void figure(cairo_t* cr, const std::string& key, double cx, double base, double h, const std::string& anim = "",
                double frame = 0, bool turned = false) const {
        cairo_save(cr);
        // Moving the origin to the figure's spot before the flip mirrors it about its own middle
        // line; flipping first would throw it to -cx.
        cairo_translate(cr, cx, base);
        if (turned) cairo_scale(cr, -1, 1);
        draw_unit_figure(cr, lib, key, 0, 0, h, h, anim, frame);
        cairo_restore(cr);
    }
};

// Stars take the first numbers of the caller's generator and the wisps go on from there, so
// changing the star count also moves the wisps of that panel. Star heights come from kGround, not
// from h, so h has to be kPanelH for sky and earth to fit together.
void night_sky(cairo_t* cr, double w, double h, Rng& rng) {
    gradient_rect(cr, 0, 0, w, h, colour("night").darker(0.6), colour("sky"));
    set(cr, colour("text").with_alpha(0.8));
    for (int i = 0; i < 28; ++i) {
        circle(cr, rng.uniform(0, w), rng.uniform(0, kGround * 0.7), rng.uniform(0.8, 2.0));
        cairo_fill(cr);
    }
}

void moon(cairo_t* cr, double x, double y, double r) {
    radial_glow(cr, x, y, r * 2.4, colour("text").with_alpha(0.35));
    outlined_circle(cr, x, y, r, colour("text"), 2);
    set(cr, colour("bone_dark").with_alpha(0.5));
    circle(cr, x - r * 0.3, y - r * 0.2, r * 0.2);
    cairo_fill(cr);
    circle(cr, x + r * 0.35, y + r * 0.3, r * 0.14);
    cairo_fill(cr);
}

// Earth from `top` down, with a low mound around `mound_x` when given.
void ground(cairo_t* cr, double w, double h, double top, double mound_x = -1, double mound_w = 0) {
    // The sides and the bottom run 2 units past the panel, which keeps their outline out of the
    // picture; only the top edge shows.
    cairo_move_to(cr, -2, top);
    if (mound_x >= 0) {
        // mound_w is half the mound's width. The curve reaches three quarters of the way to its
        // control points, so the 16 here gives a mound 12 high.
        cairo_line_to(cr, mound_x - mound_w, top);
        cairo_curve_to(cr, mound_x - mound_w * 0.5, top - 16, mound_x + mound_w * 0.5, top - 16, mound_x + mound_w, top);
    }
    cairo_line_to(cr, w + 2, top);
    cairo_line_to(cr, w + 2, h + 2);
    cairo_line_to(cr, -2, h + 2);
    cairo_close_path(cr);
    fill_outline(cr, colour("grass_dark"), 3);
    set(cr, colour("dirt").with_alpha(0.55));
    cairo_rectangle(cr, 0, top + 14, w, h - top);
    cairo_fill(cr);
}

void tombstone(cairo_t* cr, double x, double base, double w, double h, double lean) {
    cairo_save(cr);
    cairo_translate(cr, x, base);
    // The stone is drawn upright on the origin and turned about the middle of its foot; a positive
    // lean tips it to the right.
    cairo_rotate(cr, lean);
    cairo_move_to(cr, -w / 2, 0);
    cairo_line_to(cr, -w / 2, -h + w / 2);
    // With y pointing down, the arc from pi to 2 pi passes over the top. Its centre lies w / 2
    // below the full height, so the stone is h high in all, rounding included.
    cairo_arc(cr, 0, -h + w / 2, w / 2, M_PI, 2 * M_PI);
    cairo_line_to(cr, w / 2, 0);
    cairo_close_path(cr);
    fill_outline(cr, colour("stone"), 3);
    set(cr, colour("stone_dark"));
    cairo_set_line_width(cr, 3);
    cairo_move_to(cr, 0, -h * 0.75);
    cairo_line_to(cr, 0, -h * 0.35);
    cairo_move_to(cr, -w * 0.22, -h * 0.62);
    cairo_line_to(cr, w * 0.22, -h * 0.62);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void bubble(cairo_t* cr, double x, double y, double w, double h, double tail_x, double tail_y, const char* text) {
    // The tail goes first, with its base just inside the oval's lower edge, so the oval painted
    // next hides the seam and the two read as one shape.
    cairo_move_to(cr, x - w * 0.12, y + h / 2 - 4);
    cairo_line_to(cr, tail_x, tail_y);
    cairo_line_to(cr, x + w * 0.12, y + h / 2 - 4);
    cairo_close_path(cr);
    fill_outline(cr, colour("white"), 3);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, w / 2, h / 2);
    circle(cr, 0, 0, 1);
    // The path keeps its oval shape after the restore, while the pen goes back to normal; stroked
    // under the scale, the outline would be stretched by w / 2 and h / 2.
    cairo_restore(cr);
    fill_outline(cr, colour("white"), 3);
    // A box of 0.7 by 0.5 of the oval keeps its corners inside: 0.49 + 0.25 = 0.74, below 1.
    label(cr, text, x, y, w * 0.7, h * 0.5, kInk, 0);
}

void wisps(cairo_t* cr, double cx, double cy, double r, Rng& rng) {
    radial_glow(cr, cx, cy, r, colour("glow").with_alpha(0.55));
    set(cr, colour("glow").with_alpha(0.8));
    cairo_set_line_width(cr, 3);
    for (int i = 0; i < 6; ++i) {
        const double a = rng.uniform(0, 2 * M_PI), d = rng.uniform(0.4, 0.9) * r;
        cairo_arc(cr, cx, cy, d, a, a + 0.9);
        // Stroking inside the loop clears the path; otherwise cairo would join each arc to the
        // next with a straight line.
        cairo_stroke(cr);
    }
}

void frame_border(cairo_t* cr, double w, double h) {
    set(cr, kInk);
    cairo_set_line_width(cr, 8);
    cairo_rectangle(cr, 2, 2, w - 4, h - 4);
    cairo_stroke(cr);
    set(cr, colour("bone"));
    cairo_set_line_width(cr, 2);
    cairo_rectangle(cr, 6, 6, w - 12, h - 12);
    cairo_stroke(cr);
}

// The first panel: a grave on a moonlit night; the lord's skull breaks out of the earth.
void grave(cairo_t* cr, double w, double h, const Cast& cast) {
    Rng rng(11);
    night_sky(cr, w, h, rng);
    moon(cr, w * 0.82, h * 0.22, 26);
    // The lean grows with the distance from the middle: -0.12 at x = 0.1 tips left, about 0.11 at
    // x = 0.88 tips right.
    for (double x : {0.1, 0.3, 0.88}) tombstone(cr, w * x, kGround + 4, 34, 58, (x - 0.5) * 0.3);
    radial_glow(cr, w * 0.55, kGround - 10, 110, colour("glow").with_alpha(0.7));
    tombstone(cr, w * 0.72, kGround + 2, 52, 96, 0.12);
    // Only his head and a raised hand are above the ground yet.
    cast.figure(cr, "ally:commander", w * 0.52, kGround + 120, 200, "heal_spell", 50);
    // Has to come after the figure, whose base lies 120 below the ground line, and before the
    // cracks, which are drawn on the mound.
    ground(cr, w, h, kGround, w * 0.52, 90);
    set(cr, kInk);
    cairo_set_line_width(cr, 3);
    for (double dx : {-60.0, -20.0, 30.0, 70.0}) {
        cairo_move_to(cr, w * 0.52 + dx, kGround - 4);
        cairo_line_to(cr, w * 0.52 + dx * 1.3, kGround + 14);
        cairo_stroke(cr);
    }
    frame_border(cr, w, h);
}

// The second panel: he stands on his open grave and laughs at the night.
void rises(cairo_t* cr, double w, double h, const Cast& cast) {
    Rng rng(12);
    night_sky(cr, w, h, rng);
    moon(cr, w * 0.15, h * 0.2, 22);
    set(cr, kInk);
    for (int i = 0; i < 4; ++i) {  // bats
        const double x = w * (0.62 + 0.08 * i), y = h * (0.16 + 0.05 * (i % 2));
        cairo_move_to(cr, x - 12, y - 4);
        cairo_curve_to(cr, x - 6, y - 8, x - 3, y, x, y + 2);
        cairo_curve_to(cr, x + 3, y, x + 6, y - 8, x + 12, y - 4);
        cairo_curve_to(cr, x + 6, y + 2, x + 3, y + 6, x, y + 4);
        cairo_curve_to(cr, x - 3, y + 6, x - 6, y + 2, x - 12, y - 4);
        cairo_fill(cr);
    }
    ground(cr, w, h, kGround);
    set(cr, kInk);
    // The open grave, an oval 160 wide and 28 high; his feet at kGround + 4 fall inside it.
    cairo_save(cr);
    cairo_translate(cr, w * 0.42, kGround + 8);
    cairo_scale(cr, 80, 14);
    circle(cr, 0, 0, 1);
    cairo_restore(cr);
    cairo_fill(cr);
    tombstone(cr, w * 0.15, kGround + 4, 40, 70, -0.2);
    wisps(cr, w * 0.42, kGround - 80, 110, rng);
    cast.figure(cr, "ally:commander", w * 0.42, kGround + 4, 150, "laugh_radius_spell", 7);
    bubble(cr, w * 0.75, h * 0.4, 150, 70, w * 0.52, h * 0.42, "HA HA HA!");
    frame_border(cr, w, h);
}

// The third panel: at his call the dead of the graveyard rise to serve him.
void army_rises(cairo_t* cr, double w, double h, const Cast& cast) {
    Rng rng(13);
    night_sky(cr, w, h, rng);
    radial_glow(cr, w * 0.5, kGround - 40, 240, colour("glow").with_alpha(0.45));
    // sink is the share of a figure's height of 130 that is pushed down: 0.45 lowers the archer by
    // 58.5, and the ground drawn afterwards hides that part.
    const struct {
        const char* key;
        double x, sink;
    } risen[] = {{"ally:archer", 0.12, 0.45}, {"ally:spearman", 0.3, 0.15}, {"ally:swordsman", 0.72, 0.05},
                 {"ally:swordsman", 0.9, 0.5}};
    for (const auto& r : risen) cast.figure(cr, r.key, w * r.x, kGround + 6 + 130 * r.sink, 130, "idle", 0);
    ground(cr, w, h, kGround);
    // Glowing cracks where the two deepest figures break through; these x values repeat those of
    // the archer and the last swordsman in the table and have to move with them.
    for (double x : {0.12, 0.9}) {
        set(cr, colour("glow").with_alpha(0.6));
        cairo_set_line_width(cr, 3);
        cairo_move_to(cr, w * x - 30, kGround + 2);
        cairo_line_to(cr, w * x + 30, kGround + 2);
        cairo_stroke(cr);
    }
    wisps(cr, w * 0.5, kGround - 120, 60, rng);
    cast.figure(cr, "ally:commander", w * 0.5, kGround + 6, 150, "heal_spell", 57);
    frame_border(cr, w, h);
}

// The last panel: the skeleton army marches on the humans' fort, and its soldiers run.
void march(cairo_t* cr, double w, double h, const Cast& cast) {
    Rng rng(14);
    gradient_rect(cr, 0, 0, w, h, colour("fire").darker(0.5), colour("sky"));
    // The fort: a stone wall and a tower with the humans' red banner.
    outlined_rect(cr, w * 0.74, kGround - 110, w * 0.3, 112, 2, colour("stone"), 3);
    const Colour tower = colour("stone_dark").lighter(0.3);
    outlined_rect(cr, w * 0.8, kGround - 140, 60, 142, 2, tower, 3);
    // Three battlements 14 wide at steps of 22 end at 58 of the tower's 60, and they reach 2 into
    // it so that no gap shows. The banner pole at 30 stands on the middle one.
    for (int i = 0; i < 3; ++i) outlined_rect(cr, w * 0.8 + i * 22, kGround - 154, 14, 16, 1, tower, 2);
    set(cr, kInk);
    cairo_set_line_width(cr, 3);
    cairo_move_to(cr, w * 0.8 + 30, kGround - 154);
    cairo_line_to(cr, w * 0.8 + 30, kGround - 190);
    cairo_stroke(cr);
    cairo_move_to(cr, w * 0.8 + 30, kGround - 190);
    cairo_line_to(cr, w * 0.8 + 64, kGround - 180);
    cairo_line_to(cr, w * 0.8 + 30, kGround - 170);
    cairo_close_path(cr);
    fill_outline(cr, colour("red"), 2);
    ground(cr, w, h, kGround);
    // The defenders turn and run for the gate.
    cast.figure(cr, "enemy:spearman", w * 0.66, kGround + 4, 110, "run", 6, true);
    cast.figure(cr, "enemy:swordsman", w * 0.56, kGround + 6, 112, "run", 14, true);
    bubble(cr, w * 0.62, h * 0.22, 56, 50, w * 0.6, h * 0.34, "!!");
    // The army comes on behind its lord.
    const struct {
        const char* key;
        double x;
        double frame;
    } ranks[] = {{"ally:archer", 0.08, 0}, {"ally:spearman", 0.17, 8}, {"ally:swordsman", 0.27, 16}};
    // Different frames keep the soldiers from running in step, and drawing from the rear forward
    // lets each one overlap the one behind.
    for (const auto& r : ranks) cast.figure(cr, r.key, w * r.x, kGround + 6, 118, "run", r.frame);
    cast.figure(cr, "ally:commander", w * 0.4, kGround + 6, 135, "attack_1", 8);
    frame_border(cr, w, h);
}

using PanelFn = void (*)(cairo_t*, double, double, const Cast&);
// Indexed by panel number, which also sets the place on the page and the turn in the animation.
// Raising kPanels without adding a function here leaves a null pointer that would be called.
constexpr PanelFn kPanelArt[kPanels] = {grave, rises, army_rises, march};

}  // namespace

void comic_rig(Rig& r, const json& e) {
    Cast cast;
    // The check comes first because operator[] on a const json must not be given a missing key.
    // Without a cast the library stays empty; its keys have to be those the panels ask for, such
    // as "ally:commander".
    if (e.contains("cast") && e["cast"].is_object())
        for (const auto& [key, unit] : e["cast"].items()) cast.lib.units[key] = unit;
    r.image("page", 1800, 1100, [](cairo_t* cr, double w, double h) {
        set(cr, colour("plate_dark").darker(0.6));
        cairo_paint(cr);
        radial_glow(cr, w / 2, h / 2, h * 0.6, colour("plate").with_alpha(0.9));
    });
    r.part("page", "root", "page", 0, 0);
    for (int i = 0; i < kPanels; ++i) {
        const std::string b = "panel_" + std::to_string(i);
        // Even panels go left and odd ones right, the first two in the upper row. The extra 6 on
        // each side leaves a gap of 12, so the grid measures 972 by 532 within the larger page.
        r.bone(b, "root", (i % 2 ? 1 : -1) * (kPanelW / 2 + 6), (i < 2 ? -1 : 1) * (kPanelH / 2 + 6));
        // The callback holds its own copy of the cast and of the function pointer, so it does not
        // depend on this function's locals.
        r.image(b, kPanelW, kPanelH, [cast, art = kPanelArt[i]](cairo_t* cr, double w, double h) { art(cr, w, h, cast); });
        r.part(b, b, b, 0, 0);
    }
}

void comic_animation(Animation& a) {
    a.fade("page", {{0, 0}, {kFirst, 1}});
    for (int i = 0; i < kPanels; ++i) {
        const std::string b = "panel_" + std::to_string(i);
        const double t0 = kFirst + kStep * i;
        // Grows a little past full size and settles. Panel 2 starts at frame 180, peaks at 189.8
        // and rests at 194, well before panel 3 starts at 260; its fade is already over at 187.
        a.scl(b, {{t0, 0.8, 0.8}, {t0 + kReveal * 0.7, 1.04, 1.04}, {t0 + kReveal, 1, 1}});
        a.fade(b, {{t0, 0}, {t0 + kReveal * 0.5, 1}});
    }
}

}  // namespace artgen
