/*
 * Builds the commander as one skeleton that carries the parts of every equipment set at once. The
 * entry's groups, named as equipment slot, colon, set, say which slots to create. The recipe walks
 * a fixed draw order, finds the groups for each layer, and gives every listed piece its own image,
 * coloured by the set's theme and drawn by the small painters at the top. The animations are
 * shared by all sets, since they drive bones and not parts. The groups are kept in the rig, and
 * commander_hidden later uses them to work out which slots to leave undrawn for a given outfit.
 */
#include "tools/artgen/parts.h"
#include "tools/artgen/rigs.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace artgen {

using nlohmann::json;

namespace {

struct Theme {
    Colour main, accent;
};

// Values may be palette names or hex strings, as colour() receives both. A set missing from the
// table gets plain bone for both colours, the same as "bare", so a new set draws without an entry
// but has no colours of its own.
Theme theme(const std::string& set) {
    static const std::map<std::string, std::pair<const char*, const char*>> t{
        {"ent", {"wood", "grass"}},          {"imp", {"red", "fire"}},
        {"spires", {"purple", "plate_dark"}}, {"noble_sir", {"plate_dark", "gold"}},
        {"glass", {"crystal", "white"}},     {"eternal", {"gold", "glow"}},
        {"snake", {"grass", "glow"}},        {"lightpaladin", {"white", "gold"}},
        {"darkpaladin", {"plate_dark", "red"}}, {"bronze", {"D08A3C", "leather"}},
        {"steel", {"steel", "leather"}},     {"iron", {"steel_dark", "leather"}},
        {"darkmadman", {"purple", "B455F0"}}, {"druid", {"wood", "glow"}},
        {"warlock", {"plate_dark", "8E44AD"}}, {"volcano", {"stone_dark", "fire"}},
        {"punctusdagger", {"steel", "red"}}, {"tovask", {"bone", "glow"}},
        {"magicbook", {"blue", "gold"}},     {"goldenglove", {"gold", "leather"}},
        {"lighthorn", {"white", "gold"}},    {"darkhorn", {"plate_dark", "red"}},
        {"tea_enjoyer", {"8B6F47", "D9C3A0"}}, {"bare", {"bone", "bone"}},
    };
    const auto it = t.find(set);
    if (it == t.end()) return {colour("bone"), colour("bone")};
    return {colour(it->second.first), colour(it->second.second)};
}

// Decides the drawn shape in weapon() as well as the placement in commander_rig, so both stay in
// step. A staff set left out here would be drawn and held as a sword.
bool is_staff(const std::string& set) {
    return set == "darkmadman" || set == "druid" || set == "warlock" || set == "volcano";
}

// Takes 9% of the shorter side, at least 1.5. Callers scale the result again, so the floor shrinks
// too: a 52 by 39 piece gives 3.51, and wear() strokes it at about 1.75.
double ln(double w, double h) { return std::max(1.5, std::min(w, h) * 0.09); }

// Picks the headgear by set name. The last branch serves every set without a case of its own, not
// just the one it names.
DrawFn wear(const std::string& set, const Theme& t) {
    return [set, t](cairo_t* cr, double w, double h) {
        const double line = ln(w, h) * 0.5;
        if (set == "imp") {
            // The sign mirrors one horn about the middle of the image.
            for (double s : {-1.0, 1.0}) {
                cairo_move_to(cr, w / 2 + s * w * 0.15, h * 0.75);
                cairo_curve_to(cr, w / 2 + s * w * 0.3, h * 0.3, w / 2 + s * w * 0.45, h * 0.2, w / 2 + s * w * 0.48, 0);
                cairo_line_to(cr, w / 2 + s * w * 0.32, h * 0.78);
                cairo_close_path(cr);
                fill_outline(cr, t.main.darker(0.7), line);
            }
        } else if (set == "ent") {
            for (int i = 0; i < 7; ++i) {
                const double x = w * (0.12 + i * 0.127);
                cairo_save(cr);
                cairo_translate(cr, x, h * 0.6);
                // Seven leaves fan out evenly around the upright middle one, from -0.75 to 0.75
                // radians.
                cairo_rotate(cr, (i - 3) * 0.25);
                cairo_scale(cr, 0.5, 1);
                circle(cr, 0, -h * 0.12, h * 0.18);
                // The squeeze to half width applies while the path is built. Restoring before the
                // outline keeps the ellipse, since cairo's restore leaves the path alone, but
                // gives the stroke an even width.
                cairo_restore(cr);
                fill_outline(cr, i % 2 ? t.accent : t.accent.darker(0.8), line);
            }
            // Drawn last so the band covers the lower ends of the leaves.
            outlined_rect(cr, w * 0.08, h * 0.62, w * 0.84, h * 0.14, 3, t.main, line);
        } else if (set == "noble_sir") {
            outlined_rect(cr, w * 0.26, 0, w * 0.48, h * 0.7, 3, t.main, line);
            outlined_rect(cr, w * 0.05, h * 0.62, w * 0.9, h * 0.14, 3, t.main, line);
            outlined_rect(cr, w * 0.26, h * 0.44, w * 0.48, h * 0.1, 1, t.accent, line * 0.5);
        } else {  // spires
            for (int i = 0; i < 5; ++i) {
                // The middle spike reaches the top edge, its neighbours start at 0.15 of the
                // height and the outer two at 0.3, which makes a crown shape.
                const double x = w * (0.15 + i * 0.175), top = (i == 2) ? 0 : h * (i % 2 ? 0.15 : 0.3);
                cairo_move_to(cr, x - w * 0.08, h * 0.75);
                cairo_line_to(cr, x, top);
                cairo_line_to(cr, x + w * 0.08, h * 0.75);
                cairo_close_path(cr);
                fill_outline(cr, t.main, line);
            }
            // The band spans 0.7 to 0.84 of the height and hides the spike bases at 0.75.
            outlined_rect(cr, w * 0.05, h * 0.7, w * 0.9, h * 0.14, 3, t.accent.lighter(0.2), line);
        }
    };
}

DrawFn held(const std::string& set, const Theme& t) {
    return [set, t](cairo_t* cr, double w, double h) {
        const double line = ln(w, h) * 0.5;
        if (set == "magicbook") {
            outlined_rect(cr, w * 0.1, h * 0.2, w * 0.8, h * 0.6, 3, t.main, line);
            outlined_rect(cr, w * 0.45, h * 0.2, w * 0.1, h * 0.6, 1, t.accent, line * 0.5);
        } else if (set == "lighthorn" || set == "darkhorn") {
            cairo_move_to(cr, w * 0.1, h * 0.8);
            cairo_curve_to(cr, w * 0.4, h * 0.6, w * 0.7, h * 0.4, w * 0.85, h * 0.05);
            cairo_line_to(cr, w * 0.95, h * 0.3);
            cairo_curve_to(cr, w * 0.8, h * 0.6, w * 0.5, h * 0.9, w * 0.15, h * 0.98);
            cairo_close_path(cr);
            fill_outline(cr, t.main, line);
        } else if (set == "tovask") {
            radial_glow(cr, w / 2, h / 2, w / 2, t.accent);
            outlined_circle(cr, w / 2, h / 2, w * 0.3, t.main, line);
            // Needs the namespace because the captured string named set hides the drawing function
            // of the same name.
            artgen::set(cr, kInk);
            circle(cr, w * 0.42, h * 0.46, w * 0.07);
            circle(cr, w * 0.6, h * 0.46, w * 0.07);
            cairo_fill(cr);
        } else if (set == "imp") {
            radial_glow(cr, w / 2, h / 2, w / 2, t.accent);
            outlined_circle(cr, w / 2, h / 2, w * 0.2, colour("gold"), line);
        } else {  // gloves and bracers: ent, spires, goldenglove
            outlined_rect(cr, w * 0.2, h * 0.15, w * 0.6, h * 0.7, w * 0.2, t.main, line);
            if (set == "spires" || set == "ent") {
                for (int i = 0; i < 3; ++i) {
                    // Three spikes start at 0.25, 0.45 and 0.65 of the height and point right,
                    // just short of the image edge.
                    const double y = h * (0.25 + i * 0.2);
                    cairo_move_to(cr, w * 0.78, y);
                    cairo_line_to(cr, w * 0.98, y + h * 0.08);
                    cairo_line_to(cr, w * 0.78, y + h * 0.16);
                    cairo_close_path(cr);
                    fill_outline(cr, t.accent, line * 0.6);
                }
            }
        }
    };
}

DrawFn cloth(const std::string& set, const Theme& t) {
    return [set, t](cairo_t* cr, double w, double h) {
        const double line = ln(w, h) * 0.4;
        outlined_rect(cr, w * 0.08, h * 0.02, w * 0.84, h * 0.96, w * 0.2, t.main, line);
        // Set after the garment is drawn, because filling and outlining it picks other colours;
        // both the checks and the hem below use this one.
        artgen::set(cr, t.accent);
        if (set == "tea_enjoyer") {
            cairo_set_line_width(cr, line);
            // Four lines each way at fifths of the size, starting from 1 so that none falls on the
            // border.
            for (int i = 1; i < 5; ++i) {
                cairo_move_to(cr, w * 0.1, h * i * 0.2);
                cairo_line_to(cr, w * 0.9, h * i * 0.2);
                cairo_move_to(cr, w * i * 0.2, h * 0.05);
                cairo_line_to(cr, w * i * 0.2, h * 0.95);
            }
            cairo_stroke(cr);
        } else {
            cairo_rectangle(cr, w * 0.1, h * 0.7, w * 0.8, h * 0.1);
            cairo_fill(cr);
            if (set == "spires") {
                for (double x : {0.2, 0.8}) {
                    // Shoulder spikes in the hem's accent colour: cairo_fill clears the path but
                    // keeps the source. It also closes each open triangle by itself.
                    cairo_move_to(cr, w * x - w * 0.1, h * 0.1);
                    cairo_line_to(cr, w * x, -h * 0.0);
                    cairo_line_to(cr, w * x + w * 0.1, h * 0.1);
                    cairo_fill(cr);
                }
            }
        }
    };
}

// Chooses among staff, mace and blade once, when the image is registered, and returns a painter
// that holds copies of what it needs.
DrawFn weapon(const std::string& set, const Theme& t) {
    if (is_staff(set)) {
        return [t](cairo_t* cr, double w, double h) {
            const double line = ln(w, h) * 0.4;
            outlined_rect(cr, w * 0.38, h * 0.12, w * 0.24, h * 0.88, w * 0.1, t.main.lighter(0.15), line);
            // The centre uses the width for both coordinates, so the orb sits half a width below
            // the top at any staff length. commander_rig computes the glow position from this same
            // point.
            outlined_circle(cr, w / 2, w / 2, w * 0.36, t.accent, line);
        };
    }
    if (set == "ent") {  // the mace
        return [t](cairo_t* cr, double w, double h) {
            const double line = ln(w, h) * 0.4;
            outlined_rect(cr, w * 0.38, h * 0.25, w * 0.24, h * 0.75, 3, t.main, line);
            // The head comes after the shaft and covers its upper end; the studs then go on top.
            outlined_rect(cr, w * 0.1, 0, w * 0.8, h * 0.32, w * 0.3, t.main.darker(0.8), line);
            artgen::set(cr, t.accent);
            for (double y : {0.08, 0.2}) {
                circle(cr, w * 0.3, h * y, w * 0.08);
                circle(cr, w * 0.7, h * y, w * 0.08);
            }
            cairo_fill(cr);
        };
    }
    const bool dagger = set == "punctusdagger";
    return [t, dagger, set](cairo_t* cr, double w, double h) {
        const double line = ln(w, h) * 0.35;
        const Colour blade = t.main;
        // Height of the guard as a share of the image. The grip takes what is left under it: 0.74
        // + 0.06 + 0.20 = 1 for a sword, 0.6 + 0.06 + 0.34 = 1 for the dagger.
        const double guard = dagger ? 0.6 : 0.74;
        // Starting one line width down leaves room for the outline at the tip.
        cairo_move_to(cr, w * 0.5, line);
        if (set == "snake") {
            cairo_curve_to(cr, w * 0.95, h * 0.2, w * 0.05, h * 0.45, w * 0.7, guard * h);
            cairo_line_to(cr, w * 0.3, guard * h);
            // The control point lies outside the image but only bends the curve, which itself
            // stays inside.
            cairo_curve_to(cr, w * -0.2, h * 0.45, w * 0.7, h * 0.2, w * 0.5, line);
        } else {
            cairo_line_to(cr, w * 0.75, h * 0.1);
            cairo_line_to(cr, w * 0.72, guard * h);
            cairo_line_to(cr, w * 0.28, guard * h);
            cairo_line_to(cr, w * 0.25, h * 0.1);
        }
        cairo_close_path(cr);
        fill_outline(cr, blade, line);
        outlined_rect(cr, 0, guard * h, w, h * 0.06, 2, t.accent, line);
        outlined_rect(cr, w * 0.35, (guard + 0.06) * h, w * 0.3, h * (0.94 - guard), 2, colour("leather"), line);
    };
}

}  // namespace

