#pragma once

#include <optional>
#include <string_view>

#include "framework/data/game_data.h"

namespace framework {

struct Game;

inline constexpr std::string_view kAllyUnitFile = "main_game/ally_unit_parameters.json";
inline constexpr std::string_view kEnemyUnitFile = "main_game/enemy_unit_parameters.json";
inline constexpr std::string_view kLevelFile = "main_game/level_settings.json";
inline constexpr std::string_view kItemPoolFile = "main_game/item_pool.json";
inline constexpr std::string_view kSkeletonFile = "main_game/skeleton/skeleton_config.json";

// Each reads its file (the save area's copy first, else the shipped one) into its global and says
// whether it did. A copy in the save area that cannot be parsed gives way to the shipped file; when
// no copy gives data, the global keeps what it held. Every refusal is logged. The screens that read
// a file again when they open call the same function.
bool load_ally_unit_config(Game& game);
bool load_enemy_unit_config(Game& game);
bool load_level_settings(Game& game);  // names are checked against enemy_unit_config: load that first
bool load_item_pool(Game& game);
std::optional<skeleton_config> load_skeleton_config(const Game& game);

// Start-up: the five files in their order, then the fixed type lists. The commander's defaults
// are kept only for the loading that follows.
std::optional<skeleton_config> load_game_data(Game& game);

}  // namespace framework
