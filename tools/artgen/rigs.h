// Rig recipes: a manifest skeleton entry becomes a Rig.
#pragma once

#include "tools/artgen/rig.h"

#include <nlohmann/json.hpp>

#include <map>
#include <set>
#include <string>

namespace artgen {

// Throws std::runtime_error for an unknown rig.
Rig build_rig(const nlohmann::json& entry);

// Recipes by family (rigs_units.cpp, rigs_commander.cpp, rigs_props.cpp).
Rig humanoid_rig(const nlohmann::json& e);
Rig rider_rig(const nlohmann::json& e);
Rig catapult_rig(const nlohmann::json& e);
Rig demon_rig(const nlohmann::json& e);
Rig commander_rig(const nlohmann::json& e);
// Rig slots hidden when the commander wears `worn` (equipment slot -> set; bare where absent).
std::set<std::string> commander_hidden(const Rig& r, const std::map<std::string, std::string>& worn);
Rig construction_rig(const nlohmann::json& e);
Rig cart_rig(const nlohmann::json& e);
Rig effect_rig(const nlohmann::json& e);
Rig projectile_rig(const nlohmann::json& e);
Rig screen_rig(const nlohmann::json& e);

// Shared animation pieces for figures built on the humanoid bone names
// (root, hip, torso, head, arm_back, arm_front, weapon, leg_back, leg_front).
struct Moves {
    double H;
    std::string weapon;
};
void add_figure_animation(Rig& r, const Moves& m, const std::string& name, const nlohmann::json& spec);
void add_mix(Rig& r, const nlohmann::json& e);
int frames_of(const nlohmann::json& spec);
int hit_of(const nlohmann::json& spec, int fallback);

}  // namespace artgen
