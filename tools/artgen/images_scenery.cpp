/*
 * Paints places: battle backgrounds, the strips in front of them, the tiles of the world map and
 * the marks of its locations. draw_scenery chooses the painter by the entry's kind. Random details
 * come from generators with set seeds: props in battle scenes follow the entry's path, while the
 * lines that must meet between strips and the whole map use constants. A battle scene is a list of
 * regions with alpha stops, and the same stops fade the painting and decide where props may stand.
 */
#include "tools/artgen/images.h"
#include "tools/artgen/symbols.h"

#include "progression/world_map/map_points.h"

#include <cmath>
#include <utility>
#include <vector>

namespace artgen {

using nlohmann::json;

namespace {

// (x, y) is the middle of the foot and s the full height. Kind 0 is a headstone, whose sides of
// 0.7 s carry an arch of radius 0.3 s; any other kind is a cross.
void tomb(cairo_t* cr, double x, double y, double s, int kind) {
    if (kind == 0) {
        cairo_move_to(cr, x - s * 0.3, y);
        cairo_line_to(cr, x - s * 0.3, y - s * 0.7);
        cairo_arc(cr, x, y - s * 0.7, s * 0.3, M_PI, 2 * M_PI);
        cairo_line_to(cr, x + s * 0.3, y);
        cairo_close_path(cr);
        fill_outline(cr, colour("stone"), std::max(1.5, s * 0.05));
    } else {
        rounded_rect(cr, x - s * 0.06, y - s, s * 0.12, s, 1);
        rounded_rect(cr, x - s * 0.3, y - s * 0.78, s * 0.6, s * 0.12, 1);
        fill_outline(cr, colour("stone_dark"), std::max(1.5, s * 0.05));
    }
}

// A dead tree takes four numbers from the generator and a living one takes one, so changing either
// moves everything drawn later from the same generator.
void tree(cairo_t* cr, double x, double y, double s, bool dead, Rng& rng) {
    outlined_rect(cr, x - s * 0.07, y - s * 0.6, s * 0.14, s * 0.6, 2, colour("wood_dark"), std::max(1.5, s * 0.03));
    if (dead) {
        set(cr, kInk);
        cairo_set_line_width(cr, std::max(2.0, s * 0.05));
        for (int i = 0; i < 4; ++i) {
            const double by = y - s * (0.4 + 0.12 * i), dir = i % 2 ? 1 : -1;
            cairo_move_to(cr, x, by);
            cairo_line_to(cr, x + dir * s * rng.uniform(0.2, 0.35), by - s * 0.2);
        }
        cairo_stroke(cr);
        return;
    }
    const Colour g = colour("grass_dark").mix(colour("grass"), rng.uniform(0, 0.6));
    // Three overlapping triangles, from the bottom up, with half widths of 0.45, 0.37 and 0.29 s.
    // The last one peaks at 1.39 s, so a living tree stands taller than its s.
    for (int i = 0; i < 3; ++i) {
        cairo_move_to(cr, x - s * (0.45 - i * 0.08), y - s * (0.45 + i * 0.22));
        cairo_line_to(cr, x, y - s * (0.95 + i * 0.22));
        cairo_line_to(cr, x + s * (0.45 - i * 0.08), y - s * (0.45 + i * 0.22));
        cairo_close_path(cr);
        fill_outline(cr, g, std::max(1.5, s * 0.03));
    }
}

// Battle strips are laid side by side in any order of kinds, so every strip ends in the same edge
// look: the sky, hills and ground fade at both ends into the middle ground between the cemetery and
// the forest, the hill line and the front line are the same at both ends of every strip, and no
// tomb, tree or bush crosses an edge. A transition strip holds the cemetery on its left half and
// the forest on its right.
struct Look {
    Colour sky_top, sky_bottom, hills, ground;
    Look mix(const Look& o, double t) const {
        return {sky_top.mix(o.sky_top, t), sky_bottom.mix(o.sky_bottom, t), hills.mix(o.hills, t), ground.mix(o.ground, t)};
    }
};

Look look_of(bool cemetery) {
    if (cemetery)
        return {colour("night"), colour("plate").lighter(0.2), colour("plate_light").darker(0.7),
                colour("grass_dark").mix(colour("stone_dark"), 0.4)};
    return {colour("sky").darker(0.75), colour("sky").lighter(0.25), colour("grass_dark").darker(0.7), colour("grass_dark")};
}

// Where along a strip (0..1) a kind shows, as alpha stops; it is 0 at both ends.
using Stops = std::vector<std::pair<double, double>>;
// Interpolates linearly between neighbouring stops, which must be in ascending order. With {0, 0}
// and {0.15, 1}, u = 0.06 gives 0.4. Where two stops share a place the later one's alpha is used,
// and past the last stop the result is 0.
double weight(const Stops& stops, double u) {
    for (std::size_t i = 1; i < stops.size(); ++i)
        if (u <= stops[i].first) {
            const auto [u0, a0] = stops[i - 1];
            const auto [u1, a1] = stops[i];
            return u1 > u0 ? a0 + (a1 - a0) * (u - u0) / (u1 - u0) : a1;
        }
    return 0;
}

struct Region {
    bool cemetery;
    Stops stops;
};

// Splits a scene by the words in its name, in either order. A name with both words gets two
// regions that are both at 0 in the middle, where the neutral look shows through. A name with
// neither counts as forest.
std::vector<Region> regions_of(const std::string& scene) {
    const bool cemetery = scene.find("cemetery") != std::string::npos;
    const bool forest = scene.find("forest") != std::string::npos;
    if (cemetery && forest)
        return {{true, {{0, 0}, {0.15, 1}, {0.35, 1}, {0.5, 0}, {1, 0}}}, {false, {{0, 0}, {0.5, 0}, {0.65, 1}, {0.85, 1}, {1, 0}}}};
    return {{cemetery, {{0, 0}, {0.15, 1}, {0.85, 1}, {1, 0}}}};
}

// The far hills: one line for every kind, the same height at both ends.
void hill_line(cairo_t* cr, double w, double base, double amp) {
    // A constant seed, not the entry's, gives every strip the same hills.
    Rng rng(77);
    const int n = 12;
    std::vector<double> y(n + 1);
    for (int i = 0; i < n; ++i) y[i] = base - amp * rng.uniform(0.3, 1.0);
    // The last height copies the first, so the line meets itself where two strips touch.
    y[n] = y[0];
    // The shape closes far below the strip; the clip cuts it off and the ground covers its lower
    // part.
    cairo_move_to(cr, 0, base + 2000);
    for (int i = 0; i <= n; ++i) cairo_line_to(cr, w * i / n, y[i]);
    cairo_line_to(cr, w, base + 2000);
    cairo_close_path(cr);
}

void paint_look(cairo_t* cr, const Look& look, double w, double h, double horizon) {
    // The sky runs to 40 pixels below the horizon and the ground starts 30 below it, so the layers
    // overlap without a gap.
    gradient_rect(cr, 0, 0, w, horizon + 40, look.sky_top, look.sky_bottom);
    hill_line(cr, w, horizon, 80);
    set(cr, look.hills);
    cairo_fill(cr);
    gradient_rect(cr, 0, horizon + 30, w, h - horizon - 30, look.ground, look.ground.mix(colour("dirt"), 0.5));
    // the path the battle is fought on, soft at its top and bottom and open at both ends
    cairo_pattern_t* path = cairo_pattern_create_linear(0, h * 0.52, 0, h * 0.76);
    const Colour dirt = colour("dirt");
    // The outer stops keep the dirt colour and only drop its alpha, so the path fades without
    // shifting in hue.
    cairo_pattern_add_color_stop_rgba(path, 0, dirt.r, dirt.g, dirt.b, 0);
    cairo_pattern_add_color_stop_rgba(path, 0.15, dirt.r, dirt.g, dirt.b, 0.35);
    cairo_pattern_add_color_stop_rgba(path, 0.85, dirt.r, dirt.g, dirt.b, 0.35);
    cairo_pattern_add_color_stop_rgba(path, 1, dirt.r, dirt.g, dirt.b, 0);
    cairo_rectangle(cr, 0, h * 0.52, w, h * 0.24);
    cairo_set_source(cr, path);
    cairo_fill(cr);
    cairo_pattern_destroy(path);
}

// Paints what the group drawn since cairo_push_group holds, faded along x by `stops`.
void pop_faded(cairo_t* cr, const Stops& stops, double w) {
    cairo_pop_group_to_source(cr);
    cairo_pattern_t* mask = cairo_pattern_create_linear(0, 0, w, 0);
    // Only the alpha of a mask counts, so the black of these stops never shows.
    for (const auto& [u, a] : stops) cairo_pattern_add_color_stop_rgba(mask, u, 0, 0, 0, a);
    cairo_mask(cr, mask);
    cairo_pattern_destroy(mask);
}

void battle_background(cairo_t* cr, const std::string& scene, double w, double h, std::uint64_t seed) {
    Rng rng(seed);
    const double horizon = h * 0.4;
    const auto regions = regions_of(scene);
    // The half-and-half look covers the whole strip first. The regions are faded in over it and
    // are at 0 at both ends, so this is what remains at every edge.
    paint_look(cr, look_of(true).mix(look_of(false), 0.5), w, h, horizon);
    for (const auto& r : regions) {
        // Drawing now goes to a separate group until pop_faded takes it off again; the two calls
        // must stay paired.
        cairo_push_group(cr);
        paint_look(cr, look_of(r.cemetery), w, h, horizon);
        pop_faded(cr, r.stops, w);
    }
    // Each kind's things stand where it shows fully, clear of the edges.
    auto spot = [&](bool cemetery, double margin) {
        // Tries up to 20 random places and gives -1 if none fits, as happens each time the scene
        // lacks the wanted kind; callers then draw nothing. In a mixed scene the cemetery weighs
        // more than 0.6 between u = 0.09 and 0.41. The margin is the prop's reach to the side.
        for (int tries = 0; tries < 20; ++tries) {
            const double x = rng.uniform(margin, w - margin);
            for (const auto& r : regions)
                if (r.cemetery == cemetery && weight(r.stops, x / w) > 0.6) return x;
        }
        return -1.0;
    };
    for (const auto& r : regions) {
        if (!r.cemetery) continue;
        // The pale disc hangs at three quarters of the width if the cemetery shows there. In a
        // mixed scene its weight at 0.75 is 0, so the disc moves to one quarter.
        const double x = weight(r.stops, 0.75) > 0.6 ? w * 0.75 : w * 0.25;
        radial_glow(cr, x, h * 0.2, 120, colour("bone").with_alpha(0.5));
        outlined_circle(cr, x, h * 0.2, 45, colour("bone"), 0);
    }
    for (int i = 0; i < 60; ++i) {
        set(cr, colour("FFFFFF").with_alpha(rng.uniform(0.2, 0.7)));
        // The margin of 4 exceeds the largest radius of 2.5, so no dot is cut at a side edge.
        circle(cr, rng.uniform(4, w - 4), rng.uniform(0, horizon * 0.8), rng.uniform(1, 2.5));
        cairo_fill(cr);
    }
    // From here on things are painted from far to near: living trees at the horizon, then tombs
    // and dead trees lower down, and grass over them all.
    for (int i = 0; i < 22; ++i) {
        const double s = rng.uniform(90, 170), y = horizon + rng.uniform(0, 40);
        if (const double x = spot(false, s * 0.5); x >= 0) tree(cr, x, y, s, false, rng);
    }
    for (int i = 0; i < 14; ++i) {
        const double s = rng.uniform(30, 55), y = horizon + rng.uniform(40, 90);
        if (const double x = spot(true, s * 0.4); x >= 0) tomb(cr, x, y, s, i % 2);
    }
    for (int i = 0; i < 4; ++i) {
        const double s = rng.uniform(100, 160), y = horizon + rng.uniform(30, 80);
        if (const double x = spot(true, s * 0.45); x >= 0) tree(cr, x, y, s, true, rng);
    }
    for (int i = 0; i < 400; ++i) {
        set(cr, colour("grass").with_alpha(rng.uniform(0.2, 0.5)));
        // A blade leans 3 pixels at most and is 2 wide, so a margin of 5 keeps it inside the
        // strip.
        const double x = rng.uniform(5, w - 5), y = rng.uniform(horizon + 40, h);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + rng.uniform(-3, 3), y - rng.uniform(5, 12));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
}

void front_strip(cairo_t* cr, const std::string& scene, double w, double h, std::uint64_t seed) {
    Rng rng(seed);
    const auto regions = regions_of(scene);
    // the same line for every kind, meeting itself at the ends
    Rng line_rng(91);
    const int n = 40;
    std::vector<double> y(n + 1);
    // Heights stay between 0.43 and 0.67 of h. They come from the generator with the constant
    // seed, leaving the entry's own one for the props.
    for (int i = 0; i < n; ++i) y[i] = h * (0.55 + line_rng.uniform(-0.12, 0.12));
    y[n] = y[0];
    // The outline runs 4 pixels outside the sides and bottom, so the clip hides its stroke there
    // and only the top line shows.
    cairo_move_to(cr, -4, h + 4);
    cairo_line_to(cr, -4, y[0]);
    for (int i = 0; i <= n; ++i) cairo_line_to(cr, w * i / n, y[i]);
    cairo_line_to(cr, w + 4, y[n]);
    cairo_line_to(cr, w + 4, h + 4);
    cairo_close_path(cr);
    fill_outline(cr, colour("grass_dark").darker(0.8), 3);
    for (int i = 0; i < 10; ++i) {
        // The right margin is wider because bushes grow to the right: the third is centred at x +
        // 44 with radius 26, so it ends about 70 pixels past x.
        const double x = rng.uniform(60, w - 110);
        for (const auto& r : regions) {
            if (weight(r.stops, x / w) <= 0.6) continue;
            // Tombs use the even rounds only, so a cemetery strip has five at most; rounds 0, 4
            // and 8 give crosses and the others headstones.
            if (r.cemetery && i % 2 == 0) tomb(cr, x, h * 0.8, rng.uniform(45, 70), i % 4 == 0);
            else if (!r.cemetery)
                for (int k = 0; k < 3; ++k) outlined_circle(cr, x + k * 22, h * 0.62, 26, colour("grass_dark").mix(colour("grass"), 0.3 * k), 2);
        }
    }
}

// The world map is one picture cut into tiles laid side by side: each tile draws the whole map
// shifted by its place, so land, river, trees and the road run on across the cuts. The road joins
// the level points in order, from the points the map screen places its levels at.
void world_map(cairo_t* cr, int index, double w, double h) {
    constexpr int kTiles = 4;
    const double total = w * kTiles, cy = h / 2;
    cairo_save(cr);
    // Tiles are counted from 1: tile 3 moves the map left by two widths, and the clip set by
    // render_image keeps just its part.
    cairo_translate(cr, -(index - 1) * w, 0);
    // undead lands on the left turning to human lands on the right
    const Colour undead = colour("plate_light"), human = colour("grass");
    cairo_pattern_t* land = cairo_pattern_create_linear(0, 0, total, 0);
    for (int i = 0; i <= 4; ++i) {
        const Colour c = undead.mix(human, i / 4.0).darker(0.9);
        cairo_pattern_add_color_stop_rgb(land, i / 4.0, c.r, c.g, c.b);
    }
    cairo_rectangle(cr, 0, 0, total, h);
    cairo_set_source(cr, land);
    cairo_fill(cr);
    cairo_pattern_destroy(land);
    gradient_rect(cr, 0, 0, total, h, colour("FFFFFF").with_alpha(0.08), colour("000000").with_alpha(0.18));
    // Every tile must take the same numbers in the same order, or things would not line up across
    // the cuts. For that reason nothing here may depend on the index, such as skipping what lies
    // outside the tile.
    Rng rng(1000);
    for (int i = 0; i < 28; ++i) {
        const double x = rng.uniform(0, total), y = rng.uniform(0, h), r = rng.uniform(80, 200);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        // The scale flattens the circle into an ellipse; the path stays after the restore and is
        // filled in map coordinates.
        cairo_scale(cr, 1, 0.5);
        circle(cr, 0, 0, r);
        cairo_restore(cr);
        set(cr, colour("000000").with_alpha(0.12));
        cairo_fill(cr);
    }
    // a river winding across the whole map
    set(cr, colour("blue").with_alpha(0.7));
    cairo_set_line_width(cr, 26);
    cairo_move_to(cr, 0, h * 0.2);
    // Each curve starts where the last one ended. The heights at the tile borders are 0.3, 0.2,
    // 0.3 and 0.2 of h.
    for (int i = 0; i < kTiles; ++i)
        cairo_curve_to(cr, w * (i + 0.3), h * 0.05, w * (i + 0.6), h * 0.35, w * (i + 1), h * (i % 2 ? 0.2 : 0.3));
    cairo_stroke(cr);
    // the road, a smooth curve through every level point
    const auto& points = progression::map_points();
    // A point's x counts from the left edge of the whole map, its y from the middle of the height.
    auto at = [&](std::size_t i) { return std::pair{points[i].x, cy + points[i].y}; };
    auto road = [&] {
        cairo_move_to(cr, points[0].x, cy + points[0].y);
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            // At the two ends the missing neighbour is replaced by the end point itself.
            const auto [x0, y0] = at(i == 0 ? 0 : i - 1);
            const auto [x1, y1] = at(i);
            const auto [x2, y2] = at(i + 1);
            const auto [x3, y3] = at(std::min(points.size() - 1, i + 2));
            // Each control point lies a sixth of the distance between the neighbours away from its
            // own point, which makes the curve pass smoothly through every level. For x of 0, 100,
            // 200 and 300 the middle piece gets controls at 133 and 167.
            cairo_curve_to(cr, x1 + (x2 - x0) / 6, y1 + (y2 - y0) / 6, x2 - (x3 - x1) / 6, y2 - (y3 - y1) / 6, x2, y2);
        }
    };
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Stroking consumes the path, so the road is traced three times: a dark line of 24, the
    // surface of 17, which leaves a rim of 3.5 on both sides, and the dashes along the middle.
    road();
    set(cr, kInk.with_alpha(0.6));
    cairo_set_line_width(cr, 24);
    cairo_stroke(cr);
    road();
    set(cr, colour("dirt").lighter(0.2));
    cairo_set_line_width(cr, 17);
    cairo_stroke(cr);
    road();
    const double dash[] = {14, 16};
    cairo_set_dash(cr, dash, 2, 0);
    set(cr, colour("bone").with_alpha(0.75));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    // trees and graves, dead in the undead lands, keeping off the road
    auto near_road = [&](double x, double y) {
        // The distance is measured to the level points, with 90 pixels kept clear around each.
        for (const auto& p : points)
            if (std::hypot(p.x - x, cy + p.y - y) < 90) return true;
        return false;
    };
    for (int i = 0; i < 110; ++i) {
        const double x = rng.uniform(20, total - 20), y = rng.uniform(h * 0.05, h * 0.95), s = rng.uniform(40, 70);
        // The further left a tree stands, the likelier it is to be dead, which matches the land's
        // change of colour.
        const bool dead = rng.uniform() > x / total;
        if (!near_road(x, y)) tree(cr, x, y, s, dead, rng);
    }
    // Graves are limited to the left half of the map and towers to the right.
    for (int i = 0; i < 24; ++i) {
        const double x = rng.uniform(50, total * 0.5), y = rng.uniform(100, h - 50);
        if (!near_road(x, y)) tomb(cr, x, y, 40, i % 2);
    }
    for (int i = 0; i < 8; ++i) {
        const double x = rng.uniform(total * 0.5, total - 100), y = rng.uniform(100, h - 100);
        if (!near_road(x, y)) draw_symbol(cr, "tower", x, y, 90);
    }
    cairo_restore(cr);
}

void location(cairo_t* cr, int index, double w, double h) {
    // Each index has its own constant seed, so the locations differ from one another but come out
    // the same on every run.
    Rng rng(2000 + index);
    cairo_save(cr);
    cairo_translate(cr, w / 2, h * 0.75);
    cairo_scale(cr, 1, 0.35);
    circle(cr, 0, 0, w * 0.45);
    cairo_restore(cr);
    set(cr, colour("plate_dark").with_alpha(0.6));
    cairo_fill(cr);
    radial_glow(cr, w / 2, h * 0.6, w * 0.35, colour("glow").with_alpha(0.5));
    outlined_rect(cr, w * 0.42, h * 0.2, w * 0.16, h * 0.55, 3, colour("stone_dark"), 3);
    cairo_move_to(cr, w * 0.38, h * 0.22);
    cairo_line_to(cr, w / 2, h * 0.04);
    cairo_line_to(cr, w * 0.62, h * 0.22);
    cairo_close_path(cr);
    fill_outline(cr, colour("purple").darker(0.6), 3);
    // The number of tombs grows with the index: location 2 has five.
    for (int i = 0; i < 3 + index; ++i) tomb(cr, rng.uniform(w * 0.1, w * 0.9), h * rng.uniform(0.7, 0.85), 30, i % 2);
    draw_symbol(cr, "skull", w / 2, h * 0.4, w * 0.12);
}

}  // namespace

