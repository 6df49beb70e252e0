/*
 * Turns a unit's name and side into a Look, then builds closures that paint its limbs, body, head,
 * shield and weapon with cairo. Each closure gets the image size when it runs and places nearly
 * everything as fractions of that w and h, so a part can be drawn at different sizes. Shapes are
 * painted back to front: later ones cover the seams and ends of earlier ones, so the order of
 * calls inside a closure matters. The palette, hat and undead flag in Look are the only link
 * between the parts of one figure, while weapon_placement and weapon_part are tied by the weapon's
 * name.
 */
#include "tools/artgen/parts.h"

#include <cmath>

namespace artgen {

namespace {

// Outline width follows the shorter side, so a long thin part doesn't get a heavy line. Below
// 18.75 the floor applies: a 10 x 60 part gets 1.5, a 50 x 100 part gets 4.
double line_for(double w, double h) { return std::max(1.5, std::min(w, h) * 0.08); }

// Draws a bone as two strokes along the same segment, ink first and colour over it, then a knob at
// each end. The knobs come last to cover the stick's ends. They have radius 1.5 r, so callers must
// keep the end points at least that far plus the outline inside the image.
void bone_stick(cairo_t* cr, double x0, double y0, double x1, double y1, double r, const Colour& c, double line) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    set(cr, kInk);
    // The extra line * 2 leaves an ink rim of width line on each side. With r = 5 and line = 2, a
    // 14 wide ink stroke lies under a 10 wide coloured one.
    cairo_set_line_width(cr, r * 2 + line * 2);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_stroke(cr);
    set(cr, c);
    cairo_set_line_width(cr, r * 2);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_stroke(cr);
    outlined_circle(cr, x0, y0, r * 1.5, c, line);
    outlined_circle(cr, x1, y1, r * 1.5, c, line);
}

}  // namespace

// Starts from the defaults of the side, then lets the unit override single fields. Names are
// compared exactly, so an unknown unit keeps the side's palette with no hat and raises no error.
// Any side other than "ally" gets the living look.
Look look_for(const std::string& unit, const std::string& side) {
    Look l;
    if (side == "ally") {
        l.undead = true;
        l.base = colour("bone");
        l.cloth = colour("grey").darker(0.7);
        l.cloth2 = colour("leather").darker(0.8);
        l.metal = colour("steel_dark").mix(colour("leather"), 0.4);  // rusty
        l.eyes = colour("glow");
        if (unit == "swordsman") l.hat = "helmet";
        if (unit == "archer") { l.hat = "hood"; l.cloth = colour("grass_dark"); }
        if (unit == "spearman") { l.hat = "cap"; l.cloth = colour("leather"); }
        if (unit == "mage") { l.hat = "wizard"; l.cloth = colour("purple").darker(0.7); }
        // The army's cloth keeps to grave colours (rag grey, moss, violet, rot green) so that no
        // ally wears the fort's red or blue.
        if (unit == "sucubus") {
            l.hat = "horns";
            l.base = colour("glow").mix(colour("bone"), 0.7);
            l.cloth = colour("purple");
            l.cloth2 = colour("plate_dark");
        }
        if (unit == "scarecrow") {
            l.hat = "straw";
            l.base = colour("bone_dark").mix(colour("gold"), 0.3);
            l.cloth = colour("grass_dark").mix(colour("glow_dark"), 0.35);
            l.cloth2 = colour("grey").darker(0.5);
            // The drawing functions below take their proportions from w and h and never read bulk,
            // so changing it here alters nothing inside a part's drawing.
            l.bulk = 0.8;
        }
        if (unit == "mud") {
            l.base = colour("dirt").mix(colour("glow_dark"), 0.25);
            // Base must be set before this line, as the cloth is a darker shade of it, and cloth2
            // then copies the cloth. The figure thus reads as one mass of a single material.
            l.cloth = l.base.darker(0.8);
            l.cloth2 = l.cloth;
            l.bulk = 1.6;
        }
        if (unit == "bolshevik") { l.hat = "star_cap"; l.cloth = colour("glow_dark").darker(0.55); }
        if (unit == "commander") { l.hat = "crown"; l.cloth = colour("purple").darker(0.6); }
        if (unit == "demon") {
            l.hat = "horns";
            l.base = colour("purple").darker(0.55).mix(colour("glow_dark"), 0.25);
            l.cloth = colour("plate_dark");
        }
    } else {
        // Has to be cleared explicitly, because a new Look starts out as undead.
        l.undead = false;
        l.base = colour("skin");
        l.cloth = colour("red");
        l.cloth2 = colour("blue").darker(0.6);
        l.metal = colour("steel");
        l.eyes = kInk;
        if (unit == "swordsman") l.hat = "helmet";
        if (unit == "spearman") { l.hat = "helmet"; l.cloth = colour("blue"); l.cloth2 = colour("red").darker(0.6); }
        if (unit == "archer") { l.hat = "hood"; l.cloth = colour("red").darker(0.85); }
        if (unit == "mage") { l.hat = "wizard"; l.cloth = colour("blue"); }
        if (unit == "horseman") l.hat = "helmet";
        if (unit == "sergant") { l.hat = "feather"; l.cloth = colour("red"); l.bulk = 1.15; }
        if (unit == "leiutenant") { l.hat = "feather"; l.cloth = colour("blue"); l.bulk = 1.15; }
        if (unit == "nobleman") { l.hat = "crown"; l.cloth = colour("red").darker(0.7); l.bulk = 1.3; }
    }
    return l;
}

