#pragma once

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/data/game_data.h"

// The level generator's rules on plain data: what the editor's generator places, and where, without
// a world or a window.
namespace devtools {

// Seeded generator with its own mapping to reals and integers, so a (level, seed) pair lays out the
// same level with every standard library.
class GenRandom {
  public:
    explicit GenRandom(std::uint64_t seed = 0) : state_(seed) {}
    virtual ~GenRandom() = default;
    // SplitMix64 output.
    std::uint64_t next_u64();
    // The top 32 bits of the next output.
    virtual std::uint32_t next_u32();
    // Uniform in [0, hi): hi × u32 / 2^32.
    double real(double hi);
    // Uniform in 0..max: u32 mod (max + 1); 0 when max < 1.
    int integer(int max);

  private:
    std::uint64_t state_;
};

// Difficulty of level number n (1-based): 2n, less 5 for every five levels before it.
double level_difficulty(int n);
int spawn_point_count(int n);
int wall_level_for(int n);
int tower_level_for(int n);
// The unit types the generator may pick at level number n, in pick order.
std::vector<std::string> unit_types_for(int n);

double get_unit_weight(std::string_view type, int level = 0);
int get_tower_slot_cnt(int level);
// Space in px [before, after] a wall or tower takes in a layout.
std::array<double, 2> get_wall_width(int level);
std::array<double, 2> get_tower_width(int level);

struct garrison_pick {
    std::string type;
    int lvl = 0;
    bool operator==(const garrison_pick&) const = default;
};

// [type, weight, level]: weight is what the pick cost. A tower also carries its garrison, one
// element per slot, empty where no unit fitted.
struct preset_pick {
    std::string type;
    double weight = 0;
    int lvl = 0;
    std::vector<std::optional<garrison_pick>> garrison;
    bool operator==(const preset_pick&) const = default;
};
using Preset = std::vector<preset_pick>;

// What the generator works with; taken afresh from the level number on each generation.
struct GenSettings {
    int lvl_num = 1;
    double difficulty = 2;
    std::vector<std::string> arr_units;
};
GenSettings settings_for(int n);

struct PresetResult {
    Preset picks;
    double budget_left = 0;
    int low_towers = 0;  // level-0 towers counted, placed or not
};

// Picks by weight within the budget. Candidates that cost nothing (or no number, for levels below
// 1) are never offered: they would leave the budget as it was and the picking would not end.
PresetResult generate_preset(const GenSettings& s, double budget, GenRandom& rng);

struct PlacedPick {
    std::size_t pick = 0;  // index into the preset
    double x = 0;
    double y = 0;
};
struct PresetLayout {
    std::vector<PlacedPick> melee, walls, ranged, towers;
    double end_x = 0;
};
// Positions of a preset's picks from x on, left to right: melee, walls, ranged, towers.
PresetLayout layout_preset(const Preset& preset, double x);

struct SpawnPoint {
    double budget = 0;
    double x = 0;  // where its preset starts
    Preset preset;
};
// Every spawn point of a generated level, with the draws in their fixed order: the budget's real,
// the preset's picks, then the gap to the next point.
std::vector<SpawnPoint> plan_level(const GenSettings& s, int spawn_point_cnt, int seed);

nlohmann::json preset_to_json(const Preset& preset);

// {"0": {HP, DPS, XP}, ...}: one key per level of the table. A unit whose attack pause is not above
// 0 adds its hit points but no DPS or XP (logged).
nlohmann::json balance_report(const std::vector<framework::level_record>& levels);

}  // namespace devtools