bool draw_scenery(cairo_t* cr, const json& e, double w, double h) {
    const std::string kind = e.value("kind", "");
    const std::string scene = e.value("scene", "plain");
    // The same path gives the same details every time, while renaming an entry rearranges its
    // picture.
    const std::uint64_t seed = hash(e.value("path", ""));
    if (kind == "background") {
        // "plain", also used when no scene is given, stops at the gradient and faint glows;
        // "loading" goes on to paint a cemetery.
        if (scene == "plain" || scene == "loading") {
            const Colour c = colour(e.value("fill", std::string("plate_dark")));
            gradient_rect(cr, 0, 0, w, h, c.lighter(0.1), c.darker(0.6));
            Rng rng(seed);
            for (int i = 0; i < 30; ++i) {
                radial_glow(cr, rng.uniform(0, w), rng.uniform(0, h), rng.uniform(60, 160), colour("FFFFFF").with_alpha(0.04));
            }
            if (scene == "loading") battle_background(cr, "cemetery", w, h, seed);
        } else {
            battle_background(cr, scene, w, h, seed);
        }
    } else if (kind == "background_front") {
        front_strip(cr, scene, w, h, seed);
    } else if (kind == "map") {
        world_map(cr, e.value("index", 1), w, h);
    } else if (kind == "map_location") {
        location(cr, e.value("index", 1), w, h);
    } else {
        // Nothing has been painted at this point, so render_image can offer the entry to the next
        // family.
        return false;
    }
    return true;
}

}  // namespace artgen
