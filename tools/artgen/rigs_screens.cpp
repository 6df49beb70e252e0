/*
 * Builds the rigs of the full-screen and menu pictures, such as defeat, victory and the end plate,
 * from the entry's "style". The style decides the images, bones and slots and names in `main` the
 * bone that carries the principal piece. The loop after it then keys every listed animation as an
 * entrance, an exit or an idle loop by moving that bone, while rays, glow and backdrop sit on
 * other bones where they must not follow it. Unlike the height-based figures, these use fixed
 * sizes.
 */
#include "tools/artgen/comic.h"
#include "tools/artgen/parts.h"
#include "tools/artgen/rigs.h"
#include "tools/artgen/symbols.h"

#include <cmath>

namespace artgen {

using nlohmann::json;

namespace {

// Twelve wedges, 30 degrees apart and 0.24 radians wide, over a soft glow. The idle turn in
// screen_rig relies on this spacing.
DrawFn rays(const Colour& c) {
    return [c](cairo_t* cr, double w, double h) {
        radial_glow(cr, w / 2, h / 2, w / 2, c.with_alpha(0.8));
        set(cr, c.with_alpha(0.5));
        for (int i = 0; i < 12; ++i) {
            const double a = i * M_PI / 6;
            cairo_move_to(cr, w / 2, h / 2);
            cairo_line_to(cr, w / 2 + std::cos(a - 0.12) * w / 2, h / 2 + std::sin(a - 0.12) * h / 2);
            cairo_line_to(cr, w / 2 + std::cos(a + 0.12) * w / 2, h / 2 + std::sin(a + 0.12) * h / 2);
            cairo_close_path(cr);
        }
        cairo_fill(cr);
    };
}

}  // namespace

// An unknown style is not an error: it gives a rig with just the root bone, and its animations are
// still written.
Rig screen_rig(const json& e) {
    const std::string style = e.value("style", "");
    Rig r;
    r.bone("root");
    std::string main = "root";
    if (style == "defeat") {
        r.bone("grob", "root");
        main = "grob";
        r.image("glow", 360, 300, glow_part(colour("glow").with_alpha(0.6)));
        r.image("tomb", 200, 240, [](cairo_t* cr, double w, double h) {
            cairo_move_to(cr, 4, h - 4);
            cairo_line_to(cr, 4, w / 2);
            // Rounds the top from the left side to the right. At w = 200 the radius is 96, so the
            // arc meets the sides at x = 4 and x = 196 and the outline of width 5 stays inside the
            // image.
            cairo_arc(cr, w / 2, w / 2, w / 2 - 4, M_PI, 2 * M_PI);
            cairo_line_to(cr, w - 4, h - 4);
            cairo_close_path(cr);
            fill_outline(cr, colour("stone"), 5);
            // carved deep enough to read on the stone
            label(cr, "R.I.P.", w / 2, h * 0.45, w * 0.7, h * 0.16, colour("plate_dark"), 0);
            draw_symbol(cr, "skull", w / 2, h * 0.72, h * 0.25);
        });
        // On the root and not on "grob", so the glow stays in place while the stone rises through
        // it.
        r.part("glow", "root", "glow", 0, -20);
        r.part("tomb", "grob", "tomb", 0, 0);
    } else if (style == "victory") {
        r.bone("win_plate_2", "root", 0, -20);
        main = "win_plate_2";
        r.image("rays", 520, 520, rays(colour("gold")));
        r.image("ribbon", 560, 130, [](cairo_t* cr, double w, double h) {
            // One ribbon tail for each side, the right one mirrored as w - x. They reach in to
            // 0.15 w and the band drawn next starts at 0.1 w, so it hides their inner ends.
            for (double s : {0.0, 1.0}) {
                cairo_move_to(cr, s ? w : 0, h * 0.3);
                cairo_line_to(cr, s ? w - w * 0.15 : w * 0.15, h * 0.3);
                cairo_line_to(cr, s ? w - w * 0.15 : w * 0.15, h * 0.95);
                cairo_line_to(cr, s ? w : 0, h * 0.95);
                cairo_line_to(cr, s ? w - w * 0.05 : w * 0.05, h * 0.62);
                cairo_close_path(cr);
                fill_outline(cr, colour("red").darker(0.7), 4);
            }
            outlined_rect(cr, w * 0.1, h * 0.05, w * 0.8, h * 0.75, 10, colour("red"), 4);
            outlined_rect(cr, w * 0.13, h * 0.12, w * 0.74, h * 0.61, 6, colour("red"), 2);
            for (double x : {0.2, 0.8}) draw_symbol(cr, "star", w * x, h * 0.42, h * 0.4);
        });
        // The rays have a bone of their own so that they can turn while the ribbon scales.
        r.bone("spin", "root", 0, -20);
        r.part("rays", "spin", "rays", 0, 0);
        r.part("ribbon", "win_plate_2", "ribbon", 0, 0);
    } else if (style == "coins") {
        r.image("coins", 150, 110, [](cairo_t* cr, double w, double h) {
            outlined_rect(cr, 0, 0, w, h, 16, colour("purple"), 4);
            // The middle coin sits higher: i % 2 lifts just i = 1, from 0.42 h to 0.32 h.
            for (int i = 0; i < 3; ++i) draw_symbol(cr, "coin", w * (0.25 + i * 0.18), h * (0.42 - (i % 2) * 0.1), h * 0.45);
            label(cr, "x3", w * 0.72, h * 0.45, w * 0.3, h * 0.35, colour("text"), 3);
            draw_symbol(cr, "video", w * 0.5, h * 0.8, h * 0.3);
        });
        r.part("coins", "root", "coins", 0, 0);
    } else if (style == "icon_bg") {
        r.image("rays", 200, 200, rays(colour("glow")));
        r.bone("spin", "root");
        r.part("rays", "spin", "rays", 0, 0);
    } else if (style == "icon_fg") {
        r.image("ring", 130, 130, [](cairo_t* cr, double w, double h) {
            set(cr, kInk);
            cairo_set_line_width(cr, 10);
            cairo_arc(cr, w / 2, h / 2, w / 2 - 8, 0, 2 * M_PI);
            // Keeps the path for the second stroke: 6 of gold over 10 of ink leaves a dark rim of
            // 2 on both edges.
            cairo_stroke_preserve(cr);
            set(cr, colour("gold"));
            cairo_set_line_width(cr, 6);
            cairo_stroke(cr);
            draw_symbol(cr, "star", w * 0.85, h * 0.15, w * 0.25);
        });
        r.part("ring", "root", "ring", 0, 0);
    } else if (style == "the_end") {
        // Its own scene shows nothing else: a backdrop wide and tall enough for every view.
        r.image("backdrop", 1800, 1100, [](cairo_t* cr, double w, double h) {
            set(cr, colour("plate_dark").darker(0.6));
            cairo_paint(cr);
            radial_glow(cr, w / 2, h / 2, h * 0.55, colour("glow_dark").with_alpha(0.6));
        });
        // The backdrop stays on the root, so the zoom of the plate cannot pull its edges into
        // view.
        r.part("backdrop", "root", "backdrop", 0, 0);
        r.bone("plate", "root");
        main = "plate";
        r.image("plate", 720, 420, [](cairo_t* cr, double w, double h) {
            outlined_rect(cr, 0, 0, w, h, 24, colour("plate"), 6);
            outlined_rect(cr, 14, 14, w - 28, h - 28, 16, colour("plate_dark"), 3);
            radial_glow(cr, w / 2, h * 0.38, h * 0.35, colour("glow"));
            draw_symbol(cr, "skull", w / 2, h * 0.38, h * 0.4);
            label(cr, "SKELETON LORD", w / 2, h * 0.78, w * 0.8, h * 0.2, colour("gold"), 4);
        });
        r.part("plate", "plate", "plate", 0, 0);
    } else if (style == "comic") {
        comic_rig(r, e);
    } else if (style == "promo") {
        r.image("plate", 150, 150, [](cairo_t* cr, double w, double h) {
            outlined_rect(cr, 0, 0, w, h, 24, colour("plate_light"), 5);
            label(cr, "PLAY", w / 2, h * 0.88, w * 0.5, h * 0.14, colour("gold"), 2);
        });
        r.image("icon", 100, 100, [](cairo_t* cr, double w, double h) { draw_symbol(cr, "star", w / 2, h / 2, w); });
        r.part("plate", "root", "plate", 0, 0);
        r.part("icon", "root", "icon", 0, -10);
    }
    for (const auto& [name, spec] : e["animations"].items()) {
        const int F = frames_of(spec);
        const double f = F;
        Animation& a = r.anim(name, F);
        const bool enter = name == "action" || name == "appear" || name == "0_action_0";
        // Comic and the_end are tested before any name, so all their animations get the same
        // movement.
        if (style == "comic") {
            comic_animation(a);
        } else if (style == "the_end") {
            // These are fixed frames, not shares of f: the plate takes 38 frames to settle however
            // long the animation is.
            a.scl(main, {{0, 0.3, 0.3}, {30, 1.08, 1.08}, {38, 1, 1}});
            a.fade("plate", {{0, 0}, {20, 1}});
        } else if (style == "defeat" && enter) {
            // The stone comes up from 160 below, overshoots by 10 and settles. With F = 40 that is
            // at frames 24 and 30, and it is fully opaque by frame 12, well before it arrives.
            a.move("grob", {{0, 0, 160}, {0.6 * f, 0, -10}, {0.75 * f, 0, 0}});
            a.fade("tomb", {{0, 0}, {0.3 * f, 1}});
            a.fade("glow", {{0, 0}, {0.8 * f, 1}});
        } else if (name == "0_action_1") {
            // The exit scales the root, so everything on the screen swells briefly and then
            // shrinks to nothing with it.
            a.scl("root", {{0, 1, 1}, {0.3 * f, 1.1, 1.1}, {f, 0, 0}});
        } else if (enter) {
            // Pops in from nothing, overshoots, dips and ends at exactly 1, the scale at which the
            // idle loop begins.
            a.scl(main == "root" ? "root" : main, {{0, 0, 0}, {0.6 * f, 1.15, 1.15}, {0.8 * f, 0.95, 0.95}, {f, 1, 1}});
            if (style == "victory") a.fade("rays", {{0, 0}, {f, 1}});
        } else {  // idle loops
            a.scl(main, {{0, 1, 1}, {f / 2, 1.05, 1.05}, {f, 1, 1}});
            // 30 degrees is the gap between two rays, so the end of the loop looks like its start
            // although the turn is not a full one.
            if (style == "victory" || style == "icon_bg") a.rot("spin", {{0, 0}, {f, 30}});
            // Starts from full strength, where the entrance left the glow.
            if (style == "defeat") a.fade("glow", {{0, 1}, {f / 2, 0.5}, {f, 1}});
        }
    }
    return r;
}

}  // namespace artgen