// The closure keeps its own copy of the Look, so it can run after the caller's object is gone. The
// same holds for the other part functions.
DrawFn leg_part(const Look& l) {
    return [l](cairo_t* cr, double w, double h) {
        const double line = line_for(w, h) * 0.6;
        // Being undead isn't enough for bare bones: the base colour must also be pale, with red
        // above 0.8. An undead unit with a darker base gets the solid, clothed limb instead. Arms
        // and body repeat this test, so a change to the threshold must be made in all three or a
        // figure will mix both styles.
        if (l.undead && l.base.r > 0.8) {
            bone_stick(cr, w / 2, w * 0.3, w / 2, h - w * 0.45, w * 0.14, l.base, line);
            cairo_save(cr);
            // The foot is centred right of the middle so that the toes point towards +x. For w =
            // 20 and h = 60 it spans x from 4.8 to 20 and ends at about y = 58.2, just inside the
            // image.
            cairo_translate(cr, w * 0.62, h - w * 0.3);
            cairo_scale(cr, 1.0, 0.55);
            circle(cr, 0, 0, w * 0.38);
            // Restoring drops the flattening scale but keeps the path. The outline is then stroked
            // in unscaled space and has the same width all round the ellipse.
            cairo_restore(cr);
            fill_outline(cr, l.base, line);
        } else {
            outlined_rect(cr, w * 0.12, 0, w * 0.76, h * 0.88, w * 0.3, l.cloth2, line);
            // The boot starts at 0.8 h while the trouser leg runs to 0.88 h, so the overlap hides
            // the lower edge of the cloth.
            outlined_rect(cr, w * 0.08, h * 0.8, w * 0.92, h * 0.2, w * 0.15, colour("leather").darker(0.7), line);
        }
    };
}

DrawFn arm_part(const Look& l) {
    return [l](cairo_t* cr, double w, double h) {
        const double line = line_for(w, h) * 0.6;
        if (l.undead && l.base.r > 0.8) {
            bone_stick(cr, w / 2, w * 0.3, w / 2, h - w * 0.6, w * 0.13, l.base, line);
            // The hand is drawn over the lower knob of the bone. Its centre is 0.4 w above the
            // bottom edge and its radius 0.36 w, which leaves 0.04 w for the outline.
            outlined_circle(cr, w / 2, h - w * 0.4, w * 0.36, l.base, line);
        } else {
            outlined_rect(cr, w * 0.1, 0, w * 0.8, h * 0.78, w * 0.35, l.cloth, line);
            // Measured from the bottom by width, not height, so the hand stays round and near the
            // edge on an arm of any length. At 20 x 60 it covers y from 42.6 to 59.4 and hides the
            // sleeve's end at 46.8.
            outlined_circle(cr, w / 2, h - w * 0.45, w * 0.42, l.base, line);
        }
    };
}

