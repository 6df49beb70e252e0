/*
 * Builds three figures: a horse with a rider, a catapult and a winged demon. Each recipe registers
 * its images, then its bones with parents first, then its slots, and finally turns every entry
 * under "animations" into keyframes. Offsets are fractions of the entry's height H with y growing
 * downwards, so a negative y lies above the parent bone. The rider and the demon key some
 * animations themselves and hand other names to the shared figure animation; the catapult has none
 * of those figure bones and writes its own keys for whatever name comes.
 */
#include "tools/artgen/parts.h"
#include "tools/artgen/rigs.h"

#include <cmath>

namespace artgen {

using nlohmann::json;

namespace {

DrawFn horse_body(const Colour& c, const Colour& blanket, bool undead) {
    // Captured by copy: the closure runs after this function has returned, when references to the
    // colours could be dead.
    return [=](cairo_t* cr, double w, double h) {
        const double line = std::max(2.0, h * 0.06);
        // Inset by one line width at each side so that the outline is not cut off at the image
        // edge.
        rounded_rect(cr, line, h * 0.1, w - 2 * line, h * 0.8, h * 0.38);
        fill_outline(cr, c, line);
        if (undead) {
            set(cr, kInk);
            cairo_set_line_width(cr, line * 0.8);
            // Ribs at 0.30, 0.39, 0.48, 0.57 and 0.66 of the width, gathered into one path and
            // stroked together after the loop.
            for (int i = 0; i < 5; ++i) {
                const double x = w * (0.3 + i * 0.09);
                cairo_move_to(cr, x, h * 0.25);
                cairo_line_to(cr, x, h * 0.75);
            }
            cairo_stroke(cr);
        }
        // Drawn after the ribs and over them: the blanket reaches down to 0.62 h and the ribs to
        // 0.75 h, so just their lower ends show.
        outlined_rect(cr, w * 0.3, h * 0.02, w * 0.38, h * 0.6, h * 0.1, blanket, line);
    };
}

// The outline runs from the base of the neck up to the ear tip at 0.45 w, out to the muzzle at
// 0.98 w and back along the jaw, so the head looks towards +x.
DrawFn horse_head(const Colour& c, const Colour& eye, bool undead) {
    return [=](cairo_t* cr, double w, double h) {
        const double line = std::max(2.0, h * 0.07);
        cairo_move_to(cr, w * 0.05, h * 0.95);
        cairo_line_to(cr, w * 0.3, h * 0.15);
        cairo_line_to(cr, w * 0.45, h * 0.02);
        cairo_line_to(cr, w * 0.55, h * 0.15);
        cairo_line_to(cr, w * 0.98, h * 0.45);
        cairo_line_to(cr, w * 0.9, h * 0.7);
        cairo_line_to(cr, w * 0.5, h * 0.6);
        cairo_line_to(cr, w * 0.4, h * 0.95);
        cairo_close_path(cr);
        fill_outline(cr, c, line);
        // The glow goes down first so that the solid eye stays crisp on top of it.
        if (undead) radial_glow(cr, w * 0.55, h * 0.3, h * 0.2, eye);
        set(cr, undead ? eye : kInk);
        circle(cr, w * 0.55, h * 0.3, h * 0.07);
        cairo_fill(cr);
    };
}

DrawFn tail(const Colour& c) {
    return [=](cairo_t* cr, double w, double h) {
        // The tail hangs from the top right corner and tapers to its tip at the lower left;
        // rider_rig places the image so that this corner falls near the tail bone and the swing
        // starts at the rump.
        cairo_move_to(cr, w, 0);
        cairo_curve_to(cr, w * 0.3, h * 0.1, 0, h * 0.5, w * 0.1, h);
        cairo_curve_to(cr, w * 0.4, h * 0.6, w * 0.6, h * 0.3, w, h * 0.25);
        cairo_close_path(cr);
        fill_outline(cr, c, std::max(1.5, w * 0.06));
    };
}

}  // namespace

// An ally gets a bone horse with glowing eyes, any other side a leather-brown one. Both are built
// facing +x, and the second kind is mirrored at the end.
Rig rider_rig(const json& e) {
    const double H = e.value("height", 200.0);
    const std::string side = e.value("side", "ally"), unit = e.value("unit", ""), weapon = e.value("weapon", "lance");
    const bool undead = side == "ally";
    const Look l = look_for(unit, side);
    const Colour coat = undead ? colour("bone") : colour("leather");
    const Colour blanket = undead ? colour("grey").darker(0.6) : colour("red");
    Rig r;
    r.image("horse_body", 0.9 * H, 0.34 * H, horse_body(coat, blanket, undead));
    // The living horse has no unit look of its own, so its legs get a Look with the coat in all
    // four colour fields; the undead horse shares the rider's look.
    r.image("horse_leg", 0.09 * H, 0.5 * H, leg_part(undead ? l : Look{false, coat, coat, coat, coat, kInk, "", 1}));
    r.image("horse_head", 0.42 * H, 0.3 * H, horse_head(coat, colour("glow"), undead));
    r.image("tail", 0.18 * H, 0.34 * H, tail(undead ? colour("glow_dark") : colour("wood_dark")));
    r.image("body", 0.26 * H, 0.3 * H, body_part(l));
    r.image("head", 0.24 * H, 0.26 * H, head_part(l));
    r.image("arm", 0.08 * H, 0.26 * H, arm_part(l));
    // The placement gives both the image size here and the slot offset further down, so the two
    // have to come from the same p. The rider is scaled to 0.8 H, as in Moves below.
    const Placement p = weapon_placement(weapon, H * 0.8);
    r.image("weapon", p.w, p.h, weapon_part(weapon, l));
    r.bone("root");
    r.bone("body", "root", 0, -0.6 * H);
    r.bone("leg_bl", "body", -0.3 * H, 0.08 * H);
    r.bone("leg_br", "body", -0.24 * H, 0.08 * H);
    r.bone("leg_fl", "body", 0.3 * H, 0.08 * H);
    r.bone("leg_fr", "body", 0.24 * H, 0.08 * H);
    r.bone("neck", "body", 0.42 * H, -0.08 * H);
    r.bone("tail", "body", -0.44 * H, -0.08 * H);
    // The rider hangs from the horse's body, so he follows its bob and tilt. The names hip, torso,
    // head, arm_front and weapon are those the shared figure animation addresses and must stay as
    // they are.
    r.bone("hip", "body", -0.02 * H, -0.12 * H);
    r.bone("torso", "hip");
    r.bone("head", "torso", 0.02 * H, -0.28 * H);
    r.bone("arm_front", "torso", 0.05 * H, -0.24 * H);
    r.bone("hand_front", "arm_front", 0, 0.22 * H);
    r.bone("weapon", "hand_front");
    // The leg image is 0.5 H tall and centred 0.21 H below its bone, so its top sits 0.04 H above
    // the joint and overlaps the body while the leg swings.
    r.part("leg_br", "leg_br", "horse_leg", 0, 0.21 * H);
    r.part("leg_fr", "leg_fr", "horse_leg", 0, 0.21 * H);
    r.part("tail", "tail", "tail", -0.06 * H, 0.14 * H);
    r.part("body", "body", "horse_body", 0, 0);
    r.part("leg_bl", "leg_bl", "horse_leg", 0, 0.21 * H);
    r.part("leg_fl", "leg_fl", "horse_leg", 0, 0.21 * H);
    r.part("horse_head", "neck", "horse_head", 0.1 * H, -0.08 * H);
    r.part("rider_body", "torso", "body", 0, -0.14 * H);
    r.part("rider_head", "head", "head", 0, -0.1 * H);
    r.part("weapon", "weapon", "weapon", p.x, p.y, p.rotation);
    r.part("arm_front", "arm_front", "arm", 0, 0.11 * H);
    const Moves m{H * 0.8, weapon};
    // The entry must contain "animations": unlike the value() calls above, operator[] on a const
    // json has no default for a missing key.
    for (const auto& [name, spec] : e["animations"].items()) {
        const int F = frames_of(spec);
        // Key times are doubles, so a quarter of 30 frames is 7.5 and not 7.
        const double f = F;
        if (name == "idle") {
            Animation& a = r.anim(name, F);
            a.rot("neck", {{0, 0}, {f / 2, 8}, {f, 0}});
            a.rot("tail", {{0, 0}, {f / 2, 12}, {f, 0}});
            a.move("hip", {{0, 0, 0}, {f / 2, 0, 0.01 * H}, {f, 0, 0}});
        } else if (name == "run") {
            Animation& a = r.anim(name, F);
            // Diagonal legs swing together, leg_fl with leg_br and leg_fr with leg_bl, and the two
            // pairs are half a cycle apart. Each last key repeats the first so that the loop
            // closes.
            a.rot("leg_fl", {{0, -32}, {f / 2, 28}, {f, -32}});
            a.rot("leg_br", {{0, -28}, {f / 2, 32}, {f, -28}});
            a.rot("leg_fr", {{0, 28}, {f / 2, -32}, {f, 28}});
            a.rot("leg_bl", {{0, 32}, {f / 2, -28}, {f, 32}});
            // Two rises per cycle, one for each diagonal pair.
            a.move("body", {{0, 0, 0}, {f / 4, 0, -0.04 * H}, {f / 2, 0, 0}, {3 * f / 4, 0, -0.04 * H}, {f, 0, 0}});
            a.rot("body", {{0, -3}, {f / 2, 3}, {f, -3}});
            a.rot("tail", {{0, -15}, {f / 2, 15}, {f, -15}});
        } else {
            // The shared code moves the rider only. It also knows arm_back, leg_back and
            // leg_front, which this rig lacks; timelines for such bones are what Rig::prune drops.
            add_figure_animation(r, m, name, spec);
            if (name == "death") {
                // Adds the horse's collapse to the animation just written, on bones the shared
                // code does not know.
                Animation& a = r.animations[name];
                a.rot("leg_fl", {{0, 0}, {0.5 * f, -40}});
                a.rot("leg_fr", {{0, 0}, {0.5 * f, -30}});
                a.rot("neck", {{0, 0}, {0.5 * f, 30}});
            }
        }
    }
    add_mix(r, e);
    // Comes last because mirroring works on what the rig already holds; a bone or part added
    // afterwards would still face the other way.
    if (!undead) r.mirror();
    return r;
}

Rig catapult_rig(const json& e) {
    const double H = e.value("height", 180.0);
    Rig r;
    const Colour wood = colour("wood_dark");
    r.image("frame", 1.1 * H, 0.5 * H, [wood](cairo_t* cr, double w, double h) {
        const double line = std::max(2.0, h * 0.05);
        outlined_rect(cr, 0, h * 0.62, w, h * 0.2, 4, wood, line);
        cairo_move_to(cr, w * 0.3, h * 0.66);
        cairo_line_to(cr, w * 0.52, h * 0.02);
        cairo_line_to(cr, w * 0.6, h * 0.02);
        cairo_line_to(cr, w * 0.72, h * 0.66);
        cairo_line_to(cr, w * 0.62, h * 0.66);
        cairo_line_to(cr, w * 0.56, h * 0.25);
        cairo_line_to(cr, w * 0.42, h * 0.66);
        cairo_close_path(cr);
        fill_outline(cr, wood.lighter(0.1), line);
        for (double x : {0.12, 0.86}) {  // skulls nailed to the beam
            outlined_circle(cr, w * x, h * 0.72, h * 0.09, colour("bone"), line * 0.7);
            set(cr, colour("glow"));
            circle(cr, w * x + h * 0.03, h * 0.71, h * 0.025);
            cairo_fill(cr);
        }
    });
    r.image("wheel", 0.36 * H, 0.36 * H, wheel_part(colour("wood"), colour("bone")));
    r.image("arm", 0.85 * H, 0.1 * H, [wood](cairo_t* cr, double w, double h) {
        const double line = std::max(2.0, h * 0.12);
        outlined_rect(cr, h * 0.6, h * 0.25, w - h * 0.6, h * 0.5, h * 0.2, wood.lighter(0.2), line);
        outlined_rect(cr, 0, 0, h * 1.4, h, h * 0.3, colour("bone_dark"), line);
    });
    r.image("ammo", 0.2 * H, 0.2 * H, [](cairo_t* cr, double w, double h) {
        radial_glow(cr, w / 2, h / 2, w / 2, colour("glow"));
        outlined_circle(cr, w / 2, h / 2, w * 0.3, colour("bone"), std::max(1.5, w * 0.05));
        set(cr, colour("glow_dark"));
        circle(cr, w * 0.6, h * 0.46, w * 0.07);
        circle(cr, w * 0.4, h * 0.46, w * 0.07);
        cairo_fill(cr);
    });
    r.bone("root");
    r.bone("body", "root", 0, -0.43 * H);
    // The body bone is 0.43 H above the root, the axle 0.25 H below that and the wheel radius 0.18
    // H, so the wheels just touch the ground at y = 0.
    r.bone("wheel_back", "body", -0.34 * H, 0.25 * H);
    r.bone("wheel_front", "body", 0.34 * H, 0.25 * H);
    Bone& arm = r.bone("arm", "body", 0.06 * H, -0.2 * H);
    // Set before the next bone() call: bones is a vector, and growing it can invalidate references
    // to its elements.
    arm.rotation = -20;
    r.bone("ammo", "arm", -0.78 * H, -0.08 * H);
    r.part("wheel_back", "wheel_back", "wheel", 0, 0);
    // The beam is 0.85 H long and centred at -0.4 H, so it reaches from -0.825 H to 0.025 H: the
    // pivot is at its right end and the cup, with the ammo bone just above it, at the far left.
    r.part("arm", "arm", "arm", -0.4 * H, 0);
    r.part("ammo", "ammo", "ammo", 0, 0);
    r.part("body", "body", "frame", 0, 0);
    r.part("wheel_front", "wheel_front", "wheel", 0, 0);
    for (const auto& [name, spec] : e["animations"].items()) {
        const int F = frames_of(spec);
        const double f = F;
        Animation& a = r.anim(name, F);
        if (name == "idle") {
            a.rot("arm", {{0, 0}, {f / 2, 4}, {f, 0}});
            a.scl("ammo", {{0, 1, 1}, {f / 2, 1.15, 1.15}, {f, 1, 1}});
        } else if (name == "run") {
            // One full turn per loop ends in the pose it started from, so the wheels roll on
            // without a jump.
            a.rot("wheel_back", {{0, 0}, {f, 360}});
            a.rot("wheel_front", {{0, 0}, {f, 360}});
            a.move("body", {{0, 0, 0}, {f / 2, 0, -0.02 * H}, {f, 0, 0}});
        } else if (name == "death") {
            a.move("wheel_back", {{0, 0, 0}, {0.6 * f, -0.4 * H, 0.05 * H}});
            a.rot("wheel_back", {{0, 0}, {0.6 * f, -200}});
            a.move("wheel_front", {{0, 0, 0}, {0.6 * f, 0.4 * H, 0.05 * H}});
            a.rot("wheel_front", {{0, 0}, {0.6 * f, 200}});
            a.move("body", {{0, 0, 0}, {0.5 * f, 0, 0.2 * H}});
            a.rot("body", {{0, 0}, {0.5 * f, 12}});
            a.rot("arm", {{0, 0}, {0.5 * f, 70}});
            // The fade starts at 0.7 f, after the wheels have come to rest at 0.6 f, and covers
            // every slot so that no piece is left behind.
            for (const auto& s : r.slots) a.fade(s.name, {{0.7 * f, 1}, {f, 0}});
        } else {
            // Any other name is a shot. The hit is kept inside the animation: with F = 30 the
            // fallback is frame 15, and a hit given as 40 becomes 29.
            const int h = std::min(hit_of(spec, F / 2), F - 1);
            // With F = 30 and a hit at 12, the arm draws back until frame 4, whips over by 12,
            // recoils a little by 16 and is home at 30.
            a.rot("arm", {{0, 0}, {std::max(1.0, h - 8.0), -15}, {double(h), 120}, {h + 4.0, 112}, {f, 0}});
            // The ammo vanishes on the hit frame, together with the "hit" event, and is back one
            // frame before the end, ready for the next shot.
            a.show("ammo", {{0, "ammo"}, {double(h), ""}, {f - 1, "ammo"}});
            a.move("body", {{0, 0, 0}, {double(h), 0, 0.03 * H}, {f, 0, 0}});
            a.event(h, "hit");
        }
    }
    add_mix(r, e);
    return r;
}

Rig demon_rig(const json& e) {
    // A copy, as the entry is const. The humanoid body is built with no animations, because they
    // are all added below, once the wings exist.
    json body = e;
    body["weapon"] = "fists";
    body["animations"] = json::object();
    Rig r = humanoid_rig(body);
    const double H = e.value("height", 110.0);
    r.image("wing", 0.6 * H, 0.5 * H, [](cairo_t* cr, double w, double h) {
        cairo_move_to(cr, w, h);
        cairo_curve_to(cr, w * 0.7, h * 0.2, w * 0.3, 0, 0, h * 0.05);
        cairo_line_to(cr, w * 0.2, h * 0.4);
        cairo_line_to(cr, w * 0.35, h * 0.45);
        cairo_line_to(cr, w * 0.45, h * 0.7);
        cairo_line_to(cr, w * 0.6, h * 0.72);
        cairo_close_path(cr);
        fill_outline(cr, colour("purple").darker(0.4), std::max(2.0, w * 0.03));
    });
    r.bone("wing_back", "torso", -0.06 * H, -0.28 * H);
    r.bone("wing_front", "torso", -0.02 * H, -0.28 * H);
    // Written out by hand because these slots go to chosen places in the list. Both share the
    // image "wing", and the size given here must match the one it was registered with.
    Slot back{"wing_back", "wing_back", "wing_back", {{"wing_back", "wing", -0.26 * H, -0.18 * H, -10, 0.6 * H, 0.5 * H, {}}}};
    Slot front{"wing_front", "wing_front", "wing_front", {{"wing_front", "wing", -0.22 * H, -0.14 * H, 10, 0.6 * H, 0.5 * H, {}}}};
    r.slots.insert(r.slots.begin(), back);
    // The index counts wing_back, inserted just before, so wing_front lands behind it and the
    // first three humanoid slots. Swapping the two inserts would shift both.
    r.slots.insert(r.slots.begin() + 4, front);
    const Moves m{H, "fists"};
    for (const auto& [name, spec] : e["animations"].items()) {
        const int F = frames_of(spec);
        const double f = F;
        if (name == "fly") {
            Animation& a = r.anim(name, F);
            a.rot("wing_back", {{0, -30}, {f / 2, 25}, {f, -30}});
            a.rot("wing_front", {{0, -25}, {f / 2, 30}, {f, -25}});
            a.move("root", {{0, 0, -0.25 * H}, {f / 2, 0, -0.32 * H}, {f, 0, -0.25 * H}});
            // Two equal keys hold the legs in a trailing pose for the whole loop.
            a.rot("leg_front", {{0, -40}, {f, -40}});
            a.rot("leg_back", {{0, -20}, {f, -20}});
            a.rot("root", {{0, 15}, {f, 15}});
        } else if (name == "attack_2") {  // thrown: tumbles in, lands and bursts at the hit frame
            const int h = std::min(hit_of(spec, F / 2), F - 1);
            Animation& a = r.anim(name, F);
            // One somersault up to the hit, then held at 360, which looks the same as 0, so the
            // demon does not spin back after landing.
            a.rot("root", {{0, 0}, {double(h), 360}, {f, 360}});
            a.scl("torso", {{0, 0.8, 0.8}, {double(h), 1.2, 1.2}, {h + 4.0, 1, 1}});
            a.rot("wing_back", {{0, -60}, {double(h), 40}, {f, 0}});
            a.rot("wing_front", {{0, -60}, {double(h), 40}, {f, 0}});
            a.event(h, "hit");
        } else {
            add_figure_animation(r, m, name, spec);
            // The wings beat once over the shared movement, whatever its name.
            Animation& a = r.animations[name];
            a.rot("wing_back", {{0, 0}, {f / 2, 12}, {f, 0}});
            a.rot("wing_front", {{0, 0}, {f / 2, 15}, {f, 0}});
        }
    }
    add_mix(r, e);
    return r;
}

}  // namespace artgen
