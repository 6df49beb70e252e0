#pragma once

// The keys of the saved maps, each named once with the map it lives in, the type of its value and
// its default. The names are those of the files on disk; code reads and writes through these, so a
// misspelt key fails to compile instead of silently reading its default.

#include <string>
#include <string_view>

#include "engine/files/saved_map.h"
#include "framework/data/game_data.h"
#include "framework/saved/saved_state.h"

namespace framework {

struct FrameworkState;

struct NumberKey {
    Saved map;
    std::string_view name;
    double fallback = 0;  // a new profile's value, and what a missing key reads as

    double get(const engine::SavedMap& m) const { return m.number(name, fallback); }
    double get(const FrameworkState& fw) const;
    void set(engine::SavedMap& m, double v) const { m.set(std::string(name), v); }
    void set(FrameworkState& fw, double v) const;
    // The value plus `amount`, held to the key's range (add_capped); gives the new value.
    double add(FrameworkState& fw, double amount) const;
};

struct ListKey {
    Saved map;
    std::string_view name;

    engine::SavedList get(const engine::SavedMap& m) const { return m.list(name); }
    engine::SavedList get(const FrameworkState& fw) const;
    void set(FrameworkState& fw, engine::SavedList v) const;
    // The list itself, made an empty one first when the key is missing or holds no list.
    engine::SavedList& edit(engine::SavedMap& m) const;
    engine::SavedList& edit(FrameworkState& fw) const;
    bool holds(const engine::SavedMap& m, const engine::SavedValue& v) const;
    bool holds(const FrameworkState& fw, const engine::SavedValue& v) const;
};

struct TextKey {
    Saved map;
    std::string_view name;
    std::string_view fallback;

    std::string get(const FrameworkState& fw) const;
    void set(FrameworkState& fw, std::string v) const;
};

struct DateKey {
    Saved map;
    std::string_view name;
    engine::DateTime fallback;

    // The fallback when the key is missing or holds no date.
    engine::DateTime get(const FrameworkState& fw) const;
    void set(FrameworkState& fw, engine::DateTime v) const;
};

// A map whose keys are names the game's data gives (unit types, scenes), all holding numbers.
struct NamedNumbers {
    Saved map;
    double fallback = 0;