DrawFn body_part(const Look& l) {
    return [l](cairo_t* cr, double w, double h) {
        const double line = line_for(w, h) * 0.5;
        if (l.undead && l.base.r > 0.8) {
            // spine, ribs and pelvis, with rags of the unit's colour over the hips
            outlined_rect(cr, w * 0.44, h * 0.02, w * 0.12, h * 0.8, w * 0.05, l.base, line);
            // Four ribs, each shorter than the one above: the half width falls from 0.42 w to 0.30
            // w while y goes from 0.10 h to 0.46 h. A rib is 0.07 h high, so gaps of 0.05 h let
            // the spine show between them.
            for (int i = 0; i < 4; ++i) {
                const double y = h * (0.1 + i * 0.12);
                const double rw = w * (0.42 - i * 0.04);
                rounded_rect(cr, w / 2 - rw, y, rw * 2, h * 0.07, h * 0.035);
                fill_outline(cr, l.base, line);
            }
            outlined_rect(cr, w * 0.2, h * 0.66, w * 0.6, h * 0.2, h * 0.06, l.base.darker(0.9), line);
            // The rags hang from 0.72 h with a zigzag hem. Its notches rise only to 0.9 h, below
            // the pelvis's lower edge at 0.86 h, so just the top band of the pelvis stays visible.
            cairo_move_to(cr, w * 0.14, h * 0.72);
            cairo_line_to(cr, w * 0.86, h * 0.72);
            cairo_line_to(cr, w * 0.8, h);
            cairo_line_to(cr, w * 0.62, h * 0.9);
            cairo_line_to(cr, w * 0.48, h);
            cairo_line_to(cr, w * 0.34, h * 0.9);
            cairo_line_to(cr, w * 0.2, h);
            cairo_close_path(cr);
            fill_outline(cr, l.cloth, line);
        } else {
            outlined_rect(cr, w * 0.08, h * 0.02, w * 0.84, h * 0.96, w * 0.22, l.cloth, line);
            // The breastplate needs a living wearer and a light metal. An undead unit with a solid
            // body reaches this branch too, but keeps a plain tunic with the belt.
            if (l.metal.r > 0.5 && !l.undead) {
                outlined_rect(cr, w * 0.16, h * 0.06, w * 0.68, h * 0.46, w * 0.18, l.metal, line);
            }
            set(cr, colour("leather").darker(0.7));
            cairo_rectangle(cr, w * 0.1, h * 0.7, w * 0.8, h * 0.08);
            cairo_fill(cr);
            set(cr, colour("gold"));
            // The buckle is slightly taller than the belt, 0.1 h against 0.08 h, and overlaps it
            // by 0.01 h above and below.
            cairo_rectangle(cr, w * 0.45, h * 0.69, w * 0.1, h * 0.1);
            cairo_fill(cr);
        }
    };
}

