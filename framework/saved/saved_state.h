#pragma once

#include <initializer_list>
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
const engine::SavedMap& saved_map(const FrameworkState& fw, Saved which);

// Above any amount play can reach (money, crystals, experience, counts), and within an int for the
// places that count in one: no saved amount and no reward of the level list goes beyond it.
inline constexpr double kMaxAmount = 1e9;

// Adds `amount` to a number of a saved map, held within the bounds its loader keeps, so the game
// never saves a value its next start would change. Gives the new value.
// A missing key counts as `fallback`.
double add_capped(FrameworkState& fw, Saved which, std::string_view key, double amount, double fallback = 0);

// Whether the range table that the loader holds the saved values to has a row for this key.
bool has_saved_range(Saved which, std::string_view key);

// Writes the whole map to its file in the save area at once; a failed write is logged.
bool save(Game& game, Saved which);

// Saves one change of saved progress that spans maps (a purchase, an upgrade, a grant, a level
// end): the maps that hold what the player gains, then the maps that hold what it cost, then the
// "new" badges (mark_new) when `badge`. Maps cannot be replaced together, so this order is what
// makes a run stopped between two saves leave the player as before or with what was bought, never
// poorer without it, nor with a badge for nothing. A map that cannot be written stops the rest:
// the price is never saved for goods that are not on disk. Gives whether all were written.
bool save_change(Game& game, std::initializer_list<Saved> goods, std::initializer_list<Saved> price,
                 bool badge = false);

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