    double get(const FrameworkState& fw, std::string_view name) const;
    void set(FrameworkState& fw, std::string_view name, double v) const;
    double add(FrameworkState& fw, std::string_view name, double amount) const;
    bool has(const FrameworkState& fw, std::string_view name) const;
};

namespace keys {

// setting
inline constexpr NumberKey rate{Saved::setting, "rate"};
inline constexpr NumberKey music{Saved::setting, "music"};
inline constexpr NumberKey sound{Saved::setting, "sound"};
inline constexpr TextKey lang{Saved::setting, "lang", "XX"};
inline constexpr NumberKey run{Saved::setting, "run"};
inline constexpr NumberKey tutor_puzzle{Saved::setting, "tutor_puzzle"};
inline constexpr NumberKey tutor_gas{Saved::setting, "tutor_gas"};
inline constexpr NumberKey tutor_action{Saved::setting, "tutor_action"};
inline constexpr NumberKey tutor_wash{Saved::setting, "tutor_wash"};

// discovered: the scenes seen at least once, by name
inline constexpr NamedNumbers discovered{Saved::discovered, 0};

// metrica
inline constexpr NumberKey first_enter_lang{Saved::metrica, "first_enter_lang"};
inline constexpr NumberKey first_press_lang{Saved::metrica, "first_press_lang"};
inline constexpr NumberKey first_success_lang{Saved::metrica, "first_success_lang"};
inline constexpr NumberKey first_action_menu{Saved::metrica, "first_action_menu"};
inline constexpr NumberKey first_enter_pc{Saved::metrica, "first_enter_pc"};
inline constexpr NumberKey first_enter_menu{Saved::metrica, "first_enter_menu"};
inline constexpr NumberKey first_spent_menu{Saved::metrica, "first_spent_menu"};
inline constexpr NumberKey first_no_inet{Saved::metrica, "first_no_inet"};
inline constexpr NumberKey first_auto{Saved::metrica, "first_auto"};

// sound_settings
inline constexpr NumberKey effect_gain{Saved::sound_settings, "effect_gain", 1};
inline constexpr NumberKey music_gain{Saved::sound_settings, "music_gain", 1};
inline constexpr NumberKey effect_on{Saved::sound_settings, "effect_on", 1};
inline constexpr NumberKey music_on{Saved::sound_settings, "music_on", 1};

// updMap
inline constexpr NumberKey flexible_start{Saved::updMap, "flexible_start"};
inline constexpr NumberKey immediate_start{Saved::updMap, "immediate_start"};
inline constexpr DateKey last_showFlex{Saved::updMap, "last_showFlex", kLastShowFlexDefault};

// user_params
inline constexpr NumberKey money{Saved::user_params, "money"};
inline constexpr NumberKey crystals{Saved::user_params, "crystals"};
inline constexpr NumberKey cur_lvl{Saved::user_params, "cur_lvl"};
inline constexpr NumberKey sel_grid_w{Saved::user_params, "sel_grid_w", 3};
inline constexpr NumberKey sel_grid_h{Saved::user_params, "sel_grid_h", 3};
inline constexpr NumberKey skeleton_xp{Saved::user_params, "skeleton_xp"};
inline constexpr NumberKey upgr_points{Saved::user_params, "upgr_points"};
inline constexpr ListKey avail_units{Saved::user_params, "avail_units"};
inline constexpr ListKey trial_units{Saved::user_params, "trial_units"};
inline constexpr ListKey inventory{Saved::user_params, "inventory"};
inline constexpr NumberKey head{Saved::user_params, "head", kNone};
inline constexpr NumberKey body{Saved::user_params, "body", kNone};
inline constexpr NumberKey left_hand{Saved::user_params, "left_hand", kNone};
inline constexpr NumberKey right_hand{Saved::user_params, "right_hand", kNone};
inline constexpr NumberKey legs{Saved::user_params, "legs", kNone};
inline constexpr NumberKey skeleton_hp{Saved::user_params, "skeleton_hp", skeleton_config{}.skeleton_hp};
inline constexpr NumberKey skeleton_damage{Saved::user_params, "skeleton_damage",
                                           skeleton_config{}.skeleton_damage};
inline constexpr NumberKey skeleton_move_speed{Saved::user_params, "skeleton_move_speed", 15};
inline constexpr NumberKey skeleton_attack_cd{Saved::user_params, "skeleton_attack_cd", 1};
inline constexpr NumberKey skeleton_attack_radius{Saved::user_params, "skeleton_attack_radius", 250};

// sk_stats: the trained stats
inline constexpr NumberKey stat_health{Saved::sk_stats, "health", 1};
inline constexpr NumberKey stat_damage{Saved::sk_stats, "damage", 1};
inline constexpr NumberKey stat_magic{Saved::sk_stats, "magic", 1};

// by ally unit type
inline constexpr NamedNumbers squads_cnt{Saved::squads_cnt, 1};
inline constexpr NamedNumbers units_xp{Saved::units_xp, 0};
inline constexpr NamedNumbers unit_trial_cnt{Saved::unit_trial_cnt, 0};
inline constexpr NamedNumbers unit_reward_cnt{Saved::unit_reward_cnt, 1};

// mark_new: the "new" badges
inline constexpr NumberKey new_unit{Saved::mark_new, "unit"};
inline constexpr NumberKey new_item{Saved::mark_new, "item"};

}  // namespace keys

// The purse an item's price is paid from, by the currency the item list names ("money" or
// "crystals", as its reader allows).
const NumberKey& currency_key(std::string_view currency);
// The item worn in an equipment slot, by the slot's name in the item list; none for another name.
const NumberKey* worn_key(std::string_view slot);
// A trained stat of sk_stats by its name on the stats screen; none for another name.
const NumberKey* trained_key(std::string_view stat);

}  // namespace framework
