#pragma once

#include <string>
#include <vector>

#include "engine/core/instance.h"
#include "engine/files/saved_map.h"
#include "framework/data/game_data.h"
#include "framework/data/progression_tables.h"
#include "framework/sound/sm.h"
#include "framework/sprites/sprite_cache.h"
#include "framework/text/localisation.h"
#include "framework/view/view.h"

namespace framework {

// The framework's globals: saved maps, parsed game data and what start-up derives from them.
struct FrameworkState {
    // Set first at start-up.
    int ad = 0;                     // 1: ads enabled
    int room_next_ = engine::none;  // scene being entered
    std::string project_directory;  // source folder, for the desktop dialog layout tool
    int remote_init = 0;            // 1 once the remote configuration has arrived

    // Scene changes: the view globals and the sprite cache (its queue is `load_res`).
    ViewGlobals view;
    SpriteCache sprites;

    // The twelve saved maps.
    engine::SavedMap setting;
    engine::SavedMap discovered;
    engine::SavedMap metrica;
    engine::SavedMap sound_settings;
    engine::SavedMap updMap;
    engine::SavedMap user_params;
    engine::SavedMap sk_stats;
    engine::SavedMap squads_cnt;
    engine::SavedMap units_xp;
    engine::SavedMap unit_trial_cnt;
    engine::SavedMap unit_reward_cnt;
    engine::SavedMap mark_new;

    // Game data.
    UnitConfigs ally_unit_config;
    UnitConfigs enemy_unit_config;
    std::vector<level_record> level_settings;
    // The level file the map read last, as path, size and change time: unchanged, it is not
    // parsed again on the next visit.
    std::string level_file_stamp;
    std::vector<item_record> item_pool;
    std::vector<std::string> all_ally_units;
    std::vector<std::string> enemy_unit_types;
    std::vector<double> skeleton_lvl_xp;
    UnitLevelXp unit_lvl_xp;

    // Derived at start-up.
    std::vector<std::string> selected_units;
    int auto_lang = 0;
    double music = 0;
    double sound = 0;
    std::string current_mod;  // language code; "XX" until one is chosen
    int run_count = 0;

    // Sound: the record every sound goes through, and the scene music now playing.
    SoundRecord sm;
    SoundId background_sound = -1;
    // The previous real scene, for the screens that lead back to it; none until a scene ends.
    int room_pre = engine::none;
    // Texts of `current_mod` and the shared text images `spr_text`.
    TextState texts;
};

}  // namespace framework
