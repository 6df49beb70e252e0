#include "framework/saved/saved_state.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/files/text_file.h"
#include "framework/data/data_files.h"
#include "framework/game.h"

namespace framework {
namespace {

using engine::SavedList;
using engine::SavedMap;

SavedMap make(std::initializer_list<std::pair<const char*, engine::SavedValue>> entries) {
    SavedMap m;
    for (const auto& [k, v] : entries) m.set(k, v);
    return m;
}

SavedMap setting_defaults() {
    return make({{"rate", 0},
                 {"music", 0},
                 {"sound", 0},
                 {"lang", "XX"},
                 {"run", 0},
                 {"tutor_puzzle", 0},
                 {"tutor_gas", 0},
                 {"tutor_action", 0},
                 {"tutor_wash", 0}});
}

SavedMap metrica_defaults() {
    return make({{"first_enter_lang", 0},
                 {"first_press_lang", 0},
                 {"first_success_lang", 0},
                 {"first_action_menu", 0},
                 {"first_enter_pc", 0},
                 {"first_enter_menu", 0},
                 {"first_spent_menu", 0},
                 {"first_no_inet", 0},
                 {"first_auto", 0}});
}

SavedMap sound_defaults() {
    return make({{"effect_gain", 1}, {"music_gain", 1}, {"effect_on", 1}, {"music_on", 1}});
}

SavedMap upd_defaults() {
    return make({{"flexible_start", 0}, {"immediate_start", 0}, {"last_showFlex", kLastShowFlexDefault}});
}

SavedMap user_defaults() {
    return make({{"money", 0},
                 {"crystals", 0},
                 {"cur_lvl", 0},
                 {"sel_grid_w", 3},
                 {"sel_grid_h", 3},
                 {"skeleton_xp", 0},
                 {"upgr_points", 0},
                 {"avail_units", SavedList{"swordsman"}},
                 {"trial_units", SavedList{}},
                 {"inventory", SavedList{}},
                 {"head", kNone},
                 {"body", kNone},
                 {"left_hand", kNone},
                 {"right_hand", kNone},
                 {"legs", kNone}});
}

SavedMap sk_defaults() {
    return make({{"health", 1}, {"damage", 1}, {"magic", 1}});
}

SavedMap mark_defaults() {
    return make({{"unit", 0}, {"item", 0}});
}

// Missing keys take their defaults; keys the map already holds, and keys beyond the defaults, stay.
void complete(SavedMap& map, const SavedMap& defaults) {
    for (const auto& [key, value] : defaults.entries())
        if (!map.has(key)) map.set(key, value);
}

// The map in its file, or nothing. An unreadable file has been moved aside by the loader, so the
// defaults written later cannot destroy it.
std::optional<SavedMap> load(Game& game, Saved which) {
    const std::string_view rel = saved_file(which);
    const auto path = game.paths.find(rel).value_or(game.paths.save_path(rel));
    auto result = engine::load_saved_map(path);
    if (result.status == engine::LoadStatus::ok) return std::move(result.map);
    if (result.status == engine::LoadStatus::unreadable)
        engine::log_error(std::string(rel) + " could not be read; it was kept as " +
                          result.kept_aside.string() + " and the defaults take its place");
    return std::nullopt;
}

SavedMap load_or(Game& game, Saved which, const SavedMap& defaults) {
    auto map = load(game, which).value_or(SavedMap{});
    complete(map, defaults);
    return map;
}

void fill_types(SavedMap& map, const std::vector<std::string>& types, double value) {
    for (const auto& t : types)
        if (!map.has(t)) map.set(t, value);
}

}  // namespace

std::string_view saved_file(Saved which) {
    switch (which) {
        case Saved::setting:
            return "setting.json";
        case Saved::discovered:
            return "discovered.json";
        case Saved::metrica:
            return "metrica.json";
        case Saved::sound_settings:
            return "sound_settings.json";
        case Saved::updMap:
            return "upd.map";
        case Saved::user_params:
            return "user_params.json";
        case Saved::sk_stats:
            return "sk_stats.json";
        case Saved::squads_cnt:
            return "squads_cnt.json";
        case Saved::units_xp:
            return "units_xp.json";
        case Saved::unit_trial_cnt:
            return "unit_trial_cnt.json";
        case Saved::unit_reward_cnt:
            return "unit_reward_cnt.json";
        case Saved::mark_new:
            return "mark_new.json";
    }
    return "";
}

SavedMap& saved_map(FrameworkState& fw, Saved which) {
    switch (which) {
        case Saved::setting:
            return fw.setting;
        case Saved::discovered:
            return fw.discovered;
        case Saved::metrica:
            return fw.metrica;
        case Saved::sound_settings:
            return fw.sound_settings;
        case Saved::updMap:
            return fw.updMap;
        case Saved::user_params:
            return fw.user_params;
        case Saved::sk_stats:
            return fw.sk_stats;
        case Saved::squads_cnt:
            return fw.squads_cnt;
        case Saved::units_xp:
            return fw.units_xp;
        case Saved::unit_trial_cnt:
            return fw.unit_trial_cnt;
        case Saved::unit_reward_cnt:
            return fw.unit_reward_cnt;
        case Saved::mark_new:
            return fw.mark_new;
    }
    return fw.setting;
}

bool save(Game& game, Saved which) {
    const std::string_view rel = saved_file(which);
    if (engine::save_saved_map(game.paths.save_path(rel), saved_map(game.fw, which))) {
        if (game.on_saved) game.on_saved(which);
        return true;
    }
    engine::log_error("could not write " + std::string(rel));
    return false;
}

void store_settings(Game& game) {
    auto& s = game.fw.setting;
    s.set("lang", game.fw.current_mod);
    s.set("music", game.fw.music);
    s.set("sound", game.fw.sound);
    save(game, Saved::setting);
}

void reload_upd_map(Game& game) {
    game.fw.updMap = load_or(game, Saved::updMap, upd_defaults());
    save(game, Saved::updMap);
}

void get_setting(Game& game) {
    FrameworkState& fw = game.fw;
    fw.setting = load_or(game, Saved::setting, setting_defaults());
    fw.discovered = load(game, Saved::discovered).value_or(SavedMap{});
    fw.metrica = load_or(game, Saved::metrica, metrica_defaults());
    fw.sound_settings = load_or(game, Saved::sound_settings, sound_defaults());

    if (auto upd = load(game, Saved::updMap)) {
        fw.updMap = std::move(*upd);
        fw.updMap.set("immediate_start", 0);
        complete(fw.updMap, upd_defaults());
    } else {
        fw.updMap = upd_defaults();
    }
    save(game, Saved::updMap);

    const auto sk = load_game_data(game);

    fw.user_params = load(game, Saved::user_params).value_or(SavedMap{});
    // The commander's base values follow the shipped data whatever an old save holds; a data file
    // that gave none leaves the saved values (or the built-in ones on a first start).
    const skeleton_config base = sk.value_or(skeleton_config{});
    if (sk || !fw.user_params.has("skeleton_hp")) fw.user_params.set("skeleton_hp", base.skeleton_hp);
    if (sk || !fw.user_params.has("skeleton_damage"))
        fw.user_params.set("skeleton_damage", base.skeleton_damage);
    fw.user_params.set("skeleton_move_speed", 15);
    fw.user_params.set("skeleton_attack_cd", 1);
    fw.user_params.set("skeleton_attack_radius", 250);
    complete(fw.user_params, user_defaults());

    fw.sk_stats = load_or(game, Saved::sk_stats, sk_defaults());

    fw.squads_cnt = load(game, Saved::squads_cnt).value_or(SavedMap{});
    fill_types(fw.squads_cnt, fw.all_ally_units, 1);
    fw.units_xp = load(game, Saved::units_xp).value_or(SavedMap{});
    fill_types(fw.units_xp, fw.all_ally_units, 0);

    fw.unit_trial_cnt = load(game, Saved::unit_trial_cnt).value_or(SavedMap{});
    fw.unit_reward_cnt = load(game, Saved::unit_reward_cnt).value_or(SavedMap{});
    for (const auto& t : fw.all_ally_units) {
        if (!fw.unit_trial_cnt.has(t)) fw.unit_trial_cnt.set(t, 0);
        if (!fw.unit_reward_cnt.has(t))
            fw.unit_reward_cnt.set(t, std::clamp(fw.unit_trial_cnt.number(t, 0) + 1, 1.0, 3.0));
    }
    save(game, Saved::unit_trial_cnt);
    save(game, Saved::unit_reward_cnt);

    fw.selected_units.clear();
    fw.skeleton_lvl_xp = make_skeleton_lvl_xp();
    fw.unit_lvl_xp = make_unit_lvl_xp();

    fw.mark_new = load_or(game, Saved::mark_new, mark_defaults());

    fw.auto_lang = 0;
    fw.music = fw.setting.number("music", 0);
    fw.sound = fw.setting.number("sound", 0);
    const auto* lang = fw.setting.get("lang");
    fw.current_mod = lang && lang->is_string() ? lang->string() : "XX";
    // Held in an int: a hand-edited counter far out of range must not overflow it.
    const double run = std::clamp(fw.setting.number("run", 0), 0.0, 1e9);
    fw.run_count = static_cast<int>(run) + 1;
    fw.setting.set("run", fw.run_count);
    game.analytics->event("session_numb", std::to_string(fw.run_count));

    for (Saved s : {Saved::setting, Saved::metrica, Saved::sound_settings, Saved::user_params,
                    Saved::sk_stats, Saved::squads_cnt, Saved::units_xp, Saved::mark_new})
        save(game, s);
}

bool first_start_marker_exists(const Game& game) {
    return game.paths.exists(kFirstStartFile);
}

bool write_first_start_marker(Game& game) {
    if (engine::write_text_file(game.paths.save_path(kFirstStartFile), "kek")) return true;
    engine::log_error("could not write " + std::string(kFirstStartFile));
    return false;
}

}  // namespace framework
