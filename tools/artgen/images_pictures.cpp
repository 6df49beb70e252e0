/*
 * Draws the pictures made from unit rigs (portraits, spawn cards, squads, items) as well as empty
 * equipment slots, and holds render_image, which turns an image entry into a surface. render_image
 * offers every frame of a strip to the three drawing families until one accepts the kind. The
 * pictures here look up a skeleton entry in the Library by its "side:unit" key, rebuild the rig
 * from it and render its parts in memory. Nothing is kept between calls, so each figure pays for
 * its own rig.
 */
#include "tools/artgen/images.h"
#include "tools/artgen/rigs.h"
#include "tools/artgen/symbols.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>

namespace artgen {

using nlohmann::json;

Library Library::from_manifest(const json& manifest) {
    Library lib;
    for (const auto& e : manifest.at("assets")) {
        if (e.value("type", "") != "skeleton" || !e.contains("unit")) continue;
        const std::string key = e.value("side", "ally") + ":" + e.value("unit", "");
        // The first entry for a key wins; later ones with the same side and unit are ignored, so
        // manifest order matters.
        if (!lib.units.count(key)) lib.units[key] = e;
    }
    return lib;
}

namespace {

// Estimated width of a figure as a share of its height. draw_unit_figure relies on it in place of
// measuring, so a broad new rig needs its own case or it may spill out of its box.
double width_factor(const std::string& rig, const std::string& unit) {
    if (rig == "rider") return 1.5;
    if (rig == "catapult") return 1.3;
    if (unit == "mud") return 0.9;
    return 0.75;
}

}  // namespace

void draw_unit_figure(cairo_t* cr, const Library& lib, const std::string& key, double cx, double base, double box_w,
                      double box_h, const std::string& anim, double anim_frame) {
    const auto it = lib.units.find(key);
    if (it == lib.units.end()) throw std::runtime_error("no rig for unit " + key);
    const json& e = it->second;
    const Rig rig = build_rig(e);
    std::map<std::string, Surface> rendered;
    for (const auto& [k, p] : rig.images) rendered.emplace(k, render_part(p, rig.flipped));
    // The 15% on top leaves headroom above the nominal height. With height 100 and a 92 x 90 box,
    // H is 115 and W is 75, so the scale is min(0.78, 1.23) = 0.78.
    const double H = e.value("height", 100.0) * 1.15;
    const double W = e.value("height", 100.0) * width_factor(e.value("rig", ""), e.value("unit", ""));
    const double s = std::min(box_h / H, box_w / W);
    std::set<std::string> hidden;
    // The commander wears the same head and weapon choice in each of these pictures; other rigs
    // hide nothing.
    if (e.value("rig", "") == "commander") hidden = commander_hidden(rig, {{"head", "noble_sir"}, {"right_hand", "steel"}});
    cairo_save(cr);
    // The rig's origin lands on (cx, base). Scaling after the move leaves that point in place, so
    // figures of different sizes stand on one line.
    cairo_translate(cr, cx, base);
    cairo_scale(cr, s, s);
    draw_rig(cr, rig, anim, anim_frame, rendered, hidden);
    cairo_restore(cr);
}

namespace {

std::string unit_key(const json& e) { return e.value("side", "ally") + ":" + e.value("unit", ""); }

void backdrop(cairo_t* cr, const json& e, double w, double h) {
    const std::string b = e.value("backdrop", "");
    const Colour side = e.value("side", "ally") == "ally" ? colour("glow_dark") : colour("red").darker(0.7);
    // With another value, or none, nothing is painted and the figure stands on a transparent
    // ground.
    if (b == "circle") {
        outlined_circle(cr, w / 2, h / 2, std::min(w, h) / 2, colour("plate_light"), 3);
        radial_glow(cr, w / 2, h / 2, std::min(w, h) * 0.45, side.with_alpha(0.7));
    } else if (b == "square") {
        outlined_rect(cr, 0, 0, w, h, 10, colour("plate_light"), 3);
        radial_glow(cr, w / 2, h / 2, std::min(w, h) * 0.5, side.with_alpha(0.6));
    }
}

// Draws one item from the commander's own part images. A first pass over the keys finds a common
// scale, a second draws the parts that the caller rendered into `parts`.
void item_picture(cairo_t* cr, const json& item, double w, double h, const Rig& commander,
                  const std::map<std::string, Surface>& parts) {
    const std::string slot = item.value("slot", ""), set = item.value("set", "bare");
    const int rarity = item.value("rarity", 0);
    radial_glow(cr, w / 2, h / 2, w * 0.5, colour("rarity" + std::to_string(rarity)).with_alpha(0.55));
    // Image keys are built from slot, set and part, and are listed in painting order, back to
    // front. A set may lack some of them; those are skipped.
    std::vector<std::string> keys;
    if (slot == "head") keys = {"head_" + set + "_skull", "head_" + set + "_wear"};
    if (slot == "body") keys = {"body_" + set + "_cloth"};
    if (slot == "legs") keys = {"legs_" + set + "_leg_back", "legs_" + set + "_leg_front", "legs_" + set + "_foot_front"};
    if (slot == "right_hand") keys = {"rhand_" + set + "_glow", "rhand_" + set + "_weapon"};
    if (slot == "left_hand") keys = {"lhand_" + set + "_held"};
    double total_w = 0, max_h = 0;
    std::vector<const PartImage*> imgs;
    for (const auto& k : keys) {
        if (const PartImage* p = commander.find_image(k)) {
            imgs.push_back(p);
            // Both values are maxima, not sums, as the parts are drawn over each other at one
            // scale. Parts of 40 x 60 and 50 x 30 in a 100 x 100 picture give min(80 / 50, 80 /
            // 60) = 1.33.
            total_w = std::max(total_w, double(p->w));
            max_h = std::max(max_h, double(p->h));
        }
    }
    // Also keeps the division below from meeting a zero size.
    if (imgs.empty()) return;
    const double s = std::min(w * 0.8 / total_w, h * 0.8 / max_h);
    int i = 0;
    for (const auto& k : keys) {
        const auto it = parts.find(k);
        if (it == parts.end()) continue;
        const PartImage* p = commander.find_image(k);
        cairo_save(cr);
        // The three leg parts spread to -18%, 0 and +18% of the width. The index counts drawn
        // parts, not keys, so a missing part shifts those after it.
        const double dx = slot == "legs" ? (i - 1) * w * 0.18 : 0;
        // The second head part, the headwear, is raised by a fifth of the height to sit above the
        // skull's centre.
        const double dy = slot == "head" && i == 1 ? -h * 0.2 : 0;
        cairo_translate(cr, w / 2 + dx, h / 2 + dy);
        cairo_rotate(cr, slot == "right_hand" ? M_PI / 5 : 0);
        cairo_scale(cr, s, s);
        cairo_set_source_surface(cr, it->second.get(), -p->w / 2.0, -p->h / 2.0);
        cairo_paint(cr);
        cairo_restore(cr);
        ++i;
    }
}

// The outline of what an equipment slot holds, in a box of 1 x 1 centred on the origin.
void slot_silhouette(cairo_t* cr, const std::string& slot) {
    if (slot == "head") {  // a helmed skull
        cairo_arc(cr, 0, -0.05, 0.3, M_PI, 2 * M_PI);
        cairo_line_to(cr, 0.36, 0.02);
        cairo_line_to(cr, 0.22, 0.05);
        cairo_line_to(cr, 0.2, 0.3);
        cairo_line_to(cr, -0.2, 0.3);
        cairo_line_to(cr, -0.22, 0.05);
        cairo_line_to(cr, -0.36, 0.02);
        cairo_close_path(cr);
        cairo_move_to(cr, -0.04, -0.35);
        cairo_line_to(cr, 0, -0.45);
        cairo_line_to(cr, 0.04, -0.35);
        cairo_close_path(cr);
    } else if (slot == "body") {  // a breastplate with shoulders
        cairo_move_to(cr, -0.12, -0.36);
        cairo_curve_to(cr, -0.05, -0.3, 0.05, -0.3, 0.12, -0.36);
        cairo_line_to(cr, 0.38, -0.26);
        cairo_line_to(cr, 0.34, -0.04);
        cairo_line_to(cr, 0.24, -0.06);
        cairo_line_to(cr, 0.22, 0.36);
        cairo_line_to(cr, -0.22, 0.36);
        cairo_line_to(cr, -0.24, -0.06);
        cairo_line_to(cr, -0.34, -0.04);
        cairo_line_to(cr, -0.38, -0.26);
        cairo_close_path(cr);
    } else if (slot == "left_hand") {  // an open hand, thumb to the right
        rounded_rect(cr, -0.2, -0.08, 0.36, 0.4, 0.1);
        // The two outer fingers start 0.06 lower than the middle ones, and all four reach down
        // into the palm.
        for (int i = 0; i < 4; ++i) rounded_rect(cr, -0.2 + i * 0.092, -0.4 + (i == 0 || i == 3 ? 0.06 : 0), 0.075, 0.4, 0.037);
        cairo_save(cr);
        cairo_translate(cr, 0.16, 0.08);
        cairo_rotate(cr, -0.7);
        rounded_rect(cr, -0.04, -0.22, 0.08, 0.26, 0.04);
        cairo_restore(cr);
    } else if (slot == "right_hand") {  // a sword
        cairo_save(cr);
        // The sword is laid out upright and turned by 45 degrees, which brings its point to the
        // upper right.
        cairo_rotate(cr, M_PI / 4);
        cairo_move_to(cr, -0.055, 0.14);
        cairo_line_to(cr, -0.055, -0.36);
        cairo_line_to(cr, 0, -0.46);
        cairo_line_to(cr, 0.055, -0.36);
        cairo_line_to(cr, 0.055, 0.14);
        cairo_close_path(cr);
        rounded_rect(cr, -0.2, 0.14, 0.4, 0.07, 0.03);
        rounded_rect(cr, -0.04, 0.21, 0.08, 0.18, 0.03);
        circle(cr, 0, 0.43, 0.06);
        cairo_restore(cr);
    } else {  // legs: a pair of boots
        // The factor of -1 or 1 mirrors one boot into a pair. Any slot name not matched above ends
        // up here too.
        for (int side = -1; side <= 1; side += 2) {
            cairo_move_to(cr, side * 0.04, -0.4);
            cairo_line_to(cr, side * 0.2, -0.4);
            cairo_line_to(cr, side * 0.2, 0.24);
            cairo_line_to(cr, side * 0.36, 0.28);
            cairo_line_to(cr, side * 0.36, 0.38);
            cairo_line_to(cr, side * 0.04, 0.38);
            cairo_close_path(cr);
        }
    }
}

// What an empty equipment slot shows: a hollow socket in the shape of what the slot holds, inside
// a dashed border, so it reads as "nothing worn here" and as which slot it is.
void empty_slot(cairo_t* cr, const std::string& slot, double w, double h) {
    const double m = std::min(w, h);
    // The winding rule fills overlapping shapes such as fingers and palm as one; even-odd would
    // cut holes where they overlap.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    cairo_scale(cr, m * 0.78, m * 0.78);
    slot_silhouette(cr, slot);
    // The path survives the restore while the scale does not, so the line width set below is in
    // pixels and not multiplied by the box size.
    cairo_restore(cr);
    set(cr, colour("000000").with_alpha(0.45));
    cairo_fill_preserve(cr);
    set(cr, colour("bone").with_alpha(0.55));
    cairo_set_line_width(cr, std::max(1.5, m * 0.02));
    cairo_stroke(cr);
    const double dash[] = {m * 0.06, m * 0.05};
    cairo_set_dash(cr, dash, 2, 0);
    rounded_rect(cr, m * 0.08, m * 0.08, w - m * 0.16, h - m * 0.16, m * 0.1);
    set(cr, colour("bone").with_alpha(0.6));
    cairo_set_line_width(cr, std::max(2.0, m * 0.03));
    cairo_stroke(cr);
    // Dashes are part of the context's state; without this reset later strokes would be dashed
    // too.
    cairo_set_dash(cr, nullptr, 0, 0);
}

// A spawn card: a framed face in the kind's colour with its portrait, and a light band at the
// bottom for the level text the battle prints there. Its colour is what the cooldown greys.
void card(cairo_t* cr, const json& e, const Library& lib, double w, double h) {
    const Colour face = colour(e.value("fill", std::string("steel")));
    const double line = 3, band = h * 0.24, inset = 5;
    outlined_rect(cr, line / 2, line / 2, w - line, h - line, 10, colour("trim"), line);
    // The face reaches 4 pixels under the band, which is painted last, so no gap shows between
    // them.
    rounded_rect(cr, inset, inset, w - 2 * inset, h - 2 * inset - band + 4, 7);
    cairo_save(cr);
    // The clip keeps the path for the fill that follows and then cuts the portrait to the face.
    // That fill consumes the path, which is why the rectangle is traced again for its outline.
    cairo_clip_preserve(cr);
    set(cr, face.darker(0.55));
    cairo_fill(cr);
    radial_glow(cr, w / 2, h * 0.38, w * 0.6, face.lighter(0.25));
    // the figure from the knees up, as a portrait
    const double face_h = h - 2 * inset - band;
    // The base lies below the clipped face, which cuts off the legs. At h = 200 the band is 48 and
    // face_h 142, so the feet stand at 168 while the face ends at 151.
    draw_unit_figure(cr, lib, unit_key(e), w / 2, inset + face_h * 1.15, w * 1.05, face_h * 1.12);
    cairo_restore(cr);
    rounded_rect(cr, inset, inset, w - 2 * inset, h - 2 * inset - band + 4, 7);
    set(cr, kInk);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    outlined_rect(cr, inset, h - inset - band, w - 2 * inset, band, 6, colour("bone"), 2);
}

}  // namespace

bool draw_picture(cairo_t* cr, const json& e, double w, double h, int frame, const Library& lib) {
    const std::string kind = e.value("kind", "");
    if (kind == "unit") {
        backdrop(cr, e, w, h);
        // The commander is looked up on the ally side whatever side the entry names; the backdrop
        // still follows the entry.
        const std::string key = e.value("unit", "") == "commander" ? "ally:commander" : unit_key(e);
        draw_unit_figure(cr, lib, key, w / 2, h * 0.94, w * 0.92, h * 0.9);
        if (e.contains("level")) {
            const int lvl = e.value("level", 0);
            // Level 0 is grey, 5 and above gold, those between steel.
            outlined_rect(cr, w - 46, 2, 44, 26, 8, colour(lvl == 0 ? "grey" : lvl < 5 ? "steel" : "gold"), 2);
            label(cr, "L" + std::to_string(lvl), w - 24, 15, 38, 20, kInk, 0);
        }
        return true;
    }
    if (kind == "card") {
        card(cr, e, lib, w, h);
        return true;
    }
    if (kind == "squad") {
        // A count of 0, or none, selects the field variant: a single figure on a framed patch.
        const int count = e.value("count", 0);
        const bool field = count == 0;
        if (field) {
            outlined_rect(cr, 2, 2, w - 4, h - 4, 12, colour("glow_dark").with_alpha(0.35), 3);
        }
        // The cart's picture shows one of the kind; its badge tells how many the squad holds.
        const int n = field ? 1 : count;
        // All figures stand in one row: for n = 3 the row count is (3 + 2) / 3 = 1.
        const int cols = n;
        const int rows = (n + cols - 1) / cols;
        for (int i = 0; i < n; ++i) {
            const int c = i % cols, r = i / cols;
            const double cw = w / cols, ch = h / rows;
            draw_unit_figure(cr, lib, unit_key(e), cw * (c + 0.5), ch * (r + 0.95), cw * 0.95, ch * 0.9);
        }
        return true;
    }
    if (kind == "items" || kind == "item") {
        const auto it = lib.units.find("ally:commander");
        if (it == lib.units.end()) throw std::runtime_error("item pictures need the commander rig");
        const Rig rig = build_rig(it->second);
        // "item" is the picture of an empty slot, while "items" is a strip with one worn item per
        // frame.
        if (kind == "item") {
            empty_slot(cr, e.value("slot", "head"), w, h);
            return true;
        }
        // The strip index picks the item, and at() throws if the entry has more frames than items.
        const json& item = e.at("items").at(frame);
        std::map<std::string, Surface> parts;
        const std::string set = item.value("set", "");
        // Only the parts of this item's set are rendered. The underscores on both sides keep a set
        // name from matching inside a longer one.
        for (const auto& [k, p] : rig.images)
            if (k.find("_" + set + "_") != std::string::npos) parts.emplace(k, render_part(p, false));
        item_picture(cr, item, w, h, rig, parts);
        return true;
    }
    return false;
}

Surface render_image(const json& e, const Library& lib) {
    // Zero or negative frame counts are treated as one.
    const int w = e.value("w", 1), h = e.value("h", 1), frames = std::max(1, e.value("frames", 1));
    Surface s = make_surface(w * frames, h);
    Context c = make_context(s);
    for (int f = 0; f < frames; ++f) {
        cairo_t* cr = c.get();
        // Each frame gets its own origin and clip, so that nothing spills into its neighbour. The
        // restore also drops the line width, dashes and other settings the recipe left behind.
        cairo_save(cr);
        cairo_translate(cr, f * w, 0);
        cairo_rectangle(cr, 0, 0, w, h);
        cairo_clip(cr);
        // Evaluation stops at the first family that accepts the kind, so the others do not paint
        // over it.
        const bool ok = draw_ui(cr, e, w, h, f) || draw_scenery(cr, e, w, h) || draw_picture(cr, e, w, h, f, lib);
        cairo_restore(cr);
        if (!ok) throw std::runtime_error("unknown image kind '" + e.value("kind", "") + "'");
    }
    // Completes pending drawing before a caller reads the pixels directly.
    cairo_surface_flush(s.get());
    return s;
}

}  // namespace artgen
