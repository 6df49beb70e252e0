/*
 * Turns a JSON entry into a finished rig: build_rig lets the rig value pick a builder and prunes
 * what it returns. For human figures, humanoid_rig scales a skeleton to the height H, hangs the
 * parts on it and calls add_figure_animation for the entry's animations. That chooses a motion by
 * animation name and, for attacks, by weapon. The motion helpers rely on the same bone names and
 * place their keys around the hit frame h within F frames. Figures are modelled facing right, so
 * forward is positive x.
 */
#include "tools/artgen/parts.h"
#include "tools/artgen/rigs.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>

namespace artgen {

using nlohmann::json;

// Never below 1, so that F - 1 is a usable last frame for code that caps the hit frame with it.
int frames_of(const json& spec) { return std::max(1, spec.value("frames", 1)); }
// Returns the number as given; the attack and spell code caps it at F - 1.
int hit_of(const json& spec, int fallback) { return spec.value("hit", fallback); }

// A key such as idle/run/death stands for every ordered pair of its names, so three names give six
// entries with the same frame count, and a single name gives none.
void add_mix(Rig& r, const json& e) {
    if (!e.contains("mix")) return;
    for (const auto& [names, frames] : e["mix"].items()) {
        std::vector<std::string> list;
        std::stringstream ss(names);
        for (std::string n; std::getline(ss, n, '/');) list.push_back(n);
        for (const auto& a : list)
            for (const auto& b : list)
                if (a != b) r.mix.emplace_back(a, b, frames.get<int>());
    }
}

namespace {

void idle(Animation& a, double H, int F) {
    a.move("hip", {{0, 0, 0}, {F / 2.0, 0, 0.015 * H}, {double(F), 0, 0}});
    a.rot("head", {{0, 0}, {F / 2.0, 5}, {double(F), 0}});
    a.rot("arm_front", {{0, 0}, {F / 2.0, 5}, {double(F), 0}});
    a.rot("arm_back", {{0, 0}, {F / 2.0, -5}, {double(F), 0}});
}

// swing is the largest leg angle in degrees. Each arm moves against the leg on its own side, and
// the torso keeps a constant lean of a quarter of the angle, 8 degrees at 32.
void walk(Animation& a, double H, int F, double swing) {
    const double f = F, q = F / 4.0;
    a.rot("leg_front", {{0, -swing}, {f / 2, swing}, {f, -swing}});
    a.rot("leg_back", {{0, swing}, {f / 2, -swing}, {f, swing}});
    a.rot("arm_front", {{0, swing * 0.8}, {f / 2, -swing * 0.8}, {f, swing * 0.8}});
    a.rot("arm_back", {{0, -swing * 0.8}, {f / 2, swing * 0.8}, {f, -swing * 0.8}});
    // The body is highest at f / 4 and 3 f / 4, when the legs pass each other.
    a.move("hip", {{0, 0, 0}, {q, 0, -0.035 * H}, {2 * q, 0, 0}, {3 * q, 0, -0.035 * H}, {f, 0, 0}});
    a.rot("torso", {{0, swing / 4}, {f, swing / 4}});
}

// The arm goes round a full circle, so 360 is the rest pose again. The weapon hangs from the hand
// and adds its own turn: at the hit 290 + 150 = 440, which equals 80 degrees. The wind-up ends 8
// frames before the hit, but not before frame 1. The keys stay in order while h is above 1 and h +
// 3 is below F.
void swing(Animation& a, double H, int F, int h) {
    const double w0 = std::max(1, h - 8);
    a.rot("arm_front", {{0, 0}, {w0, 150}, {double(h), 290}, {h + 3.0, 290}, {double(F), 360}});
    a.rot("weapon", {{0, 0}, {w0, 150}, {h + 3.0, 150}, {double(F), 0}});
    a.rot("torso", {{0, 0}, {w0, -10}, {double(h), 14}, {double(F), 0}});
    a.move("hip", {{0, 0, 0}, {double(h), 0.05 * H, 0.03 * H}, {double(F), 0, 0}});
}

// The weapon turns by the opposite of the arm at each key, -35 against 35 and 55 against -55, so
// the shaft keeps its angle to the torso while the hand moves. Change both lists together.
void thrust(Animation& a, double H, int F, int h) {
    const double w0 = std::max(1, h - 8);
    a.rot("arm_front", {{0, 0}, {w0, 35}, {double(h), -55}, {h + 4.0, -55}, {double(F), 0}});
    a.rot("weapon", {{0, 0}, {w0, -35}, {double(h), 55}, {h + 4.0, 55}, {double(F), 0}});
    a.move("hip", {{0, 0, 0}, {w0, -0.05 * H, 0}, {double(h), 0.1 * H, 0.02 * H}, {double(F), 0, 0}});
    a.rot("torso", {{0, 0}, {w0, -8}, {double(h), 12}, {double(F), 0}});
}

void shoot(Animation& a, double H, int F, int h) {
    const double aim = std::max(1, h - 12);
    a.rot("arm_front", {{0, 0}, {aim, -88}, {double(h), -88}, {h + 2.0, -80}, {double(F), 0}});
    a.rot("weapon", {{0, 0}, {aim, 88}, {double(h), 88}, {h + 2.0, 80}, {double(F), 0}});
    // The rear arm moves from -95 to -70 as the string is drawn, then snaps to -100 in the single
    // frame before the hit.
    a.rot("arm_back", {{0, 0}, {aim, -95}, {h - 1.0, -70}, {double(h), -100}, {double(F), 0}});
    a.move("hip", {{0, 0, 0}, {double(h), -0.02 * H, 0}, {double(F), 0, 0}});
}

void cast(Animation& a, double H, int F, int h) {
    const double w0 = std::max(1, h - 8);
    a.rot("arm_front", {{0, 0}, {w0, 40}, {double(h), -115}, {h + 4.0, -115}, {double(F), 0}});
    a.rot("weapon", {{0, 0}, {w0, -40}, {double(h), 115}, {h + 4.0, 115}, {double(F), 0}});
    // The weapon keeps its size until one frame before the hit, flares to 1.5 on it and is back to
    // normal 6 frames later.
    a.scl("weapon", {{0, 1, 1}, {h - 1.0, 1, 1}, {double(h), 1.5, 1.5}, {h + 6.0, 1, 1}});
    a.move("hip", {{0, 0, 0}, {double(h), 0.03 * H, 0}, {double(F), 0, 0}});
}

void punch(Animation& a, double H, int F, int h) {
    const double w0 = std::max(1, h - 8);
    for (const char* arm : {"arm_front", "arm_back"}) a.rot(arm, {{0, 0}, {w0, 160}, {double(h), 270}, {double(F), 360}});
    a.move("hip", {{0, 0, 0}, {w0, 0, -0.06 * H}, {double(h), 0.04 * H, 0.04 * H}, {double(F), 0, 0}});
}

void spit(Animation& a, double H, int F, int h) {
    const double w0 = std::max(1, h - 8);
    a.rot("head", {{0, 0}, {w0, -30}, {double(h), 25}, {double(F), 0}});
    a.rot("torso", {{0, 0}, {w0, -12}, {double(h), 10}, {double(F), 0}});
    a.rot("arm_front", {{0, 0}, {w0, 20}, {double(h), -30}, {double(F), 0}});
    a.move("hip", {{0, 0, 0}, {double(h), 0.02 * H, 0}, {double(F), 0, 0}});
}

void throw_bomb(Animation& a, double H, int F, int h) {
    const double w0 = std::max(1, h - 8);
    a.rot("arm_front", {{0, 0}, {w0, 140}, {double(h), 250}, {double(F), 360}});
    a.move("hip", {{0, 0, 0}, {double(h), 0.04 * H, 0}, {double(F), 0, 0}});
    // The bomb leaves the hand at the hit frame and is back on the last frame, ready for the next
    // throw.
    a.show("weapon", {{0, "weapon"}, {double(h), ""}, {F - 1.0, "weapon"}});
}

// Tips the figure backwards about root, at its feet, slightly past flat and back to -90. It fades
// the slots that exist now, so parts must be added before the animations.
void death(Animation& a, const Rig& r, double H, int F) {
    a.rot("root", {{0, 0}, {0.45 * F, -70}, {0.6 * F, -92}, {0.7 * F, -86}, {double(F), -90}});
    a.move("root", {{0, 0, 0}, {0.6 * F, -0.05 * H, 0}, {double(F), -0.05 * H, 0}});
    a.rot("head", {{0, 0}, {0.5 * F, 30}, {double(F), 30}});
    a.rot("arm_front", {{0, 0}, {0.5 * F, -60}, {double(F), -40}});
    for (const auto& s : r.slots) a.fade(s.name, {{0.7 * F, 1}, {double(F), 0}});
}

// k0 and k1 bound the flight, and the highest point, 0.3 H, lies halfway between. For kicked with
// F 30 they are 0 and 20, with the peak at 10.
void knock(Animation& a, double H, int F, int k0, int k1) {
    const double mid = (k0 + k1) / 2.0;
    a.rot("root", {{0, 0}, {double(k0), -12}, {mid, -40}, {double(k1), -8}, {double(F), 0}});
    a.move("root", {{0, 0, 0}, {double(k0), 0, -0.02 * H}, {mid, 0, -0.3 * H}, {double(k1), 0, 0}, {double(F), 0, 0}});
    a.rot("arm_front", {{0, 0}, {mid, -140}, {double(k1), 0}});
    a.rot("arm_back", {{0, 0}, {mid, 120}, {double(k1), 0}});
    a.rot("leg_front", {{0, 0}, {mid, -40}, {double(k1), 0}});
}

}  // namespace

// A name that matches no branch gets the spell motion and a hit event, so a new kind of animation
// needs a branch of its own.
void add_figure_animation(Rig& r, const Moves& m, const std::string& name, const json& spec) {
    const int F = frames_of(spec);
    const double H = m.H;
    Animation& a = r.anim(name, F);
    const bool attack = name.rfind("attack", 0) == 0 || name == "stave_attack";
    if (name == "idle" || name == "quip_idle" || name == "heal_static") {
        idle(a, H, F);
    } else if (name == "run" || name == "walk" || name == "slow_run") {
        walk(a, H, F, name == "walk" ? 20 : name == "slow_run" ? 26 : 32);
    } else if (name == "death") {
        death(a, r, H, F);
    } else if (name == "kicked") {
        knock(a, H, F, 0, F * 2 / 3);
    } else if (name == "kicked_long") {
        // Expects two frame numbers; at throws if the list is shorter.
        const auto k = spec.value("knock", std::vector<int>{0, F - 1});
        knock(a, H, F, k.at(0), k.at(1));
    } else if (attack) {
        const int h = std::min(hit_of(spec, F / 2), F - 1);
        const std::string& w = m.weapon;
        const bool second = name == "attack_2";
        // attack_2 swaps thrust and swing, while the weapons in the middle branches use one motion
        // for both. Order matters: stave_attack casts unless the weapon is a spear, lance, bow or
        // crossbow.
        if (w == "spear" || w == "lance") second ? swing(a, H, F, h) : thrust(a, H, F, h);
        else if (w == "bow" || w == "crossbow") shoot(a, H, F, h);
        else if (w == "staff" || w == "orb" || name == "stave_attack") cast(a, H, F, h);
        else if (w == "fists") punch(a, H, F, h);
        else if (w == "pitchfork") spit(a, H, F, h);
        else if (w == "bomb") throw_bomb(a, H, F, h);
        else second ? thrust(a, H, F, h) : swing(a, H, F, h);
        a.event(h, "hit");
    } else {  // spells and heals: both arms up, the hit frame is the cast
        const int h = std::min(hit_of(spec, F / 2), F - 1);
        a.rot("arm_front", {{0, 0}, {h * 0.6, -150}, {double(h), -170}, {double(F), 0}});
        a.rot("arm_back", {{0, 0}, {h * 0.6, -140}, {double(h), -160}, {double(F), 0}});
        a.move("hip", {{0, 0, 0}, {double(h), 0, -0.04 * H}, {double(F), 0, 0}});
        a.event(h, "hit");
    }
}

Rig humanoid_rig(const json& e) {
    const double H = e.value("height", 100.0);
    const std::string unit = e.value("unit", ""), side = e.value("side", "ally"), weapon = e.value("weapon", "sword");
    const Look l = look_for(unit, side);
    Rig r;
    const double bulk = l.bulk;
    // Limbs thicken only when bulk passes 1.25, where 0.8 * bulk exceeds 1, while the body widens
    // with bulk directly.
    r.image("leg", 0.12 * H * std::max(1.0, bulk * 0.8), 0.5 * H, leg_part(l));
    r.image("arm", 0.1 * H * std::max(1.0, bulk * 0.8), 0.32 * H, arm_part(l));
    r.image("body", 0.32 * H * bulk, 0.38 * H, body_part(l));
    r.image("head", 0.3 * H, 0.32 * H, head_part(l));
    const Placement p = weapon_placement(weapon, H);
    r.image("weapon", p.w, p.h, weapon_part(weapon, l));
    r.bone("root");
    // Root lies at the feet. With H 100 the hip is at -47 and the leg, 50 long, is centred 24
    // below it, so the foot ends at 2.
    r.bone("hip", "root", 0, -0.47 * H);
    r.bone("leg_back", "hip", -0.05 * H * bulk, 0);
    r.bone("leg_front", "hip", 0.05 * H * bulk, 0);
    r.bone("torso", "hip", 0, 0);
    r.bone("head", "torso", 0.02 * H, -0.36 * H);
    r.bone("arm_back", "torso", -0.06 * H * bulk, -0.32 * H);
    r.bone("arm_front", "torso", 0.07 * H * bulk, -0.32 * H);
    r.bone("hand_front", "arm_front", 0, 0.28 * H);
    r.bone("weapon", "hand_front", 0, 0);
    if (unit == "sucubus") {
        r.bone("aim", "root", 0, -0.6 * H);
        r.bone("target", "aim", 0.8 * H, 0);
    }
    r.part("arm_back", "arm_back", "arm", 0, 0.14 * H);
    if (side == "enemy" && (unit == "swordsman" || unit == "spearman")) {
        r.image("shield", 0.3 * H, 0.36 * H, shield_part(l));
        r.part("shield", "arm_back", "shield", -0.02 * H, 0.18 * H);
    }
    r.part("leg_back", "leg_back", "leg", 0, 0.24 * H);
    r.part("leg_front", "leg_front", "leg", 0, 0.24 * H);
    r.part("body", "torso", "body", 0, -0.17 * H);
    r.part("head", "head", "head", 0, -0.13 * H);
    // Slots go from back to front, so the front arm covers the grip of a held weapon, while fists
    // are added after the arm and lie over it.
    if (weapon != "fists") r.part("weapon", "weapon", "weapon", p.x, p.y, p.rotation);
    r.part("arm_front", "arm_front", "arm", 0, 0.14 * H);
    if (weapon == "fists") r.part("weapon", "hand_front", "weapon", 0, 0.02 * H);
    if (e["animations"].contains("heal")) {
        r.image("heal_glow", 1.1 * H, 1.1 * H, glow_part(colour("glow").with_alpha(0.7)));
        Slot& s = r.part("heal_glow", "root", "heal_glow", 0, -0.5 * H);
        // The glow stays hidden until heal or heal_static shows it.
        s.setup.clear();
    }
    const Moves m{H, weapon};
    for (const auto& [name, spec] : e["animations"].items()) {
        add_figure_animation(r, m, name, spec);
        if (name == "heal" || name == "heal_static") {
            Animation& a = r.animations[name];
            a.show("heal_glow", {{0, "heal_glow"}});
            // heal brings the glow to full strength at its hit frame and lets it fade by the end;
            // heal_static keeps it steady.
            if (name == "heal") a.fade("heal_glow", {{0, 0}, {double(hit_of(spec, 0)), 1}, {double(frames_of(spec)), 0}});
        }
    }
    add_mix(r, e);
    // All offsets and angles above assume a figure facing right, so turning the enemy side round
    // comes last.
    if (side == "enemy") r.mirror();
    return r;
}

namespace {

// A missing or unknown rig value throws instead of giving an empty rig.
Rig dispatch(const json& e) {
    const std::string rig = e.value("rig", "");
    if (rig == "humanoid" || rig == "boss") return humanoid_rig(e);
    if (rig == "rider") return rider_rig(e);
    if (rig == "catapult") return catapult_rig(e);
    if (rig == "demon") return demon_rig(e);
    if (rig == "commander") return commander_rig(e);
    if (rig == "wall" || rig == "tower" || rig == "palisade") return construction_rig(e);
    if (rig == "cart") return cart_rig(e);
    if (rig == "effect") return effect_rig(e);
    if (rig == "projectile") return projectile_rig(e);
    if (rig == "screen") return screen_rig(e);
    throw std::runtime_error("unknown rig '" + rig + "'");
}

}  // namespace

Rig build_rig(const json& e) {
    Rig r = dispatch(e);
    r.prune();
    return r;
}

}  // namespace artgen
