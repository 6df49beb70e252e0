/*
 * Draws a single user-interface picture per call, described by a JSON entry, into a cairo context
 * covering 0,0 to w,h. draw_ui reads "kind" and either hands the entry to a helper or draws it in
 * its own branch; a kind it does not know gives false. Pictures are stacks of flat shapes, so the
 * order of calls is the order of layers and later shapes cover earlier ones. The cairo context is
 * the shared state: source colour, line width and path carry over from call to call, while
 * branches that change the transform or the clip undo it with save and restore. Entry fields are
 * read with defaults, so an absent field picks the plain look.
 */
#include "tools/artgen/images.h"
#include "tools/artgen/symbols.h"

#include <cmath>
#include <string>

namespace artgen {

using nlohmann::json;

namespace {

// Outline width is 6% of the shorter side, held between 2 and 6: a 200x50 image gets 3, one of
// 20x20 gets 2 instead of 1.2, and everything from 100 up gets 6.
double line_of(double w, double h) { return std::clamp(std::min(w, h) * 0.06, 2.0, 6.0); }

// The fallback goes through colour() just like the entry's own value, so it may be a palette name
// or a hex string.
Colour fill_of(const json& e, const char* fallback) { return colour(e.value("fill", std::string(fallback))); }

void button(cairo_t* cr, const json& e, double w, double h) {
    const Colour c = fill_of(e, "blue");
    const double line = line_of(w, h);
    const bool round = e.value("shape", "") == "circle";
    if (round) {
        outlined_circle(cr, w / 2, h / 2, std::min(w, h) / 2, c.darker(0.7), line);
        // The face is smaller than the dark disc and shifted up, which leaves a thicker rim below
        // as a raised edge. At 100x100 line is 6, so the face has radius 42.8 around y 46.4: 3.6
        // of rim remains on top and 10.8 at the bottom.
        outlined_circle(cr, w / 2, h / 2 - line * 0.6, std::min(w, h) / 2 - line * 1.2, c, 0);
        set(cr, c.lighter(0.25));
        // Cairo's y axis points down, so angles from 1.1 to 1.9 pi run over the top of the circle
        // and the highlight lands there.
        cairo_arc(cr, w / 2, h / 2 - line, std::min(w, h) / 2 - line * 2, M_PI * 1.1, M_PI * 1.9);
        cairo_set_line_width(cr, line * 0.7);
        cairo_stroke(cr);
    } else {
        const double r = std::min(w, h) * 0.25;
        outlined_rect(cr, 0, 0, w, h, r, c.darker(0.7), line);
        // The face starts one line below the top but ends 1.6 lines above the bottom, the same
        // raised look as the round button. The lighter strip drawn next covers about the upper
        // third of this face.
        rounded_rect(cr, line, line, w - 2 * line, h - 2.6 * line, r * 0.8);
        set(cr, c);
        cairo_fill(cr);
        rounded_rect(cr, line * 2, line * 1.6, w - 4 * line, (h - 2.6 * line) * 0.35, r * 0.5);
        set(cr, c.lighter(0.2));
        cairo_fill(cr);
    }
    const std::string sym = e.value("symbol", ""), text = e.value("label", "");
    const std::string side = e.value("symbol_side", "");
    const double s = std::min(w, h);
    // An empty side puts the symbol in the centre, slightly smaller on round buttons. The sides
    // below are matched by exact name, so a side other than left, right or top draws no symbol.
    if (!sym.empty() && side.empty()) draw_symbol(cr, sym, w / 2, h / 2, s * (round ? 0.55 : 0.62));
    if (!sym.empty() && side == "left") draw_symbol(cr, sym, h * 0.5, h / 2, h * 0.6);
    if (!sym.empty() && side == "right") draw_symbol(cr, sym, w - h * 0.5, h / 2, h * 0.55);
    if (!sym.empty() && side == "top") draw_symbol(cr, sym, w / 2, h * 0.35, h * 0.5);
    // The text is placed on the centre of the button whatever side the symbol takes, and is drawn
    // last so that it stays on top of it.
    if (!text.empty()) label(cr, text, w / 2, h / 2, w * 0.8, h * 0.55, colour("text"), line * 0.8);
}

void plate(cairo_t* cr, const json& e, double w, double h) {
    const Colour c = fill_of(e, "plate");
    const int border = e.value("border", 1);
    const double line = line_of(w, h);
    // The 60 caps the corner radius at 18, so large plates share the same corners; a plate 40 high
    // gets 12.
    const double r = std::min({w, h, 60.0}) * 0.3;
    if (border) {
        outlined_rect(cr, 0, 0, w, h, r, colour("trim"), line);
        // The trim-coloured rectangle below stays visible as a band two lines wide around this
        // inner one. Swapping the two calls would hide the fill.
        outlined_rect(cr, line * 2, line * 2, w - line * 4, h - line * 4, r * 0.8, c, line * 0.6);
        set(cr, c.lighter(0.08));
        rounded_rect(cr, line * 3, line * 3, w - line * 6, (h - line * 6) * 0.3, r * 0.6);
        cairo_fill(cr);
    } else {
        outlined_rect(cr, 0, 0, w, h, r, c, line * 0.6);
    }
    label(cr, e.value("label", ""), w / 2, h * 0.1, w * 0.7, h * 0.1, colour("text"), 2);
}

void icon(cairo_t* cr, const json& e, double w, double h) {
    const Colour c = fill_of(e, "blue");
    const std::string shape = e.value("shape", "circle");
    const double line = line_of(w, h);
    const double s = std::min(w, h);
    if (shape == "circle") {
        outlined_circle(cr, w / 2, h / 2, s / 2, c.darker(0.8), line);
        outlined_circle(cr, w / 2, h / 2, s / 2 - line * 1.5, c, 0);
    } else if (shape == "square") {
        outlined_rect(cr, 0, 0, w, h, s * 0.18, c.darker(0.8), line);
        rounded_rect(cr, line * 1.5, line * 1.5, w - line * 3, h - line * 3, s * 0.14);
        set(cr, c);
        cairo_fill(cr);
    }
    // Without a backing shape the symbol grows to nearly the full size. Only the exact name "none"
    // does that: another unknown shape also has no backing but keeps the 0.62 scale.
    draw_symbol(cr, e.value("symbol", "star"), w / 2, h / 2, s * (shape == "none" ? 0.95 : 0.62));
}

// Paints the stripes inside a rounded clip, then the outline on top. An unknown code leaves the
// inside unpainted and still gets the outline.
void flag(cairo_t* cr, const std::string& code, double w, double h) {
    const double line = line_of(w, h);
    cairo_save(cr);
    rounded_rect(cr, line / 2, line / 2, w - line, h - line, 6);
    // The clip keeps the square-cornered bands inside the rounded corners until the restore. The
    // preserved path has to be dropped, or the first band's fill would include it.
    cairo_clip_preserve(cr);
    cairo_new_path(cr);
    // Takes position and size as fractions of the flag, so 1 / 3.0 is a third of the width or
    // height. The divisor must stay a floating-point number, as 1 / 3 would be 0.
    auto band = [&](const char* c, double x, double y, double bw, double bh) {
        set(cr, colour(c));
        cairo_rectangle(cr, x * w, y * h, bw * w, bh * h);
        cairo_fill(cr);
    };
    if (code == "de") { band("000000", 0, 0, 1, 1 / 3.0); band("DD0000", 0, 1 / 3.0, 1, 1 / 3.0); band("FFCE00", 0, 2 / 3.0, 1, 1 / 3.0); }
    if (code == "ru") { band("FFFFFF", 0, 0, 1, 1 / 3.0); band("0039A6", 0, 1 / 3.0, 1, 1 / 3.0); band("D52B1E", 0, 2 / 3.0, 1, 1 / 3.0); }
    // Red covers everything first and yellow then takes the middle half, from 0.25 to 0.75 of the
    // height.
    if (code == "es") { band("AA151B", 0, 0, 1, 1); band("F1BF00", 0, 0.25, 1, 0.5); }
    if (code == "fr") { band("0055A4", 0, 0, 1 / 3.0, 1); band("FFFFFF", 1 / 3.0, 0, 1 / 3.0, 1); band("EF4135", 2 / 3.0, 0, 1 / 3.0, 1); }
    if (code == "pt") {
        band("006600", 0, 0, 0.4, 1);
        band("FF0000", 0.4, 0, 0.6, 1);
        outlined_circle(cr, 0.4 * w, h / 2, h * 0.22, colour("FFCC00"), 2);
    }
    if (code == "tr") {
        band("E30A17", 0, 0, 1, 1);
        set(cr, colour("FFFFFF"));
        circle(cr, w * 0.38, h / 2, h * 0.25);
        cairo_fill(cr);
        set(cr, colour("E30A17"));
        // The smaller red disc sits to the right inside the white one and cuts it to a crescent.
        // At 60x40 white spans x 12.8 to 32.8 and red 17.8 to 33.8, so 5 units of white remain on
        // the left.
        circle(cr, w * 0.43, h / 2, h * 0.2);
        cairo_fill(cr);
        cairo_save(cr);
        cairo_translate(cr, w * 0.6, h / 2);
        set(cr, colour("FFFFFF"));
        for (int i = 0; i < 10; ++i) {
            // Ten points 36 degrees apart alternate between the outer radius (even i) and the
            // inner one (odd i), giving a five-pointed star. Starting at -90 degrees turns the
            // first tip upwards, and the fill closes the outline by itself.
            const double a = -M_PI / 2 + i * M_PI / 5, r = i % 2 ? h * 0.05 : h * 0.12;
            if (i == 0) cairo_move_to(cr, r * std::cos(a), r * std::sin(a)); else cairo_line_to(cr, r * std::cos(a), r * std::sin(a));
        }
        cairo_fill(cr);
        cairo_restore(cr);
    }
    if (code == "en") {
        band("012169", 0, 0, 1, 1);
        cairo_set_line_width(cr, h * 0.2);
        set(cr, colour("FFFFFF"));
        // The diagonals are built twice because cairo_stroke clears the path. The wide white pass
        // must come first so that it shows as a margin along the narrow red one: at height 40 the
        // widths are 8 and 2.8, leaving 2.6 on each side.
        cairo_move_to(cr, 0, 0); cairo_line_to(cr, w, h); cairo_move_to(cr, w, 0); cairo_line_to(cr, 0, h);
        cairo_stroke(cr);
        cairo_set_line_width(cr, h * 0.07);
        set(cr, colour("C8102E"));
        cairo_move_to(cr, 0, 0); cairo_line_to(cr, w, h); cairo_move_to(cr, w, 0); cairo_line_to(cr, 0, h);
        cairo_stroke(cr);
        // The upright cross follows the diagonals to cover their crossing, again white before the
        // narrower red.
        band("FFFFFF", 0.42, 0, 0.16, 1); band("FFFFFF", 0, 0.36, 1, 0.28);
        band("C8102E", 0.45, 0, 0.1, 1); band("C8102E", 0, 0.4, 1, 0.2);
    }
    cairo_restore(cr);
    // The outline comes after the restore because the clip would cut away its outer half. With the
    // path inset by half a line, the stroke reaches exactly to the image edge.
    rounded_rect(cr, line / 2, line / 2, w - line, h - line, 6);
    set(cr, kInk);
    cairo_set_line_width(cr, line);
    cairo_stroke(cr);
}

void bar(cairo_t* cr, const json& e, double w, double h) {
    const std::string style = e.value("style", "frame");
    // Half the shorter side as radius makes the ends fully round.
    const double r = std::min(w, h) / 2;
    if (style == "fill") {
        rounded_rect(cr, 0, 0, w, h, r);
        set(cr, fill_of(e, "green"));
        cairo_fill(cr);
        rounded_rect(cr, 0, 0, w, h * 0.4, r * 0.5);
        set(cr, colour("FFFFFF50"));
        cairo_fill(cr);
    } else if (style == "track") {
        outlined_rect(cr, 0, 0, w, h, r, colour("plate_dark"), std::max(1.0, std::min(w, h) * 0.2));
    } else {
        // Any style other than "fill" and "track" ends here, including the default. The outline
        // scales with thickness but has a floor: a bar 4 thick gets 1.5 here and 1 as a track.
        outlined_rect(cr, 0, 0, w, h, r, colour("000000A0"), std::max(1.5, std::min(w, h) * 0.2));
    }
}

// Works with fixed insets, not with fractions of the size. The outer stroke covers 1 to 5 from the
// edge and the inner one 7.25 to 8.75, so a gap of 2.25 separates them; both use the source colour
// set once.
void stamp(cairo_t* cr, const std::string& text, double w, double h) {
    const Colour red = colour("red");
    rounded_rect(cr, 3, 3, w - 6, h - 6, 8);
    set(cr, red);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    rounded_rect(cr, 8, 8, w - 16, h - 16, 5);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    label(cr, text, w / 2, h / 2, w * 0.8, h * 0.55, red, 0);
}

}  // namespace

// Returns true once a known kind is drawn; for a missing or unknown kind it draws nothing and
// returns false. The meaning of frame depends on the kind: an animation step, a state, a side or a
// rarity, and many kinds ignore it.
bool draw_ui(cairo_t* cr, const json& e, double w, double h, int frame) {
    const std::string kind = e.value("kind", "");
    const double line = line_of(w, h);
    if (kind == "button") {
        button(cr, e, w, h);
    } else if (kind == "plate") {
        plate(cr, e, w, h);
    } else if (kind == "icon") {
        icon(cr, e, w, h);
    } else if (kind == "flag") {
        flag(cr, e.value("lang", "en"), w, h);
    } else if (kind == "bar") {
        bar(cr, e, w, h);
    } else if (kind == "fill") {
        set(cr, fill_of(e, "000000A0"));
        // Paint fills the whole current clip and does not look at w or h.
        cairo_paint(cr);
    } else if (kind == "badge") {
        const Colour c = fill_of(e, "red");
        if (e.value("shape", "") == "circle") outlined_circle(cr, w / 2, h / 2, std::min(w, h) / 2, c, line);
        else outlined_rect(cr, 0, 0, w, h, h / 2, c, line);
        label(cr, e.value("label", ""), w / 2, h / 2, w * 0.8, h * 0.65, colour("text"), 0);
    } else if (kind == "knob") {
        const bool ring = e.value("style", "") == "ring";
        const double r = std::min(w, h) / 2;
        if (ring) {
            outlined_circle(cr, w / 2, h / 2, r, colour("FFFFFF30"), line);
            circle(cr, w / 2, h / 2, r * 0.55);
            set(cr, colour("FFFFFF40"));
            cairo_set_line_width(cr, line * 0.6);
            cairo_stroke(cr);
        } else {
            outlined_circle(cr, w / 2, h / 2, r, colour("trim"), line);
            outlined_circle(cr, w / 2, h / 2, r * 0.45, colour("trim").lighter(0.4), 0);
        }
    } else if (kind == "frame") {
        const Colour c = fill_of(e, "gold");
        const double r = std::min(w, h) * 0.12;
        if (e.value("solid", false)) {
            outlined_rect(cr, 0, 0, w, h, r, colour("plate_dark"), line);
            outlined_rect(cr, line * 2, line * 2, w - 4 * line, h - 4 * line, r, c, 0);
        } else {
            rounded_rect(cr, line, line, w - 2 * line, h - 2 * line, r);
            set(cr, kInk);
            cairo_set_line_width(cr, line * 2.2);
            cairo_stroke_preserve(cr);
            set(cr, c);
            cairo_set_line_width(cr, line * 1.2);
            cairo_stroke(cr);
        }
    } else if (kind == "divider" ) {
        const bool v = e.value("vertical", false);
        cairo_save(cr);
        if (v) {
            // Maps a point x,y to w - y,x, so the horizontal drawing code below also serves the
            // upright divider once w and h are swapped. For 10x200 it draws as if 200x10, and its
            // far corner 200,10 lands on 0,200. The swap touches only the local copies.
            cairo_translate(cr, w, 0);
            cairo_rotate(cr, M_PI / 2);
            std::swap(w, h);
        }
        outlined_rect(cr, h, h * 0.3, w - 2 * h, h * 0.4, h * 0.2, colour("trim"), 1.5);
        // A diamond as wide as h sits at each end, and the bar runs from h to w - h, so its ends
        // meet the diamonds' inner tips.
        for (double x : {h * 0.5, w - h * 0.5}) {
            cairo_move_to(cr, x, 0);
            cairo_line_to(cr, x + h * 0.5, h / 2);
            cairo_line_to(cr, x, h);
            cairo_line_to(cr, x - h * 0.5, h / 2);
            cairo_close_path(cr);
            fill_outline(cr, colour("trim"), 1.5);
        }
        cairo_restore(cr);
    } else if (kind == "glow") {
        cairo_save(cr);
        // Squashes a circle of diameter w into an ellipse of w by h, hence the centre at w / 2 in
        // both directions: at 100x40 the y of 50 becomes 20. w must not be zero.
        cairo_scale(cr, 1, h / w);
        radial_glow(cr, w / 2, w / 2, w / 2, fill_of(e, "gold").with_alpha(0.9));
        cairo_restore(cr);
    } else if (kind == "spinner") {
        for (int i = 0; i < 8; ++i) {
            // Eight dots stand 45 degrees apart, and each frame turns them by 8/11 of a step.
            // Frame 11 would be a full turn and equal frame 0, so a loop of 11 frames has no jump.
            // Size and opacity grow with i, forming the tail.
            const double a = (i + frame * 8.0 / 11) * M_PI / 4;
            const double r = std::min(w, h) * 0.36;
            outlined_circle(cr, w / 2 + std::cos(a) * r, h / 2 + std::sin(a) * r, std::min(w, h) * (0.05 + 0.01 * i),
                            colour("text").with_alpha(0.3 + 0.09 * i), 1);
        }
    } else if (kind == "arrow" || kind == "spittle") {
        const Colour c = frame == 0 ? colour("red") : colour("glow");  // frame 0 enemy shot, 1 ally shot
        if (kind == "arrow") {
            outlined_rect(cr, w * 0.1, h * 0.38, w * 0.75, h * 0.24, 1, colour("wood"), 1.5);
            cairo_move_to(cr, w * 0.82, 1);
            cairo_line_to(cr, w - 1, h / 2);
            cairo_line_to(cr, w * 0.82, h - 1);
            cairo_close_path(cr);
            fill_outline(cr, colour("steel"), 1.5);
            set(cr, c);
            // Only this tail triangle carries the side colour on an arrow; shaft and head look the
            // same for both sides.
            cairo_move_to(cr, 0, 1);
            cairo_line_to(cr, w * 0.2, h / 2);
            cairo_line_to(cr, 0, h - 1);
            cairo_close_path(cr);
            cairo_fill(cr);
        } else {
            radial_glow(cr, w / 2, h / 2, w / 2, c.with_alpha(0.8));
            outlined_circle(cr, w / 2, h / 2, w * 0.25, c.darker(0.8), 1.5);
        }
    } else if (kind == "cart_cell") {
        // 0 free or taken, 1 locked, 2 taken or locked under a dragged squad, 3 free under a dragged squad
        const char* fills[] = {"wood", "stone_dark", "red", "green"};
        // frame indexes the list directly and must stay within 0 to 3. The two drag states are
        // slightly transparent.
        outlined_rect(cr, 2, 2, w - 4, h - 4, 8, colour(fills[frame]).with_alpha(frame >= 2 ? 0.75 : 1), 3);
        if (frame == 0) {
            set(cr, colour("wood").darker(0.8));
            cairo_set_line_width(cr, 2);
            for (double y : {h / 3, 2 * h / 3}) {
                cairo_move_to(cr, 6, y);
                cairo_line_to(cr, w - 6, y);
            }
            cairo_stroke(cr);
        }
        if (frame == 1) draw_symbol(cr, "lock", w / 2, h / 2, w * 0.5);
    } else if (kind == "counter") {
        // The pill starts at 0.3 h so that the symbol, centred at 0.5 h, overlaps its left end.
        outlined_rect(cr, h * 0.3, h * 0.12, w - h * 0.3, h * 0.76, h * 0.38, colour("000000A0"), 2);
        draw_symbol(cr, e.value("symbol", "coin"), h * 0.5, h / 2, h * 0.95);
    } else if (kind == "token") {
        const bool ally = e.value("side", "ally") == "ally";
        cairo_save(cr);
        cairo_translate(cr, w / 2, h * 0.85);
        // Flattens the circle into a ground ellipse: for w 100 it reaches 48 sideways and 16.8 up
        // and down. The restore keeps the symbol above it undistorted.
        cairo_scale(cr, 1, 0.35);
        outlined_circle(cr, 0, 0, w * 0.48, colour(ally ? "glow_dark" : "red"), 2);
        cairo_restore(cr);
        draw_symbol(cr, ally ? "skull" : "tower", w / 2, h * 0.45, w * 0.85);
    } else if (kind == "map_flag") {
        const bool ally = e.value("side", "ally") == "ally";
        // Cloth and pole use fixed coordinates, with the ally flag mirrored: its pole stands at 60
        // and the cloth reaches left to 5, while the enemy's stands at 11 and reaches right to 66.
        // Only the pole's length follows h.
        const double pole = ally ? 60 : 11;
        outlined_rect(cr, pole - 3, 4, 6, h - 4, 2, colour("wood_dark"), 1.5);
        const double dir = ally ? -1 : 1;
        cairo_move_to(cr, pole, 8);
        cairo_line_to(cr, pole + dir * 55, 18);
        cairo_line_to(cr, pole + dir * 42, 34);
        cairo_line_to(cr, pole + dir * 55, 50);
        cairo_line_to(cr, pole, 56);
        cairo_close_path(cr);
        fill_outline(cr, colour(ally ? "glow_dark" : "red"), 2);
        draw_symbol(cr, ally ? "skull" : "star", pole + dir * 24, 32, 26);
    } else if (kind == "shield") {
        cairo_move_to(cr, 4, 4);
        cairo_line_to(cr, w - 4, 4);
        cairo_line_to(cr, w - 4, h * 0.5);
        cairo_curve_to(cr, w - 4, h * 0.8, w * 0.6, h * 0.92, w / 2, h - 3);
        cairo_curve_to(cr, w * 0.4, h * 0.92, 4, h * 0.8, 4, h * 0.5);
        cairo_close_path(cr);
        fill_outline(cr, colour("red"), 4);
        draw_symbol(cr, "sword", w / 2, h * 0.45, w * 0.7);
    } else if (kind == "equip_frame") {
        // A rarity in the entry wins over frame; without one, frame itself is the rarity, so one
        // entry can cover all levels. It selects the colour by name and is also the number of
        // stars, none for 0.
        const int r = e.contains("rarity") ? e.value("rarity", 0) : frame;
        const Colour c = colour("rarity" + std::to_string(r));
        outlined_rect(cr, 0, 0, w, h, 14, c.darker(0.45), line);
        rounded_rect(cr, line * 1.5, line * 1.5, w - 3 * line, h - 3 * line, 10);
        set(cr, c);
        cairo_set_line_width(cr, line);
        cairo_stroke(cr);
        for (int i = 0; i < r; ++i) draw_symbol(cr, "star", w * 0.2 + i * 16, h - line * 3.5, 16);
    } else if (kind == "roll_arrow") {  // frame 0 up, frame 1 down
        cairo_save(cr);
        if (frame == 1) {
            // Together with the negative scale this maps y to h - y, mirroring the arrow about its
            // middle, so it keeps its place.
            cairo_translate(cr, 0, h);
            cairo_scale(cr, 1, -1);
        }
        draw_symbol(cr, "up", w / 2, h / 2, std::min(w, h) * 0.9);
        cairo_restore(cr);
    } else if (kind == "text") {
        label(cr, e.value("label", ""), w / 2, h / 2, w * 0.95, h * 0.7, colour("text"), 3);
    } else if (kind == "stamp") {
        stamp(cr, e.value("label", ""), w, h);
    } else if (kind == "plate_cap") {
        const std::string side = e.value("side", "middle");
        const double r = side == "middle" ? 0 : 18;
        const double x = side == "right" ? -r - line : 0, ww = side == "middle" ? w : w + r + line;
        cairo_save(cr);
        cairo_translate(cr, side == "left" ? 0 : x, 0);
        outlined_rect(cr, 0, 0, ww + (side == "left" ? r + line : 0), h, r, colour("plate"), 0);
        cairo_restore(cr);
        set(cr, colour("trim"));
        cairo_rectangle(cr, 0, 0, w, line);
        cairo_rectangle(cr, 0, h - line, w, line);
        // Only the outer end gets an upright trim, so caps and middle pieces join without a seam.
        if (side == "left") cairo_rectangle(cr, 0, 0, line, h);
        if (side == "right") cairo_rectangle(cr, w - line, 0, line, h);
        cairo_fill(cr);
    } else if (kind == "pack") {
        outlined_rect(cr, 0, 0, w, h, 18, colour("plate_light"), line);
        radial_glow(cr, w / 2, h * 0.55, w * 0.45, colour("crystal").with_alpha(0.6));
        for (int i = 0; i < 5; ++i) draw_symbol(cr, "crystal", w * (0.25 + 0.125 * i), h * (0.55 + (i % 2) * 0.08), w * 0.3);
    } else if (kind == "logo") {
        // Progress from 0 on the first frame to 1 on the last. A single frame counts as finished,
        // which also avoids dividing by zero. Frame 2 of 5 gives 0.5: glow at 0.7 of its size,
        // skull at 0.75, opacity 0.7.
        const double t = e.value("frames", 1) > 1 ? double(frame) / (e.value("frames", 1) - 1) : 1.0;
        radial_glow(cr, w / 2, h * 0.4, h * 0.45 * (0.4 + 0.6 * t), colour("glow").with_alpha(0.9));
        // Skull and label are collected in a group and faded as one picture, so overlaps do not
        // show through. The glow stays outside and only grows.
        cairo_push_group(cr);
        draw_symbol(cr, "skull", w / 2, h * 0.4, h * 0.55 * (0.5 + 0.5 * t));
        label(cr, e.value("label", ""), w / 2, h * 0.82, w * 0.9, h * 0.2, colour("gold"), std::max(2.0, h * 0.015));
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, std::min(1.0, 0.2 + t));
    } else {
        return false;
    }
    return true;
}

}  // namespace artgen
