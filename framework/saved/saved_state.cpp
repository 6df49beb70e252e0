#include "framework/saved/saved_state.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/files/text_file.h"
#include "framework/data/data_files.h"
#include "framework/game.h"
#include "framework/saved/saved_keys.h"
#include "framework/text/localisation.h"

namespace framework {
namespace {

using engine::SavedList;
using engine::SavedMap;

// A key with its value in a new profile.
using Default = std::pair<std::string_view, engine::SavedValue>;
Default d(const NumberKey& k) {
    return {k.name, k.fallback};
}
Default d(const TextKey& k) {
    return {k.name, std::string(k.fallback)};
}
Default d(const DateKey& k) {
    return {k.name, k.fallback};
}
Default d(const ListKey& k, SavedList v = {}) {
    return {k.name, std::move(v)};
}

SavedMap make(std::initializer_list<Default> entries) {
    SavedMap m;
    for (const auto& [k, v] : entries) m.set(std::string(k), v);
    return m;
}

SavedMap setting_defaults() {
    using namespace keys;
    return make({d(rate), d(music), d(sound), d(lang), d(run), d(tutor_puzzle), d(tutor_gas), d(tutor_action),
                 d(tutor_wash)});
}

SavedMap metrica_defaults() {
    using namespace keys;
    return make({d(first_enter_lang), d(first_press_lang), d(first_success_lang), d(first_action_menu),
                 d(first_enter_pc), d(first_enter_menu), d(first_spent_menu), d(first_no_inet),
                 d(first_auto)});
}

SavedMap sound_defaults() {
    using namespace keys;
    return make({d(effect_gain), d(music_gain), d(effect_on), d(music_on)});
}

SavedMap upd_defaults() {
    using namespace keys;
    return make({d(flexible_start), d(immediate_start), d(last_showFlex)});
}

SavedMap user_defaults() {
    using namespace keys;
    return make({d(money), d(crystals), d(cur_lvl), d(sel_grid_w), d(sel_grid_h), d(skeleton_xp),
                 d(upgr_points), d(avail_units, SavedList{"swordsman"}), d(trial_units), d(inventory),
                 d(head), d(body), d(left_hand), d(right_hand), d(legs)});
}

SavedMap sk_defaults() {
    using namespace keys;
    return make({d(stat_health), d(stat_damage), d(stat_magic)});
}

SavedMap mark_defaults() {
    using namespace keys;
    return make({d(new_unit), d(new_item)});
}

// What each saved value may hold. A readable file can still carry a value no play could have made
// (a hand edit, an old bug); kept, it would be written back with every save and spread through
// every sum it enters. A number beyond its bounds is held to the nearer one at load, so nothing
// the game saved is ever lost to a default; anything else gives way to its default.
enum class Holds {
    number,        // a number from lo to hi
    whole,         // a whole number from lo to hi
    level,         // a whole number from -1 to the number of levels
    date,          // a date-time
    language,      // "XX" or a language code of the game
    item_or_none,  // an id of the item pool, or none
    unit_types,    // a list of ally unit types
    items,         // a list of ids of the item pool
};

constexpr double kSaneCap = kMaxAmount;
// Stands for every key of a map whose keys are unit types.
constexpr std::string_view kEveryKey = "*";

struct SavedRange {
    template <class Key>
    constexpr SavedRange(const Key& k, Holds h, double lo_ = 0, double hi_ = kSaneCap)
        : map(k.map), key(k.name), holds(h), lo(lo_), hi(hi_) {}
    constexpr SavedRange(const NamedNumbers& k, Holds h, double lo_ = 0, double hi_ = kSaneCap)
        : map(k.map), key(kEveryKey), holds(h), lo(lo_), hi(hi_) {}

