#pragma once

#include <array>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace framework {

// Records of the five game data files. Values that would break a later step (a cooldown of 0, a
// negative amount, a name the game has no art for) are refused when a file is read: the reader
// logs what it refused and keeps a safe value, so the records below always hold usable numbers.

inline constexpr int kNone = -4;

// One level of a unit kind; which fields a file fills depends on the kind (see the readers).
struct unit_level_stats {
    double health_point = 100;
    double attack_cd = 1;  // seconds
    double damage = 10;
    double spawn_cd = 10;                      // seconds, allies
    double start_cd = 1;                       // seconds, allies
    double move_speed = 4;                     // enemies
    double vision_add = 1;                     // towers
    std::vector<std::array<double, 2>> slots;  // towers: garrison offsets [dx, dy]
    int is_solid = 0;                          // towers
};

struct unit_config {
    std::vector<unit_level_stats> parameters;
    std::map<std::string, double, std::less<>> damage_ratio;
    double attack_dist = 100;
    double move_speed = 4;
};

using UnitConfigs = std::map<std::string, unit_config, std::less<>>;

// `params` of a placement: enemy units use the first four, walls the first, towers the first and
// the last three.
struct placement_params {
    double health_point = 100;
    double move_speed = 4;
    double attack_cd = 1;  // seconds
    double damage = 10;
    double vision_add = 1;
    std::vector<std::array<double, 2>> slots;
    int is_solid = 0;
};

struct placement_entry {
    std::string type;  // an enemy unit type, "wall", "tower" or "boss"
    double xx = 0;
    double yy = 0;
    int lvl = 0;
    bool has_params = false;  // the boss marker has none
    placement_params params;
    // Towers: one element per slot, an enemy-unit placement or nothing (none in the file).
    std::vector<std::optional<placement_entry>> childs;
};

struct level_rewards {
    double win_gold = 0;
    double win_crystals = 0;
    double lose_gold = 0;
    int win_item = -1;  // -1: none
};

struct level_record {
    std::vector<placement_entry> units;
    int dropped = 0;    // entries of the file that could not be read; known in memory only
    double time = 240;  // seconds
    level_rewards rewards;
    std::vector<std::string> backgrounds;
};

struct item_record {
    std::string type;  // equip slot; "" when the file named none the game knows
    std::map<std::string, double, std::less<>> params;  // percent bonuses
    int rare_lvl = 0;
    std::string set;
    double price = 0;
    std::string currency = "money";
    int skill = -1;  // spell granted while worn, 0 to 2; -1 none
    int lvl = 0;
};

struct skeleton_config {
    double skeleton_hp = 1000;
    double skeleton_damage = 40;
};

// Names the game knows.
const std::vector<std::string>& ally_unit_types();   // the ten, in card order
const std::vector<std::string>& enemy_unit_types();  // the five
const std::vector<std::string>& equip_slots();       // head, body, left_hand, right_hand, legs
const std::vector<std::string>& background_names();
const std::vector<std::string>& item_param_keys();
inline constexpr int kItemCount = 35;

// Readers: nothing when the document is not of the file's shape (the caller then keeps its data);
// field faults are logged with `context` (the file name) and mended.
std::optional<UnitConfigs> parse_ally_unit_config(const nlohmann::json& doc, std::string_view context);
std::optional<UnitConfigs> parse_enemy_unit_config(const nlohmann::json& doc, std::string_view context);
// Enemy configs decide which unit types, wall levels and tower levels a placement may name.
std::optional<std::vector<level_record>> parse_level_settings(const nlohmann::json& doc,
                                                              const UnitConfigs& enemy,
                                                              std::string_view context);
std::optional<std::vector<item_record>> parse_item_pool(const nlohmann::json& doc, std::string_view context);
std::optional<skeleton_config> parse_skeleton_config(const nlohmann::json& doc, std::string_view context);

// The level file's layout, for the tools that write it.
nlohmann::json to_json(const placement_entry& e);
nlohmann::json to_json(const level_record& r);
nlohmann::json to_json(const std::vector<level_record>& levels);

}  // namespace framework