// Needs both groups and animations in the entry. Bones come first, then the parts layer by layer,
// and the animations last.
Rig commander_rig(const json& e) {
    const double H = e.value("height", 130.0);
    Rig r;
    r.bone("root");
    r.bone("hip", "root", 0, -0.47 * H);
    r.bone("leg_back", "hip", -0.05 * H, 0);
    r.bone("leg_front", "hip", 0.05 * H, 0);
    r.bone("foot_back", "leg_back", 0, 0.46 * H);
    r.bone("foot_front", "leg_front", 0, 0.46 * H);
    r.bone("torso", "hip");
    r.bone("head", "torso", 0.02 * H, -0.36 * H);
    r.bone("arm_back", "torso", -0.06 * H, -0.32 * H);
    r.bone("hand_back", "arm_back", 0, 0.28 * H);
    r.bone("arm_front", "torso", 0.07 * H, -0.32 * H);
    r.bone("hand_front", "arm_front", 0, 0.28 * H);
    r.bone("weapon", "hand_front");

    Look bone_look = look_for("commander", "ally");
    const Placement sword = weapon_placement("sword", H);
    const Placement staff = weapon_placement("staff", H);
    // piece -> (bone, size w, h, x, y, rotation); staffs and swords differ per set
    struct Piece {
        const char* bone;
        double w, h, x, y, rot;
    };
    // Sizes and offsets are shares of H, relative to the named bone. For H = 130 the skull is 39
    // by 36.4, centred 18.2 above the head bone. Weapon, hand and staff effects are absent because
    // they are handled separately below.
    const std::map<std::string, Piece> pieces{
        {"skull", {"head", 0.3, 0.28, 0, -0.14, 0}},      {"jaw", {"head", 0.16, 0.08, 0.03, -0.01, 0}},
        {"eyes", {"head", 0.2, 0.08, 0.05, -0.13, 0}},    {"glow", {"head", 0.34, 0.2, 0.05, -0.13, 0}},
        {"wear", {"head", 0.4, 0.3, 0, -0.3, 0}},         {"spine", {"torso", 0.06, 0.36, 0, -0.17, 0}},
        {"ribs", {"torso", 0.3, 0.22, 0, -0.24, 0}},      {"hip", {"torso", 0.28, 0.1, 0, -0.02, 0}},
        {"cloth", {"torso", 0.36, 0.38, 0, -0.17, 0}},    {"leg_front", {"leg_front", 0.1, 0.46, 0, 0.22, 0}},
        {"leg_back", {"leg_back", 0.1, 0.46, 0, 0.22, 0}}, {"foot_front", {"foot_front", 0.17, 0.07, 0.04, 0.01, 0}},
        {"foot_back", {"foot_back", 0.17, 0.07, 0.04, 0.01, 0}}, {"fingers", {"hand_back", 0.1, 0.08, 0.01, 0.02, 0}},
        {"held", {"hand_back", 0.26, 0.26, 0.06, 0.02, 0}},
    };
    // Forms slot names as prefix, set and piece: the group right_hand:steel with the piece weapon
    // gives rhand_steel_weapon. Each equipment slot in the draw order needs an entry, or at()
    // throws.
    const std::map<std::string, std::string> prefix{
        {"head", "head_"}, {"right_hand", "rhand_"}, {"left_hand", "lhand_"}, {"body", "body_"}, {"legs", "legs_"}};
    // Draw order, back to front, by equipment slot and piece.
    const std::vector<std::pair<std::string, std::vector<std::string>>> order{
        {"left_hand", {"hand", "fingers", "held"}}, {"legs", {"leg_back", "foot_back"}},
        {"body", {"hip", "spine", "ribs", "cloth"}}, {"legs", {"leg_front", "foot_front"}},
        {"head", {"skull", "jaw", "eyes", "glow", "wear"}}, {"right_hand", {"weapon", "glow", "particles", "hand"}},
    };
    const json& groups = e.at("groups");
    for (const auto& [eq, wanted] : order) {
        for (const auto& [gname, gslots] : groups.items()) {
            // Matches the colon too, so an equipment slot name cannot match a longer one that
            // merely begins with it.
            if (gname.rfind(eq + ":", 0) != 0) continue;
            const std::string set = gname.substr(eq.size() + 1);
            const std::string pre = prefix.at(eq) + set + "_";
            const Theme t = theme(set);
            Look l = bone_look;
            // Worn sets tint the bones slightly towards their main colour; the bare set keeps
            // plain bone.
            if (set != "bare") l.base = colour("bone").mix(t.main, 0.12);
            // The look's own hat is dropped, as headgear is a separate wear piece here.
            l.hat.clear();
            for (const auto& want : wanted) {
                const std::string slot = pre + want;
                // Only pieces the group lists are built. A listed name that does not follow the
                // prefix, set and piece pattern matches nothing and gets no part.
                if (std::find(gslots.begin(), gslots.end(), slot) == gslots.end()) continue;
                const std::string key = slot;
                const bool right = eq == "right_hand";
                if (right && want == "weapon") {
                    const Placement p = is_staff(set) ? staff : sword;
                    // The dagger reuses the sword's placement at 0.6 of its length. The y offset
                    // shrinks along with the height, so the shorter blade stays near the hand.
                    const double scale = set == "punctusdagger" ? 0.6 : 1.0;
                    r.image(key, p.w, p.h * scale, weapon(set, t));
                    r.part(slot, "weapon", key, p.x, p.y * scale, p.rotation);
                } else if (right && (want == "glow" || want == "particles")) {
                    // Finds the orb's centre in the weapon bone's space: d is its distance above
                    // the middle of the staff, turned by the staff's rotation. For a staff 20 wide
                    // and 120 long, d is 50; at 90 degrees the offset from the staff's centre
                    // becomes (50, 0).
                    const double d = staff.h / 2 - staff.w / 2;
                    const double a = staff.rotation * M_PI / 180;
                    const double tx = staff.x + d * std::sin(a), ty = staff.y - d * std::cos(a);
                    if (want == "glow") {
                        r.image(key, 0.36 * H, 0.36 * H, glow_part(t.accent.with_alpha(0.85)));
                    } else {
                        r.image(key, 0.3 * H, 0.3 * H, [t](cairo_t* cr, double w, double h) {
                            // Seeded from the accent colour and created anew on each draw, so
                            // repeated renders give the same sparks.
                            Rng rng(hash(hex(t.accent)));
                            for (int i = 0; i < 9; ++i) {
                                outlined_circle(cr, rng.uniform(0.15, 0.85) * w, rng.uniform(0.15, 0.85) * h,
                                                rng.uniform(0.04, 0.08) * w, t.accent.lighter(0.4), 1);
                            }
                        });
                    }
                    r.part(slot, "weapon", key, tx, ty);
                } else if (want == "hand") {
                    // This image is the whole arm, so it hangs on the arm bone and not on the
                    // hand. It spans from 0.02 H above the shoulder to 0.3 H below, just past the
                    // hand bone at 0.28 H.
                    r.image(key, 0.1 * H, 0.32 * H, arm_part(l));
                    r.part(slot, right ? "arm_front" : "arm_back", key, 0, 0.14 * H);
                } else {
                    // Throws for a piece name missing from the table, so a new name in the draw
                    // order needs a row there or a branch above. A glow that arrives here belongs
                    // to the head, as the staff's was taken earlier.
                    const Piece& pc = pieces.at(want);
                    DrawFn fn;
                    if (want == "skull" || want == "jaw") {
                        fn = [l, want](cairo_t* cr, double w, double h) {
                            const double line = ln(w, h) * 0.4;
                            if (want == "jaw") {
                                outlined_rect(cr, 0, 0, w, h, h * 0.3, l.base, line);
                                return;
                            }
                            circle(cr, w / 2, h * 0.5, std::min(w, h) * 0.47);
                            fill_outline(cr, l.base, line);
                            artgen::set(cr, kInk);
                            // Both sockets sit right of the middle, the farther one smaller, so
                            // the skull looks to the right.
                            circle(cr, w * 0.56, h * 0.5, w * 0.11);
                            circle(cr, w * 0.82, h * 0.5, w * 0.09);
                            cairo_fill(cr);
                        };
                    } else if (want == "eyes") {
                        fn = [t, set](cairo_t* cr, double w, double h) {
                            // Bare eyes use the plain glow colour; other sets blend their accent
                            // with it, so the eyes hint at the set.
                            const Colour c = set == "bare" ? colour("glow") : t.accent.mix(colour("glow"), 0.3);
                            artgen::set(cr, c.lighter(0.3));
                            circle(cr, w * 0.33, h / 2, h * 0.3);
                            circle(cr, w * 0.75, h / 2, h * 0.26);
                            cairo_fill(cr);
                        };
                    } else if (want == "glow") {
                        fn = glow_part((set == "bare" ? colour("glow") : t.accent).with_alpha(0.45));
                    } else if (want == "wear") {
                        fn = wear(set, t);
                    } else if (want == "held") {
                        fn = held(set, t);
                    } else if (want == "cloth") {
                        fn = cloth(set, t);
                    } else if (want == "ribs" || want == "spine" || want == "hip") {
                        fn = [l, want](cairo_t* cr, double w, double h) {
                            const double line = ln(w, h) * 0.4;
                            if (want == "spine") {
                                outlined_rect(cr, 0, 0, w, h, w * 0.4, l.base, line);
                            } else if (want == "hip") {
                                outlined_rect(cr, 0, 0, w, h, h * 0.4, l.base.darker(0.9), line);
                            } else {
                                for (int i = 0; i < 4; ++i) {
                                    // The ribs narrow downwards: the top one is 0.96 of the width,
                                    // the fourth 0.66.
                                    const double y = h * (0.04 + i * 0.24), rw = w * (0.48 - i * 0.05);
                                    outlined_rect(cr, w / 2 - rw, y, rw * 2, h * 0.18, h * 0.09, l.base, line);
                                }
                            }
                        };
                    } else if (want == "leg_front" || want == "leg_back") {
                        fn = [l](cairo_t* cr, double w, double h) {
                            const double line = ln(w, h) * 0.5;
                            outlined_rect(cr, w * 0.3, 0, w * 0.4, h, w * 0.2, l.base, line);
                            // The knee is drawn over the bone at half its length.
                            outlined_circle(cr, w / 2, h * 0.5, w * 0.3, l.base, line);
                        };
                    } else {  // feet, fingers
                        fn = [l](cairo_t* cr, double w, double h) { outlined_rect(cr, 0, 0, w, h, h * 0.45, l.base, ln(w, h) * 0.5); };
                    }
                    // The image key equals the slot name, so sets never share an image and each
                    // can be tinted on its own.
                    r.image(key, pc.w * H, pc.h * H, fn);
                    r.part(slot, pc.bone, key, pc.x * H, pc.y * H, pc.rot);
                }
            }
        }
    }
    r.groups = groups.get<std::map<std::string, std::vector<std::string>>>();
    const Moves m{H, "sword"};
    for (const auto& [name, spec] : e["animations"].items()) {
        add_figure_animation(r, m, name, spec);
        if (name == "laugh_radius_spell") {
            const int F = frames_of(spec), h = hit_of(spec, F / 2);
            // Two laughs: the head tips back at the hit, eases after 3 frames and tips again after
            // 6. With F = 30 and a hit at 15 the keys are 0, 15, 18, 21 and 30; the second tip is
            // capped at F so it cannot land past the end.
            r.animations[name].rot("head", {{0, 0}, {double(h), -25}, {h + 3.0, -15}, {double(h + 6 < F ? h + 6 : F), -25}, {double(F), 0}});
        }
    }
    add_mix(r, e);
    return r;
}

// Groups left visible when the commander wears `worn` (equipment slot -> set); the others are hidden.
std::set<std::string> commander_hidden(const Rig& r, const std::map<std::string, std::string>& worn) {
    std::set<std::string> hidden;
    for (const auto& [g, slots] : r.groups) {
        // Group names must contain a colon: head:imp splits into the equipment slot head and the
        // set imp.
        const auto colon = g.find(':');
        const std::string eq = g.substr(0, colon), set = g.substr(colon + 1);
        const auto it = worn.find(eq);
        const std::string want = it == worn.end() ? "bare" : it->second;
        // If only head is worn as imp, the slots of head:bare and body:imp are hidden, while
        // head:imp and body:bare stay. A worn set with no group hides everything in that equipment
        // slot, as there is no fallback to bare.
        if (set != want) hidden.insert(slots.begin(), slots.end());
    }
    return hidden;
}

}  // namespace artgen