namespace {

// Draws the headgear over a finished head; an empty or unknown name draws nothing. Heights here
// are fractions of h, while the skull's radius in head_part follows w, so hat and head fit only
// when the image is about square. At 100 x 100 the skull spans y from 25 to 85 and the helmet's
// dome from 6 to 42.
void hat(cairo_t* cr, const Look& l, double w, double h, double line) {
    const double cx = w * 0.5, top = h * 0.14;
    if (l.hat == "helmet") {
        // Cairo's angles grow clockwise on the page since y points down, so pi to 2 pi is the
        // upper half of the circle. Closing the path adds the flat lower edge. The cap, star_cap
        // and feather domes are built the same way.
        cairo_arc(cr, cx, h * 0.42, w * 0.36, M_PI, 2 * M_PI);
        cairo_close_path(cr);
        fill_outline(cr, l.metal, line);
        outlined_rect(cr, cx - w * 0.4, h * 0.38, w * 0.8, h * 0.08, 2, l.metal.darker(0.85), line);
        // The nose guard sits just right of the centre line, to match a face turned towards +x.
        outlined_rect(cr, cx + w * 0.02, h * 0.4, w * 0.06, h * 0.22, 1, l.metal.darker(0.85), line);
    } else if (l.hat == "hood") {
        // The outer curve runs from the nape over the skull to the brow, and the second curve
        // comes back inside it, so the face on the right stays uncovered.
        cairo_move_to(cr, cx - w * 0.4, h * 0.75);
        cairo_curve_to(cr, cx - w * 0.5, top, cx + w * 0.2, top - h * 0.1, cx + w * 0.38, h * 0.4);
        cairo_line_to(cr, cx + w * 0.2, h * 0.35);
        cairo_curve_to(cr, cx, h * 0.25, cx - w * 0.25, h * 0.35, cx - w * 0.25, h * 0.75);
        cairo_close_path(cr);
        fill_outline(cr, l.cloth, line);
    } else if (l.hat == "cap") {
        cairo_arc(cr, cx, h * 0.36, w * 0.34, M_PI, 2 * M_PI);
        cairo_close_path(cr);
        fill_outline(cr, l.metal, line);
    } else if (l.hat == "wizard" || l.hat == "straw") {
        const Colour c = l.hat == "straw" ? colour("gold").darker(0.85) : l.cloth;
        cairo_move_to(cr, cx - w * 0.46, h * 0.36);
        cairo_line_to(cr, cx + w * 0.46, h * 0.36);
        cairo_line_to(cr, cx + w * 0.1, h * 0.28);
        // Both hats share the brim and differ in the tip: the wizard's reaches the top edge and
        // leans back to the left, the straw one stays low at 0.12 h, almost above the centre.
        cairo_line_to(cr, l.hat == "straw" ? cx + w * 0.05 : cx - w * 0.25, l.hat == "straw" ? h * 0.12 : 0);
        cairo_line_to(cr, cx - w * 0.2, h * 0.28);
        cairo_close_path(cr);
        fill_outline(cr, c, line);
    } else if (l.hat == "horns") {
        // The sign s mirrors one horn about the centre line; every x offset must carry it to keep
        // the pair symmetrical.
        for (double s : {-1.0, 1.0}) {
            cairo_move_to(cr, cx + s * w * 0.18, h * 0.32);
            cairo_curve_to(cr, cx + s * w * 0.3, h * 0.1, cx + s * w * 0.45, h * 0.08, cx + s * w * 0.46, 0);
            cairo_line_to(cr, cx + s * w * 0.3, h * 0.34);
            cairo_close_path(cr);
            fill_outline(cr, colour("wood_dark"), line);
        }
    } else if (l.hat == "star_cap") {
        cairo_arc(cr, cx, h * 0.38, w * 0.37, M_PI, 2 * M_PI);
        cairo_close_path(cr);
        fill_outline(cr, l.cloth, line);
        outlined_rect(cr, cx - w * 0.4, h * 0.33, w * 0.8, h * 0.08, 2, l.cloth.darker(0.7), line);
        set(cr, colour("gold"));
        circle(cr, cx + w * 0.1, h * 0.24, w * 0.07);
        cairo_fill(cr);
    } else if (l.hat == "crown" || l.hat == "feather") {
        if (l.hat == "feather") {
            cairo_arc(cr, cx, h * 0.4, w * 0.38, M_PI, 2 * M_PI);
            cairo_close_path(cr);
            fill_outline(cr, l.cloth, line);
            // The plume starts on the cap and sweeps back to the left, away from the facing
            // direction. It is drawn after the dome so that its root lies on top of it.
            cairo_move_to(cr, cx - w * 0.1, h * 0.2);
            cairo_curve_to(cr, cx - w * 0.4, 0, cx - w * 0.5, h * 0.05, cx - w * 0.48, h * 0.02);
            cairo_curve_to(cr, cx - w * 0.3, h * 0.2, cx - w * 0.2, h * 0.25, cx - w * 0.05, h * 0.26);
            cairo_close_path(cr);
            fill_outline(cr, colour("text"), line);
        } else {
            cairo_move_to(cr, cx - w * 0.3, h * 0.32);
            cairo_line_to(cr, cx - w * 0.3, h * 0.1);
            cairo_line_to(cr, cx - w * 0.15, h * 0.2);
            cairo_line_to(cr, cx, h * 0.04);
            cairo_line_to(cr, cx + w * 0.15, h * 0.2);
            cairo_line_to(cr, cx + w * 0.3, h * 0.1);
            cairo_line_to(cr, cx + w * 0.3, h * 0.32);
            cairo_close_path(cr);
            fill_outline(cr, colour("gold"), line);
        }
    }
}

}  // namespace

