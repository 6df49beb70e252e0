#pragma once

#include <optional>
#include <string_view>

namespace battle {

struct KnockFrames {
    int start = 0;
    int end = 0;
    int length() const { return end - start; }
};

// Per-type art tables, by unit type and side. A type and side without a row gives 0 attack
// animations, hit frame 0, no knock frames and height 0.
int get_unit_attack_cnt(std::string_view type, bool is_ally);
// Hit frame of an attack animation ("attack_1", "attack_2", ...).
int get_unit_attack_frame(std::string_view type, bool is_ally, std::string_view animation);
std::optional<KnockFrames> get_unit_knock_frames(std::string_view type, bool is_ally);
double get_unit_height(std::string_view type, bool is_ally);

// Experience an enemy adds to the battle's pool when it dies (walls, towers, ground units).
inline constexpr double kDeathXpFactor = 0.0330155;
double wall_death_xp(double max_hp);
double tower_death_xp(double max_hp);
// A ground enemy's experience; an attack pause that is not above 0 gives 0 (logged), never infinity.
double unit_death_xp(double max_hp, double damage, double attack_cd_seconds);

}  // namespace battle
