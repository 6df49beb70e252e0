/*
 * Builds rigs for fortifications, the cart, spell effects and projectiles from a JSON entry. A
 * builder first makes the bones, then images from drawing callbacks, then the slots that hang
 * those images on bones, and last walks the entry's animations and keys them by name. Key times
 * are in frames, written as fractions of the length so that one recipe fits short and long
 * animations. y grows downwards, so points above the ground are negative. Bones, images and slots
 * are tied together by plain strings that the animation code repeats, so a rename has to be made
 * in both places.
 */
#include "tools/artgen/parts.h"
#include "tools/artgen/rigs.h"
#include "tools/artgen/symbols.h"

#include <cmath>

namespace artgen {

using nlohmann::json;

namespace {

// How far below a wall's foot the lowest lane lies (walls stand at y 310, units down to y 470).
constexpr double kLaneReach = 170;

// Outline width is 5 % of the shorter side with a floor of 2: an 80 by 75 piece gets 3.75, and
// pieces with a side below 40 all get 2.
double ln(double w, double h) { return std::max(2.0, std::min(w, h) * 0.05); }

// The callback captures its arguments by value because it runs after this function has returned.
// With crenel set, battlements take the top 30 % of the image and the courses fill the rest.
DrawFn stones(const Colour& c, bool crenel) {
    return [c, crenel](cairo_t* cr, double w, double h) {
        const double line = ln(w, h);
        const double top = crenel ? h * 0.3 : 0;
        if (crenel) {
            // The three merlons start at 0.02, 0.38 and 0.74 of the width, so the last ends at
            // 0.98. They reach down to 0.36 h, past the body's top at 0.3 h, and the body drawn
            // next covers their lower edges.
            for (int i = 0; i < 3; ++i) outlined_rect(cr, w * (0.02 + i * 0.36), 0, w * 0.24, h * 0.36, 2, c, line);
        }
        outlined_rect(cr, 0, top, w, h - top, 3, c, line);
        set(cr, c.darker(0.7));
        cairo_set_line_width(cr, line * 0.6);
        // Courses are about 22 units high, and at least two are made so that there is a joint line
        // to draw. A block 76 high without battlements gets int(76 / 22) = 3 courses and two
        // lines.
        const int rows = std::max(2, int((h - top) / 22));
        for (int i = 1; i < rows; ++i) {
            const double y = top + (h - top) * i / rows;
            cairo_move_to(cr, line, y);
            cairo_line_to(cr, w - line, y);
            // Odd lines carry upright joints at a quarter and three quarters of the width, even
            // ones only at the middle, because the next step lands on w and ends the loop. This
            // staggers the blocks between courses.
            for (double x = (i % 2 ? 0.25 : 0.5) * w; x < w; x += w / 2) {
                cairo_move_to(cr, x, y);
                cairo_line_to(cr, x, y - (h - top) / rows);
            }
        }
        cairo_stroke(cr);
    };
}

// With cracked set, every second stake is cut short and starts at 0.35 h instead of at the top
// edge.
DrawFn stakes(const Colour& c, bool cracked) {
    return [c, cracked](cairo_t* cr, double w, double h) {
        const double line = ln(w, h);
        // About one stake per 26 units, but no fewer than three: width 80 gives 3 and width 150
        // gives 5.
        const int n = std::max(3, int(w / 26));
        for (int i = 0; i < n; ++i) {
            const double x = w * i / n, sw = w / n;
            const double top = cracked && i % 2 ? h * 0.35 : 0;
            cairo_move_to(cr, x + line, h);
            cairo_line_to(cr, x + line, top + sw * 0.6);
            cairo_line_to(cr, x + sw / 2, top);
            cairo_line_to(cr, x + sw - line, top + sw * 0.6);
            cairo_line_to(cr, x + sw - line, h);
            cairo_close_path(cr);
            fill_outline(cr, i % 2 ? c : c.darker(0.85), line);
        }
        // The crossbar goes on last, over the stakes. At 0.55 h it lies below the 0.35 h tips of
        // the short ones, so it still crosses all of them.
        outlined_rect(cr, 0, h * 0.55, w, h * 0.08, 2, colour("leather").darker(0.7), line);
    };
}

DrawFn banner(const Colour& c) {
    return [c](cairo_t* cr, double w, double h) {
        const double line = ln(w, h) * 0.6;
        outlined_rect(cr, 0, 0, w * 0.08, h, 1, colour("wood_dark"), line);
        cairo_move_to(cr, w * 0.08, h * 0.04);
        cairo_line_to(cr, w, h * 0.2);
        cairo_line_to(cr, w * 0.08, h * 0.45);
        cairo_close_path(cr);
        fill_outline(cr, c, line);
    };
}

// Topples the segments from the top down, so bones must be listed from bottom to top. The last one
// starts at once and each lower one 0.1 f later. With three bones the starts are 0.2 f, 0.1 f and
// 0 and the turns -20, 35 and -50 degrees. The lowest only turns, since its shift is multiplied by
// i = 0.
void collapse(Rig& r, Animation& a, int F, double H, const std::vector<std::string>& bones) {
    const double f = F;
    for (std::size_t i = 0; i < bones.size(); ++i) {
        const double dir = i % 2 ? 1 : -1;
        const double delay = 0.1 * f * (bones.size() - 1 - i);
        a.rot(bones[i], {{delay, 0}, {delay + 0.5 * f, dir * (20 + 15 * i)}});
        a.move(bones[i], {{delay, 0, 0}, {delay + 0.5 * f, dir * 0.15 * H * i, 0.2 * H * i}});
    }
    // The flag's slot fades along with the segments, so the slots must exist before this is
    // called. The fade starts at 0.6 f, when the top piece has already come to rest at 0.5 f.
    for (const auto& s : r.slots) a.fade(s.name, {{0.6 * f, 1}, {f, 0}});
}

}  // namespace

// Walls, towers and palisades share this builder and differ in width, segment count and material.
// The origin is the foot of the building. Segments hang straight from root instead of from each
// other, so that each can fall on its own path.
Rig construction_rig(const json& e) {
    const std::string rig = e.value("rig", "wall");
    const int lvl = e.value("level", 0);
    const double H = e.value("height", 150.0);
    const bool tower = rig == "tower", palisade = rig == "palisade";
    // Only towers widen with the level, for example to 140 at level 2. A wall is 80 wide at level
    // 0 and 100 at other levels, and a palisade stays at 150.
    const double W = tower ? 120 + 10 * lvl : palisade ? 150 : (lvl == 0 ? 80 : 100);
    Rig r;
    r.bone("root");
    std::vector<std::string> seg;
    const int parts = tower ? 3 : 2;
    for (int i = 0; i < parts; ++i) {
        const std::string b = "seg_" + std::to_string(i);
        // Segments are placed by their centres. With H 150 and two parts these are -37.5 and
        // -112.5, which covers the height from 0 to -150.
        r.bone(b, "root", 0, -H * (i + 0.5) / parts);
        seg.push_back(b);
    }
    // As a child of the top segment, half a segment above its centre, the flag stands on the upper
    // edge and goes down with that segment in a collapse.
    r.bone("flag", seg.back(), W * 0.1, -H / parts / 2);
    const Colour wood = colour("wood"), stone = colour(lvl % 2 ? "stone" : "stone").mix(colour("bone_dark"), 0.1 * lvl);
    r.image("flag", 60, 70, banner(colour(lvl % 2 ? "blue" : "red")));
    for (int i = 0; i < parts; ++i) {
        const std::string key = "seg_" + std::to_string(i);
        const bool top = i == parts - 1;
        const double sw = tower && top ? W * 1.15 : W;
        if (palisade || (!tower && lvl == 0)) {
            r.image(key, sw, H / parts, stakes(wood, false));
            r.image(key + "_broken", sw, H / parts, stakes(wood.darker(0.8), true));
        } else {
            // One unit taller than the spacing, so that neighbours overlap and no gap shows at the
            // seam. Only the top segment has battlements.
            r.image(key, sw, H / parts + 1, stones(stone, top));
        }
    }
    // The offset is half of the 60 by 70 image, which puts the foot of the pole on the bone, the
    // point the flag turns about.
    r.part("flag", "flag", "flag", 30, -35);
    for (int i = 0; i < parts; ++i) {
        const std::string key = "seg_" + std::to_string(i);
        Slot& s = r.part(key, key, key, 0, 0);
        // The lookup finds a broken picture only for wooden segments. It becomes a second
        // attachment of the same slot, so an animation can swap the two without moving anything.
        if (r.find_image(key + "_broken")) {
            const PartImage* p = r.find_image(key + "_broken");
            s.attachments.push_back({key + "_broken", key + "_broken", 0, 0, 0, double(p->w), double(p->h), {}});
        }
    }
    const double hw = W / 2;
    // A wall stands at the back edge of the field (y 310) while the squads walk lanes down to y 470:
    // its outline reaches down over every lane so that it stops and hides whatever walks below its
    // foot. A tower keeps its foot line as the outline's bottom, which sorts it among the units.
    const double below = tower ? 0 : kLaneReach;
    // For a wall of height 150 standing at y 310 this outline spans y 160 to 480, ten units past
    // the lowest lane.
    r.box("collision", "root", {-hw, -H, hw, -H, hw, below, -hw, below});
    for (const auto& [name, spec] : e["animations"].items()) {
        const int F = frames_of(spec);
        const double f = F;
        Animation& a = r.anim(name, F);
        // rfind anchored at position 0 is a prefix test, so numbered idles match too.
        if (name.rfind("idle", 0) == 0) {
            a.rot("flag", {{0, 0}, {f / 2, 6}, {f, 0}});
            a.scl("flag", {{0, 1, 1}, {f / 2, 0.9, 1}, {f, 1, 1}});
        }
        const bool broken = name == "idle_2" || name == "action_2" || name == "action_1";
        if (broken) {
            for (int i = 0; i < parts; ++i) {
                const std::string key = "seg_" + std::to_string(i);
                // In wooden buildings action_1 starts whole and breaks at half time, while idle_2
                // and action_2 are broken from frame 0.
                a.show(key, {{name == "action_1" ? f / 2 : 0, key + "_broken"}});
            }
            if (name != "action_2") a.rot("flag", {{0, 0}, {f / 2, 25}, {f, 25}});
        }
        if (name == "action_1") {
            a.rot("seg_1", {{0, 0}, {f / 3, 5}, {f / 2, -4}, {f, 0}});
            // The shake is over at f / 2, the same moment at which action_1 swaps the pictures.
            a.move("root", {{0, 0, 0}, {f / 6, 4, 0}, {f / 3, -4, 0}, {f / 2, 0, 0}});
        } else if (name == "action" || name == "action_2") {
            collapse(r, a, F, H, seg);
        }
    }
    return r;
}

// The cart is split into two rigs, a front and a back layer. Both get the same bones and the same
// keys, so they stay aligned when played together with equal frame counts.
Rig cart_rig(const json& e) {
    const bool front = e.value("layer", "front") == "front";
    Rig r;
    r.bone("root");
    r.bone("bed", "root", 30, 60);
    const double wr = 36;
    // Wheel centres lie one radius above y 140, at 104, so both rims touch the same ground line.
    r.bone("wheel_l", "root", -60, 140 - wr);
    r.bone("wheel_r", "root", 120, 140 - wr);
    const Colour wood = colour("wood_dark");
    if (front) {
        r.image("side", 280, 70, [wood](cairo_t* cr, double w, double h) {
            const double line = 3;
            outlined_rect(cr, 0, 0, w, h, 6, wood.lighter(0.1), line);
            set(cr, wood.darker(0.7));
            cairo_set_line_width(cr, 2);
            for (double y : {h / 3, 2 * h / 3}) {
                cairo_move_to(cr, 4, y);
                cairo_line_to(cr, w - 4, y);
            }
            cairo_stroke(cr);
            draw_symbol(cr, "skull", w / 2, h / 2, h * 0.9);
        });
        r.image("wheel", 2 * wr, 2 * wr, wheel_part(colour("wood"), colour("bone")));
        // Slots are added from back to front. Here the wheels cover the side panel; in the other
        // layer the inside covers the wheels.
        r.part("side", "bed", "side", 0, 10);
        r.part("wheel_l", "wheel_l", "wheel", 0, 0);
        r.part("wheel_r", "wheel_r", "wheel", 0, 0);
    } else {
        r.image("inside", 270, 110, [wood](cairo_t* cr, double w, double h) {
            outlined_rect(cr, 0, h * 0.25, w, h * 0.75, 6, wood.darker(0.6), 3);
            // The ribs start at y 0 while the box starts at 0.25 h, so they stick out above its
            // rim.
            for (int i = 0; i < 7; ++i) outlined_rect(cr, w * (0.03 + i * 0.15), 0, 8, h * 0.9, 3, colour("bone_dark"), 2);
            radial_glow(cr, w / 2, h * 0.6, h * 0.5, colour("glow").with_alpha(0.5));
        });
        r.image("wheel", 2 * wr, 2 * wr, wheel_part(colour("wood").darker(0.7), colour("bone_dark")));
        r.part("wheel_l", "wheel_l", "wheel", 8, -4);
        r.part("wheel_r", "wheel_r", "wheel", 8, -4);
        r.part("inside", "bed", "inside", 0, -40);
    }
    for (const auto& [name, spec] : e["animations"].items()) {
        const int F = frames_of(spec);
        const double f = F;
        Animation& a = r.anim(name, F);
        if (name == "action") {
            // Distance over circumference gives the turns: 520 / (2 * pi * 36) is about 2.3, or
            // 828 degrees. Travel and roll must both end at 0.85 f, or the wheels would seem to
            // slip.
            const double dist = 520, roll = dist / (2 * M_PI * wr) * 360;
            // The cart arrives from 520 units to the left, runs 6 past its place and settles back
            // at the origin, where the other animations keep it.
            a.move("root", {{0, -dist, 0}, {0.85 * f, 0, 0}, {0.92 * f, 6, 0}, {f, 0, 0}});
            a.rot("wheel_l", {{0, 0}, {0.85 * f, roll}, {f, roll}});
            a.rot("wheel_r", {{0, 0}, {0.85 * f, roll}, {f, roll}});
            a.move("bed", {{0, 0, 0}, {0.2 * f, 0, -3}, {0.4 * f, 0, 0}, {0.6 * f, 0, -3}, {0.85 * f, 0, 0}});
        } else {
            a.move("bed", {{0, 0, 0}, {f / 2, 0, 2}, {f, 0, 0}});
        }
    }
    return r;
}

namespace {

// Unknown names and a missing set share the last colour. colour is given palette names as well as
// six hex digits.
Colour set_colour(const std::string& set) {
    if (set == "volcano") return colour("fire");
    if (set == "druid") return colour("glow");
    if (set == "warlock") return colour("8E44AD");
    return colour("B455F0");
}

// The burst grows to full size by frame h, then swells to 1.3 while it fades out. Its slot is
// empty in the setup pose, so the show key is what makes it visible. hide names a slot to blank
// from frame 0, and an empty name hides nothing.
void burst_anim(Rig& r, Animation& a, int F, int h, const std::string& hide) {
    const double f = F;
    a.scl("burst", {{0, 0.2, 0.2}, {double(h), 1.0, 1.0}, {f, 1.3, 1.3}});
    a.show("burst", {{0, "burst"}});
    a.fade("burst", {{double(h), 1}, {f, 0}});
    if (!hide.empty()) a.show(hide, {{0, ""}});
    (void)r;
}

}  // namespace

Rig effect_rig(const json& e) {
    const std::string style = e.value("style", "bolt");
    Rig r;
    r.bone("root");
    r.bone("fx", "root");
    Colour c = style == "bolt" ? set_colour(e.value("set", "")) : colour("glow");
    if (style == "bolt" || style == "skull") {
        r.image("trail", 90, 36, [c](cairo_t* cr, double w, double h) {
            cairo_save(cr);
            // Squashing y by h / w turns the round glow into an ellipse. Its centre at w / 2 = 45
            // in the scaled space lands on 45 * 0.4 = 18, the middle of the 36 high image.
            cairo_scale(cr, 1, h / w);
            radial_glow(cr, w * 0.7, w / 2, w * 0.5, c.with_alpha(0.7));
            cairo_restore(cr);
        });
        r.image("core", 48, 48, [c, style](cairo_t* cr, double w, double h) {
            radial_glow(cr, w / 2, h / 2, w / 2, c);
            if (style == "skull") draw_symbol(cr, "skull", w / 2, h / 2, w * 0.7);
            else outlined_circle(cr, w / 2, h / 2, w * 0.22, c.lighter(0.5), 2);
        });
        r.part("trail", "fx", "trail", -30, 0);
        r.part("core", "fx", "core", 0, 0);
    }
    if (style == "bolt" || style == "skull") {
        r.image("burst", style == "bolt" && e.value("set", "") == "volcano" ? 260 : 160, style == "bolt" && e.value("set", "") == "volcano" ? 260 : 160, burst_part(c));
        // Clearing the setup attachment keeps the burst out of sight until blow shows it. It hangs
        // from root, so the sway keyed on fx does not reach it.
        r.part("burst", "root", "burst", 0, 0).setup.clear();
    } else if (style == "heal_back") {
        r.image("ring", 160, 60, glow_part(c.with_alpha(0.8)));
        r.image("column", 90, 180, glow_part(c.with_alpha(0.5)));
        r.part("column", "fx", "column", 0, -80);
        r.part("ring", "fx", "ring", 0, 0);
    } else if (style == "heal_top") {
        r.image("plus", 28, 28, [](cairo_t* cr, double w, double) { draw_symbol(cr, "heal", w / 2, w / 2, w); });
        for (int i = 0; i < 3; ++i) {
            const std::string b = "p" + std::to_string(i);
            // Each plus has its own bone so that it can rise at its own time. They start at x -30,
            // 0 and 30, the middle one 20 higher.
            r.bone(b, "root", -30 + 30 * i, -40 - 20 * (i % 2));
            r.part(b, b, "plus", 0, 0);
        }
    } else if (style == "laugh") {
        r.image("ha", 90, 50, [](cairo_t* cr, double w, double h) {
            outlined_rect(cr, 2, 2, w - 4, h - 4, h / 2, colour("text"), 2);
            label(cr, "HA!", w / 2, h / 2, w * 0.8, h * 0.7, colour("red"), 0);
        });
        r.part("ha", "fx", "ha", 0, -130);
    }
    for (const auto& [name, spec] : e["animations"].items()) {
        const int F = frames_of(spec);
        const double f = F;
        Animation& a = r.anim(name, F);
        if (name == "blow") {
            // The hit frame defaults to a third of the length and is capped at the last frame, so
            // F 24 without a hit value gives 8. The event below repeats the expression to fall on
            // the burst's full size; change both together.
            burst_anim(r, a, F, std::min(hit_of(spec, F / 3), F - 1), "core");
            a.show("trail", {{0, ""}});
            a.event(std::min(hit_of(spec, F / 3), F - 1), "hit");
        } else if (style == "bolt" || style == "skull") {
            a.scl("core", {{0, 1, 1}, {f / 2, 1.25, 1.25}, {f, 1, 1}});
            a.rot("fx", {{0, -6}, {f / 2, 6}, {f, -6}});
        } else if (style == "heal_back") {
            a.scl("fx", {{0, 0.3, 0.3}, {0.3 * f, 1, 1}, {f, 1.2, 1.2}});
            a.fade("ring", {{0, 0}, {0.2 * f, 1}, {0.7 * f, 1}, {f, 0}});
            a.fade("column", {{0, 0}, {0.3 * f, 1}, {0.6 * f, 1}, {f, 0}});
        } else if (style == "heal_top") {
            for (int i = 0; i < 3; ++i) {
                const std::string b = "p" + std::to_string(i);
                // Starts lie a sixth of the length apart. With F 30 they are 0, 5 and 10, and a
                // rise takes 18 frames, so the last one ends at 28, still inside the animation.
                const double d = i * f / 6;
                a.move(b, {{d, 0, 0}, {d + 0.6 * f, 0, -90}});
                a.fade(b, {{d, 0}, {d + 0.1 * f, 1}, {d + 0.6 * f, 0}});
            }
        } else if (style == "laugh") {
            // The picture sits 130 above fx, so scaling the bone moves it as well: at 0.2 it is
            // only 26 above the origin, and it pops out to its place.
            a.scl("fx", {{0, 0.2, 0.2}, {0.2 * f, 1.2, 1.2}, {0.3 * f, 1, 1}});
            a.move("fx", {{0, 0, 0}, {f, 0, -30}});
            a.fade("ha", {{0.6 * f, 1}, {f, 0}});
        }
    }
    return r;
}

// The shot points along positive x and hangs from fx. A style that is not listed falls through to
// the ball picture, and the entry's color is used for that picture and for the burst of a ball.
Rig projectile_rig(const json& e) {
    const std::string style = e.value("style", "arrow");
    Rig r;
    r.bone("root");
    r.bone("fx", "root");
    const Colour c = colour(e.value("color", style == "bomb" ? "fire" : "fire"));
    if (style == "arrow" || style == "fire_arrow") {
        r.image("arrow", 70, 14, [style](cairo_t* cr, double w, double h) {
            if (style == "fire_arrow") radial_glow(cr, w * 0.85, h / 2, h, colour("fire"));
            outlined_rect(cr, w * 0.12, h * 0.38, w * 0.76, h * 0.24, 1, colour("wood"), 1.5);
            cairo_move_to(cr, w * 0.84, 1);
            cairo_line_to(cr, w - 1, h / 2);
            cairo_line_to(cr, w * 0.84, h - 1);
            cairo_close_path(cr);
            fill_outline(cr, colour("steel"), 1.5);
            set(cr, colour(style == "fire_arrow" ? "fire" : "red"));
            cairo_move_to(cr, 0, 0);
            cairo_line_to(cr, w * 0.18, h / 2);
            cairo_line_to(cr, 0, h);
            cairo_close_path(cr);
            cairo_fill(cr);
        });
        // The image is 70 wide and centred 20 behind the bone, so it spans -55 to 15 and the tip
        // lies just ahead of the origin.
        r.part("arrow", "fx", "arrow", -20, 0);
    } else if (style == "bomb") {
        r.image("bomb", 44, 44, [](cairo_t* cr, double w, double h) {
            outlined_circle(cr, w * 0.45, h * 0.55, w * 0.38, colour("plate_dark"), 2.5);
            radial_glow(cr, w * 0.8, h * 0.15, w * 0.18, colour("fire"));
        });
        r.part("bomb", "fx", "bomb", 0, 0);
    } else {
        r.image("ball", 44, 44, [c](cairo_t* cr, double w, double h) {
            radial_glow(cr, w / 2, h / 2, w / 2, c);
            outlined_circle(cr, w / 2, h / 2, w * 0.22, c.lighter(0.5), 2);
        });
        r.part("ball", "fx", "ball", 0, 0);
    }
    const double burst = style == "ball" ? 110 : 240;
    r.image("burst", burst, burst, burst_part(style == "ball" ? c : colour("fire")));
    // A plain arrow gets no burst slot. For the other styles the slot stays empty until an
    // animation shows it.
    if (style != "arrow") r.part("burst", "root", "burst", 0, 0).setup.clear();
    for (const auto& [name, spec] : e["animations"].items()) {
        const int F = frames_of(spec);
        const double f = F;
        Animation& a = r.anim(name, F);
        // A fire arrow bursts in action too, while the other styles keep their flight motion
        // there.
        const bool burst_anim_name = name == "blow" || (style == "fire_arrow" && name == "action");
        if (burst_anim_name) {
            a.scl("burst", {{0, 0.2, 0.2}, {f / 3, 1, 1}, {f, 1.15, 1.15}});
            a.show("burst", {{0, "burst"}});
            a.fade("burst", {{f / 3, 1}, {f, 0}});
            for (const char* s : {"arrow", "bomb", "ball"}) a.show(s, {{0, ""}});
            // Integer division puts the event on a whole frame: with F 20 it fires at 6, just
            // before the burst is full at 6.67.
            a.event(F / 3, "hit");
        } else if (style == "bomb") {
            // A full turn ends in the pose it began with, so the tumbling loops without a jump.
            a.rot("fx", {{0, 0}, {f, 360}});
        } else if (style == "ball") {
            a.scl("fx", {{0, 1, 1}, {f / 2, 1.3, 1.3}, {f, 1, 1}});
        } else if (name == "action" || name == "shot") {
            a.rot("fx", {{0, -3}, {f / 2, 3}, {f, -3}});
        }
    }
    return r;
}

}  // namespace artgen