// Paints skull or face first and the hat last, so that the hat covers the crown of the head.
// Features sit right of the centre to make the head look towards +x.
DrawFn head_part(const Look& l) {
    return [l](cairo_t* cr, double w, double h) {
        const double line = line_for(w, h) * 0.5;
        const double cx = w * 0.5, cy = h * 0.55;
        const double r = w * 0.3;
        if (l.undead) {
            // Drawn before the skull, which then covers its upper part. Only the strip from the
            // skull's lower curve down to 1.15 r below the centre remains visible.
            outlined_rect(cr, cx - r * 0.35, cy + r * 0.55, r * 1.1, r * 0.6, r * 0.15, l.base, line);  // jaw
            circle(cr, cx, cy, r);
            fill_outline(cr, l.base, line);
            // Both sockets lie at or right of the centre for a three-quarter view. Each is layered
            // from the outside in: soft glow, dark socket, bright pupil.
            for (double dx : {0.05, 0.5}) {
                radial_glow(cr, cx + dx * r, cy, r * 0.45, l.eyes.with_alpha(0.9));
                set(cr, kInk);
                circle(cr, cx + dx * r, cy, r * 0.2);
                cairo_fill(cr);
                set(cr, l.eyes);
                circle(cr, cx + dx * r, cy, r * 0.1);
                cairo_fill(cr);
            }
            set(cr, kInk);
            cairo_set_line_width(cr, line);
            for (int i = 0; i < 3; ++i) {
                // The three teeth lines gather in one path and are stroked together, at 0, 0.22 r
                // and 0.44 r right of the centre, across the join of skull and jaw.
                cairo_move_to(cr, cx + r * (0.0 + i * 0.22), cy + r * 0.6);
                cairo_line_to(cr, cx + r * (0.0 + i * 0.22), cy + r * 1.05);
            }
            cairo_stroke(cr);
        } else {
            circle(cr, cx, cy, r);
            fill_outline(cr, l.base, line);
            set(cr, kInk);
            // One eye only, as the living are shown in profile. It is always ink, so the Look's
            // eyes colour has no effect on this branch.
            circle(cr, cx + r * 0.45, cy - r * 0.1, r * 0.12);
            cairo_fill(cr);
            cairo_set_line_width(cr, line);
            cairo_move_to(cr, cx + r * 0.3, cy + r * 0.45);
            cairo_line_to(cr, cx + r * 0.7, cy + r * 0.4);
            cairo_stroke(cr);
            outlined_circle(cr, cx + r * 0.95, cy + r * 0.1, r * 0.2, l.base.darker(0.92), line);  // nose
        }
        hat(cr, l, w, h, line);
    };
}

