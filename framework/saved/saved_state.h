#pragma once

#include <string_view>

#include "engine/files/saved_map.h"

namespace framework {

struct Game;
struct FrameworkState;

// The twelve saved maps; each lives in FrameworkState under its own name and in a file of its own.
enum class Saved {
    setting,
    discovered,
    metrica,
    sound_settings,
    updMap,
    user_params,
    sk_stats,
    squads_cnt,
    units_xp,
    unit_trial_cnt,
    unit_reward_cnt,
    mark_new,
};
inline constexpr int kSavedMapCount = 12;

std::string_view saved_file(Saved which);
engine::SavedMap& saved_map(FrameworkState& fw, Saved which);

// Writes the whole map to its file in the save area at once; a failed write is logged.
bool save(Game& game, Saved which);

// `lang`, `music` and `sound` of `setting` from the globals, then the map is saved.
void store_settings(Game& game);

// `updMap` read again from "upd.map" (its defaults when the file is missing or lacks keys), then saved.
void reload_upd_map(Game& game);

// Start-up: loads every map (a missing key takes its default), parses the game data, derives the
// globals and writes the maps back.
void get_setting(Game& game);

inline constexpr std::string_view kFirstStartFile = "first_start.txt";
bool first_start_marker_exists(const Game& game);
bool write_first_start_marker(Game& game);

// `last_showFlex` of a new `updMap`: 2001-06-12 10:49:15.
inline constexpr engine::DateTime kLastShowFlexDefault{992342955};

}  // namespace framework