    Saved map;
    std::string_view key;
    Holds holds;
    double lo = 0;
    double hi = kSaneCap;
};

const SavedRange kSavedRanges[] = {
    {keys::rate, Holds::number, 0, 1},
    {keys::music, Holds::number, 0, 1},
    {keys::sound, Holds::number, 0, 1},
    {keys::lang, Holds::language},
    {keys::run, Holds::whole},
    {keys::tutor_puzzle, Holds::number, 0, 1},
    {keys::tutor_gas, Holds::number, 0, 1},
    {keys::tutor_action, Holds::number, 0, 1},
    {keys::tutor_wash, Holds::number, 0, 1},
    // The scenes seen at least once.
    {keys::discovered, Holds::number, 0, 1},
    {keys::first_enter_lang, Holds::number, 0, 1},
    {keys::first_press_lang, Holds::number, 0, 1},
    {keys::first_success_lang, Holds::number, 0, 1},
    {keys::first_action_menu, Holds::number, 0, 1},
    {keys::first_enter_pc, Holds::number, 0, 1},
    {keys::first_enter_menu, Holds::number, 0, 1},
    {keys::first_spent_menu, Holds::number, 0, 1},
    {keys::first_no_inet, Holds::number, 0, 1},
    {keys::first_auto, Holds::number, 0, 1},
    {keys::effect_gain, Holds::number, 0, 1},
    {keys::music_gain, Holds::number, 0, 1},
    {keys::effect_on, Holds::number, 0, 1},
    {keys::music_on, Holds::number, 0, 1},
    {keys::flexible_start, Holds::whole},
    {keys::immediate_start, Holds::number, 0, 1},
    {keys::last_showFlex, Holds::date},
    {keys::money, Holds::number},
    {keys::crystals, Holds::number},
    // -1 is the developer keys' "no level chosen"; the number of levels, the campaign won.
    {keys::cur_lvl, Holds::level},
    {keys::sel_grid_w, Holds::whole, 3, 6},
    {keys::sel_grid_h, Holds::whole, 3, 6},
    {keys::skeleton_xp, Holds::number},
    {keys::upgr_points, Holds::number},
    {keys::skeleton_hp, Holds::number},
    {keys::skeleton_damage, Holds::number},
    {keys::skeleton_move_speed, Holds::number},
    {keys::skeleton_attack_cd, Holds::number},
    {keys::skeleton_attack_radius, Holds::number},
    {keys::avail_units, Holds::unit_types},
    {keys::trial_units, Holds::unit_types},
    {keys::inventory, Holds::items},
    {keys::head, Holds::item_or_none},
    {keys::body, Holds::item_or_none},
    {keys::left_hand, Holds::item_or_none},
    {keys::right_hand, Holds::item_or_none},
    {keys::legs, Holds::item_or_none},
    {keys::stat_health, Holds::number, 1, kSaneCap},
    {keys::stat_damage, Holds::number, 1, kSaneCap},
    {keys::stat_magic, Holds::number, 1, kSaneCap},
    {keys::squads_cnt, Holds::whole, 1, kSaneCap},
    {keys::units_xp, Holds::number},
    {keys::unit_trial_cnt, Holds::whole},
    {keys::unit_reward_cnt, Holds::whole, 0, 3},
    {keys::new_unit, Holds::number, 0, 1},
    {keys::new_item, Holds::number, 0, 1},
};

std::string shown(const engine::SavedValue& v) {
    if (v.is_number()) {
        char text[32];
        std::snprintf(text, sizeof text, "%.17g", v.number());
        return text;
    }
    if (v.is_string()) return "\"" + v.string().substr(0, 40) + "\"";
    if (v.is_date()) return "a date";
    return "a list of " + std::to_string(v.list().size());
}

bool in_range(const engine::SavedValue& v, double lo, double hi, bool whole) {
    if (!v.is_number()) return false;
    const double n = v.number();
    return std::isfinite(n) && n >= lo && n <= hi && (!whole || n == std::floor(n));
}

// With no item pool (its file unusable) an id cannot be judged, and dropping it would lose an
// owned item for good; only its shape is checked then.
bool is_item(const FrameworkState& fw, const engine::SavedValue& v) {
    const double last = fw.item_pool.empty() ? kSaneCap : static_cast<double>(fw.item_pool.size()) - 1;
    return in_range(v, 0, last, true);
}

bool is_unit_type(const FrameworkState& fw, const engine::SavedValue& v) {
    return v.is_string() && std::find(fw.all_ally_units.begin(), fw.all_ally_units.end(), v.string()) !=
                                fw.all_ally_units.end();
}

// With no level list (its file unusable) the campaign's length is unknown, and cutting cur_lvl to
// it would lose the progress for good.
double top_of(const FrameworkState& fw, const SavedRange& r) {
    if (r.holds != Holds::level) return r.hi;
    return fw.level_settings.empty() ? kSaneCap : static_cast<double>(fw.level_settings.size());
}

double bottom_of(const SavedRange& r) {
    return r.holds == Holds::level ? -1 : r.lo;
}

bool is_numeric(Holds h) {
    return h == Holds::number || h == Holds::whole || h == Holds::level;
}

bool holds(const FrameworkState& fw, const SavedRange& r, const engine::SavedValue& v) {
    switch (r.holds) {
        case Holds::number:
            return in_range(v, r.lo, r.hi, false);
        case Holds::whole:
        case Holds::level:
            return in_range(v, bottom_of(r), top_of(fw, r), true);
        case Holds::date:
            return v.is_date() && std::isfinite(v.date().seconds);
        case Holds::language:
            return v.is_string() && (v.string() == "XX" || is_game_language(v.string()));
        case Holds::item_or_none:
            return (v.is_number() && v.number() == kNone) || is_item(fw, v);
        case Holds::unit_types:
        case Holds::items:
            return v.is_list();
    }
    return false;
}

// A list keeps its good entries: one bad id must not cost the rest of the inventory.
void drop_bad_entries(const FrameworkState& fw, std::string_view rel, const std::string& key, Holds kind,
                      engine::SavedList& list) {
    const auto bad = [&](const engine::SavedValue& e) {
        const bool good = kind == Holds::items ? is_item(fw, e) : is_unit_type(fw, e);
        if (!good)
            engine::log_error(std::string(rel) + ": " + key + " holds " + shown(e) + ", which is not " +
                              (kind == Holds::items ? "an item" : "an ally unit type") + "; it is dropped");
        return !good;
    };
    list.erase(std::remove_if(list.begin(), list.end(), bad), list.end());
}

// A finite number held to its bounds (and to a whole one where it counts); nothing for a value
// that is no number at all.
std::optional<double> clamped(const FrameworkState& fw, const SavedRange& r, const engine::SavedValue& v) {
    if (!is_numeric(r.holds) || !v.is_number() || !std::isfinite(v.number())) return std::nullopt;
    const double n = r.holds == Holds::number ? v.number() : std::floor(v.number());
    return std::clamp(n, bottom_of(r), top_of(fw, r));
}

const SavedRange* range_of(Saved which, std::string_view key) {
    const SavedRange* every = nullptr;
    for (const SavedRange& r : kSavedRanges) {
        if (r.map != which) continue;
        if (r.key == key) return &r;
        if (r.key == kEveryKey) every = &r;
    }
    return every;
}

// Numbers beyond their bounds are held to them; other values outside their range are removed, so
// the completion that follows puts the defaults in their place.
void drop_bad_values(const FrameworkState& fw, Saved which, SavedMap& map) {
    const std::string_view rel = saved_file(which);
    for (const SavedRange& r : kSavedRanges) {
        if (r.map != which) continue;
        std::vector<std::string> keys;
        if (r.key == kEveryKey)
            for (const auto& entry : map.entries()) keys.push_back(entry.first);
        else if (map.has(r.key))
            keys.emplace_back(r.key);
        for (const std::string& key : keys) {
            engine::SavedValue& v = *map.get_mut(key);
            if (holds(fw, r, v)) {
                if (r.holds == Holds::unit_types || r.holds == Holds::items)
                    drop_bad_entries(fw, rel, key, r.holds, v.list_mut());
            } else if (const auto held = clamped(fw, r, v)) {
                engine::log_error(std::string(rel) + ": " + key + " holds " + shown(v) +
                                  ", which is out of its range; it is held to " + shown(*held));
                v = engine::SavedValue(*held);
            } else {
                engine::log_error(std::string(rel) + ": " + key + " holds " + shown(v) +
                                  ", which is out of its range; the default takes its place");
                map.erase(key);
            }
        }
    }
}

// Missing keys take their defaults; keys the map already holds, and keys beyond the defaults, stay.
void complete(SavedMap& map, const SavedMap& defaults) {
    for (const auto& [key, value] : defaults.entries())
        if (!map.has(key)) map.set(key, value);
}

// The map in its file, its values held to their ranges, or nothing. An unreadable file in the save
// area has been moved aside by the loader, so the defaults written later cannot destroy it. A
// shipped copy is only read: nothing under the data folder is ever changed.
std::optional<SavedMap> load(Game& game, Saved which) {
    const std::string_view rel = saved_file(which);
    auto result = engine::load_saved_map(game.paths.save_path(rel));
    if (result.status == engine::LoadStatus::unreadable)
        engine::log_error(std::string(rel) + " could not be read; it was kept as " +
                          result.kept_aside.string() + " and the defaults take its place");
    if (result.status == engine::LoadStatus::missing) {
        result = engine::load_saved_map(game.paths.data_path(rel), engine::OnDamage::leave);
        if (result.status == engine::LoadStatus::unreadable)
            engine::log_error(std::string(rel) +
                              ": the shipped copy could not be read; the defaults take its place");
    }
    if (result.status != engine::LoadStatus::ok) return std::nullopt;
    drop_bad_values(game.fw, which, result.map);
    return std::move(result.map);
}

// Temporary files of saves that a killed run never finished; the saved maps themselves are whole.
void remove_stale_temps(const Game& game) {
    std::vector<std::string> names;
    for (int i = 0; i < kSavedMapCount; ++i) names.emplace_back(saved_file(static_cast<Saved>(i)));
    for (const auto& p : engine::remove_stale_temp_files(game.paths.save_dir(), names))
        engine::log_info("removed " + p.filename().string() + ", left by a save that did not finish");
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

const SavedMap& saved_map(const FrameworkState& fw, Saved which) {
    return saved_map(const_cast<FrameworkState&>(fw), which);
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

bool save_change(Game& game, std::initializer_list<Saved> goods, std::initializer_list<Saved> price,
                 bool badge) {
    for (const auto& part : {goods, price})
        for (Saved which : part)
            if (!save(game, which)) {
                engine::log_error("the change is saved only in part; what follows " +
                                  std::string(saved_file(which)) + " waits for the next save");
                return false;
            }
    return !badge || save(game, Saved::mark_new);
}

double add_capped(FrameworkState& fw, Saved which, std::string_view key, double amount, double fallback) {
    SavedMap& map = saved_map(fw, which);
    const double old = map.number(key, fallback);
    double sum = old + amount;
    if (const SavedRange* r = range_of(which, key); r && is_numeric(r->holds))
        sum = std::clamp(sum, bottom_of(*r), top_of(fw, *r));
    if (!std::isfinite(sum)) {
        engine::log_error(std::string(saved_file(which)) + ": adding " + shown(amount) + " to " +
                          std::string(key) + " makes no number; it stays " + shown(old));
        return old;
    }
    map.set(std::string(key), sum);
    return sum;
}

bool has_saved_range(Saved which, std::string_view key) {
    return range_of(which, key) != nullptr;
}

void store_settings(Game& game) {
    FrameworkState& fw = game.fw;
    keys::lang.set(fw, fw.current_mod);
    keys::music.set(fw, fw.music);
    keys::sound.set(fw, fw.sound);
    save(game, Saved::setting);
}

void reload_upd_map(Game& game) {
    game.fw.updMap = load_or(game, Saved::updMap, upd_defaults());
    save(game, Saved::updMap);
}

void get_setting(Game& game) {
    FrameworkState& fw = game.fw;
    remove_stale_temps(game);
    fw.setting = load_or(game, Saved::setting, setting_defaults());
    fw.discovered = load(game, Saved::discovered).value_or(SavedMap{});
    fw.metrica = load_or(game, Saved::metrica, metrica_defaults());
    fw.sound_settings = load_or(game, Saved::sound_settings, sound_defaults());

    if (auto upd = load(game, Saved::updMap)) {
        fw.updMap = std::move(*upd);
        keys::immediate_start.set(fw, 0);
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
    if (sk || !fw.user_params.has(keys::skeleton_hp.name)) keys::skeleton_hp.set(fw, base.skeleton_hp);
    if (sk || !fw.user_params.has(keys::skeleton_damage.name))
        keys::skeleton_damage.set(fw, base.skeleton_damage);
    for (const NumberKey& fixed :
         {keys::skeleton_move_speed, keys::skeleton_attack_cd, keys::skeleton_attack_radius})
        fixed.set(fw, fixed.fallback);
    complete(fw.user_params, user_defaults());

    fw.sk_stats = load_or(game, Saved::sk_stats, sk_defaults());

    fw.squads_cnt = load(game, Saved::squads_cnt).value_or(SavedMap{});
    fill_types(fw.squads_cnt, fw.all_ally_units, keys::squads_cnt.fallback);
    fw.units_xp = load(game, Saved::units_xp).value_or(SavedMap{});
    fill_types(fw.units_xp, fw.all_ally_units, keys::units_xp.fallback);

    fw.unit_trial_cnt = load(game, Saved::unit_trial_cnt).value_or(SavedMap{});
    fw.unit_reward_cnt = load(game, Saved::unit_reward_cnt).value_or(SavedMap{});
    for (const auto& t : fw.all_ally_units) {
        if (!keys::unit_trial_cnt.has(fw, t)) keys::unit_trial_cnt.set(fw, t, 0);
        if (!keys::unit_reward_cnt.has(fw, t))
            keys::unit_reward_cnt.set(fw, t, std::clamp(keys::unit_trial_cnt.get(fw, t) + 1, 1.0, 3.0));
    }
    save(game, Saved::unit_trial_cnt);
    save(game, Saved::unit_reward_cnt);

    fw.selected_units.clear();
    fw.skeleton_lvl_xp = make_skeleton_lvl_xp();
    fw.unit_lvl_xp = make_unit_lvl_xp();

    fw.mark_new = load_or(game, Saved::mark_new, mark_defaults());

    fw.auto_lang = 0;
    fw.music = keys::music.get(fw);
    fw.sound = keys::sound.get(fw);
    fw.current_mod = keys::lang.get(fw);
    // The range table keeps the counter far inside an int.
    fw.run_count = static_cast<int>(keys::run.add(fw, 1));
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