DrawFn shield_part(const Look& l) {
    return [l](cairo_t* cr, double w, double h) {
        const double line = line_for(w, h) * 0.6;
        // The border is inset by the line width to leave room for the outline inside the image.
        cairo_move_to(cr, line, line);
        cairo_line_to(cr, w - line, line);
        cairo_line_to(cr, w - line, h * 0.55);
        cairo_curve_to(cr, w - line, h * 0.8, w * 0.6, h * 0.95, w / 2, h - line);
        cairo_curve_to(cr, w * 0.4, h * 0.95, line, h * 0.8, line, h * 0.55);
        cairo_close_path(cr);
        fill_outline(cr, l.cloth, line);
        set(cr, l.metal);
        cairo_rectangle(cr, w * 0.42, h * 0.1, w * 0.16, h * 0.7);
        // The crossbar lies at 0.3 h to 0.44 h, above 0.55 h where the sides begin to curve in, so
        // it fits within the shield's full width.
        cairo_rectangle(cr, w * 0.15, h * 0.3, w * 0.7, h * 0.14);
        cairo_fill(cr);
    };
}

// All sizes and offsets scale with H; only the rotation is fixed. For H = 200 a sword is 22 x 110
// at (6, -40), turned by 30. The shape of each box must suit the drawing of the same name in
// weapon_part, and both functions treat an unknown name as fists.
Placement weapon_placement(const std::string& weapon, double H) {
    if (weapon == "sword") return {0.11 * H, 0.55 * H, 0.03 * H, -0.2 * H, 30};
    // These two are wide and low because weapon_part draws them lying along x with the point at
    // the right edge. At H = 200 a lance is 240 x 16 and a spear 190 x 16.
    if (weapon == "spear" || weapon == "lance") return {(weapon == "lance" ? 1.2 : 0.95) * H, 0.08 * H, 0.22 * H, 0, -8};
    if (weapon == "bow") return {0.18 * H, 0.62 * H, 0.05 * H, 0, 0};
    if (weapon == "crossbow") return {0.5 * H, 0.2 * H, 0.15 * H, 0, 0};
    if (weapon == "staff" || weapon == "pitchfork") return {0.16 * H, 0.8 * H, 0, -0.22 * H, 6};
    if (weapon == "scythe") return {0.4 * H, 0.8 * H, 0.05 * H, -0.25 * H, 10};
    if (weapon == "hammer") return {0.3 * H, 0.6 * H, 0.03 * H, -0.2 * H, 25};
    if (weapon == "orb" || weapon == "bomb") return {0.22 * H, 0.22 * H, 0.06 * H, 0.02 * H, 0};
    return {0.24 * H, 0.24 * H, 0, 0, 0};  // fists
}

