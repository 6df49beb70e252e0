// Body parts, weapons and props drawn into part images, in ally orientation (facing right, +x).
#pragma once

#include "tools/artgen/rig.h"

#include <string>

namespace artgen {

struct Look {
    bool undead = true;
    Colour base;      // bone or skin
    Colour cloth;     // tunic, robe, rags
    Colour cloth2;    // trousers, trim
    Colour metal;     // helmet, armour
    Colour eyes;
    std::string hat;  // "", "helmet", "hood", "cap", "wizard", "horns", "straw", "star_cap", "crown", "feather"
    double bulk = 1;  // body width factor
};

Look look_for(const std::string& unit, const std::string& side);

DrawFn leg_part(const Look& l);
DrawFn arm_part(const Look& l);
DrawFn body_part(const Look& l);
DrawFn head_part(const Look& l);
DrawFn shield_part(const Look& l);

struct Placement {
    double w, h, x, y, rotation;
};
// Size and position of a weapon image in the hand bone's space, for a figure of height H.
Placement weapon_placement(const std::string& weapon, double H);
DrawFn weapon_part(const std::string& weapon, const Look& l);

// Small shared props.
DrawFn glow_part(const Colour& c);
DrawFn wheel_part(const Colour& rim, const Colour& hub);
DrawFn burst_part(const Colour& c);

}  // namespace artgen