// Picks the drawing by name when the closure runs, from its own copies of the name and the Look.
// Upright weapons have their working end at the top and the grip at the bottom, while spear, lance
// and crossbow point right.
DrawFn weapon_part(const std::string& weapon, const Look& l) {
    return [weapon, l](cairo_t* cr, double w, double h) {
        const double line = std::max(1.5, std::min(w, h) * 0.08);
        const Colour blade = l.undead ? colour("steel").mix(colour("leather"), 0.25) : colour("steel").lighter(0.3);
        if (weapon == "sword") {
            // The tip starts one line width below the top edge so that its outline isn't cut off.
            cairo_move_to(cr, w * 0.5, line);
            cairo_line_to(cr, w * 0.75, h * 0.12);
            cairo_line_to(cr, w * 0.72, h * 0.72);
            cairo_line_to(cr, w * 0.28, h * 0.72);
            cairo_line_to(cr, w * 0.25, h * 0.12);
            cairo_close_path(cr);
            fill_outline(cr, blade, line * 0.6);
            outlined_rect(cr, 0, h * 0.72, w, h * 0.06, 2, colour("gold"), line * 0.6);
            outlined_rect(cr, w * 0.35, h * 0.78, w * 0.3, h * 0.22, 2, colour("leather"), line * 0.6);
        } else if (weapon == "spear" || weapon == "lance") {
            outlined_rect(cr, 0, h * 0.35, w * 0.85, h * 0.3, h * 0.15, colour("wood"), line * 0.4);
            // The head begins at 0.8 w, before the shaft's end at 0.85 w, and is painted later, so
            // it hides the joint.
            cairo_move_to(cr, w * 0.8, line * 0.4);
            cairo_line_to(cr, w - line * 0.4, h / 2);
            cairo_line_to(cr, w * 0.8, h - line * 0.4);
            cairo_close_path(cr);
            fill_outline(cr, blade, line * 0.4);
            if (weapon == "lance") {
                set(cr, l.cloth);
                // The pennon stands on the shaft's upper edge at 0.35 h and takes the unit's cloth
                // colour, which ties the lance to its rider.
                cairo_move_to(cr, w * 0.62, h * 0.35);
                cairo_line_to(cr, w * 0.75, h * 0.35);
                cairo_line_to(cr, w * 0.68, h * 0.05);
                cairo_close_path(cr);
                cairo_fill(cr);
            }
        } else if (weapon == "bow" || weapon == "crossbow") {
            if (weapon == "crossbow") {
                outlined_rect(cr, 0, h * 0.4, w * 0.8, h * 0.2, 2, colour("wood"), line * 0.4);
                cairo_set_line_width(cr, h * 0.14);
                set(cr, colour("wood_dark"));
                cairo_arc(cr, w * 0.45, h / 2, h * 0.45, -M_PI * 0.45, M_PI * 0.45);
                cairo_stroke(cr);
                // The crossbow is complete here; going on would paint the upright bow and its
                // string over it.
                return;
            }
            set(cr, colour("text"));
            cairo_set_line_width(cr, 1.5);
            // The string goes first so that the limb's thick round ends cover where it is tied.
            cairo_move_to(cr, w * 0.25, h * 0.05);
            cairo_line_to(cr, w * 0.25, h * 0.95);
            cairo_stroke(cr);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            set(cr, kInk);
            cairo_set_line_width(cr, w * 0.22);
            cairo_move_to(cr, w * 0.25, h * 0.05);
            cairo_curve_to(cr, w * 0.95, h * 0.25, w * 0.95, h * 0.75, w * 0.25, h * 0.95);
            // Keeps the curve for the second stroke. Wood at 0.12 w over ink at 0.22 w leaves an
            // ink rim of 0.05 w on each side; a plain stroke would clear the path and no wood
            // would appear.
            cairo_stroke_preserve(cr);
            set(cr, colour("wood"));
            cairo_set_line_width(cr, w * 0.12);
            cairo_stroke(cr);
        } else if (weapon == "staff" || weapon == "pitchfork") {
            outlined_rect(cr, w * 0.38, h * 0.12, w * 0.24, h * 0.88, w * 0.1, colour("wood_dark"), line * 0.4);
            if (weapon == "staff") {
                const Colour orb = l.undead ? colour("glow") : colour("crystal");
                // The orb's centre is measured by w in both directions, so it stays round at the
                // top of a tall image. At 32 x 160 it reaches down to about y = 25, past the
                // pole's top at 19.2, so no gap shows.
                radial_glow(cr, w / 2, w / 2, w / 2, orb);
                outlined_circle(cr, w / 2, w / 2, w * 0.28, orb.lighter(0.3), line * 0.4);
            } else {
                for (double x : {0.15, 0.5, 0.85}) outlined_rect(cr, w * x - w * 0.07, 0, w * 0.14, h * 0.2, 2, blade, line * 0.3);
                // The crossbar covers the tines' lower ends and runs from 0.08 w to 0.92 w, flush
                // with the outer sides of the first and last tine.
                outlined_rect(cr, w * 0.08, h * 0.16, w * 0.84, h * 0.05, 2, blade, line * 0.3);
            }
        } else if (weapon == "scythe") {
            outlined_rect(cr, w * 0.1, h * 0.04, w * 0.1, h * 0.96, 3, colour("wood_dark"), line * 0.3);
            cairo_move_to(cr, w * 0.15, h * 0.04);
            cairo_curve_to(cr, w * 0.6, h * 0.0, w * 0.95, h * 0.12, w, h * 0.35);
            // The second curve returns beneath the first, giving a blade that starts inside the
            // shaft and narrows to a point at the right edge.
            cairo_curve_to(cr, w * 0.8, h * 0.2, w * 0.5, h * 0.12, w * 0.15, h * 0.14);
            cairo_close_path(cr);
            fill_outline(cr, blade, line * 0.3);
        } else if (weapon == "hammer") {
            outlined_rect(cr, w * 0.42, h * 0.2, w * 0.16, h * 0.8, 3, colour("wood"), line * 0.3);
            outlined_rect(cr, w * 0.05, h * 0.02, w * 0.9, h * 0.24, 4, colour("steel_dark"), line * 0.4);
        } else if (weapon == "orb") {
            radial_glow(cr, w / 2, h / 2, w / 2, colour("glow"));
            outlined_circle(cr, w / 2, h / 2, w * 0.26, colour("glow").lighter(0.4), line * 0.3);
        } else if (weapon == "bomb") {
            outlined_circle(cr, w * 0.45, h * 0.55, w * 0.4, colour("plate_dark"), line * 0.4);
            set(cr, colour("fire"));
            circle(cr, w * 0.82, h * 0.12, w * 0.1);
            cairo_fill(cr);
        } else {  // fists
            outlined_circle(cr, w / 2, h / 2, w * 0.46, l.base, line * 0.5);
        }
    };
}

// Stretches a round glow into an ellipse that fills the image, so w must not be zero. At 80 x 20
// the scale is 0.25: centre y 40 becomes 10 and the vertical radius 40 becomes 10.
DrawFn glow_part(const Colour& c) {
    return [c](cairo_t* cr, double w, double h) {
        cairo_save(cr);
        cairo_scale(cr, 1, h / w);
        radial_glow(cr, w / 2, w / 2, w / 2, c);
        cairo_restore(cr);
    };
}

// Uses the width alone and ignores the height, so the image should be square or the wheel will be
// cut off or off centre.
DrawFn wheel_part(const Colour& rim, const Colour& hub) {
    return [rim, hub](cairo_t* cr, double w, double) {
        const double r = w / 2, line = std::max(2.0, w * 0.06);
        outlined_circle(cr, r, r, r, rim, line);
        set(cr, kInk);
        cairo_set_line_width(cr, line);
        // Six spokes 60 degrees apart go into one path and are stroked once. They stop at 0.8 r,
        // short of the rim, and the hub drawn afterwards hides where they meet.
        for (int i = 0; i < 6; ++i) {
            const double a = i * M_PI / 3;
            cairo_move_to(cr, r, r);
            cairo_line_to(cr, r + std::cos(a) * r * 0.8, r + std::sin(a) * r * 0.8);
        }
        cairo_stroke(cr);
        outlined_circle(cr, r, r, r * 0.25, hub, line);
    };
}

// Lays ten pointed rays over a soft glow. The rays use w and h separately and follow the image's
// shape, while the glow's radius depends on w alone.
DrawFn burst_part(const Colour& c) {
    return [c](cairo_t* cr, double w, double h) {
        radial_glow(cr, w / 2, h / 2, w / 2, c);
        set(cr, c.lighter(0.6));
        for (int i = 0; i < 10; ++i) {
            // Rays start 36 degrees apart and each is 0.3 radians, about 17 degrees, wide at its
            // base, so neighbours never overlap. The tip lies halfway across, at a + 0.15.
            const double a = i * M_PI / 5;
            cairo_move_to(cr, w / 2 + std::cos(a) * w * 0.12, h / 2 + std::sin(a) * h * 0.12);
            cairo_line_to(cr, w / 2 + std::cos(a + 0.15) * w * 0.45, h / 2 + std::sin(a + 0.15) * h * 0.45);
            cairo_line_to(cr, w / 2 + std::cos(a + 0.3) * w * 0.12, h / 2 + std::sin(a + 0.3) * h * 0.12);
        }
        // Filling closes each open triangle by itself, so the rays need no explicit close and are
        // painted in one go.
        cairo_fill(cr);
    };
}

}  // namespace artgen
