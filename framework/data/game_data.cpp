/*
 * Turns parsed JSON into the game's unit, level, item and skeleton records, and levels back into
 * JSON. A public parser gives nothing when the document has the wrong outer type; below that, the
 * readers drop or replace bad values, usually with a logged fault that names the place, and go on.
 * Required and optional numbers share one checking chain, from checked to number_or and
 * reward_or_zero. Levels are read against the enemy unit configs, which therefore have to be
 * parsed first. Fixed name lists decide which placements, equipment slots, item params and
 * backgrounds are accepted.
 */
#include "framework/data/game_data.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "framework/saved/saved_state.h"

namespace framework {
namespace {

using nlohmann::json;

enum class Rule { any, non_negative, positive };

bool contains(const std::vector<std::string>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

void fault(std::string_view where, const std::string& what) {
    engine::log_error(std::string(where) + ": " + what);
}

// JSON's own number format keeps the messages short: 0.5 shows as 0.5, where std::to_string would
// give 0.500000.
std::string show(double v) {
    json j = v;
    return j.dump();
}

bool passes(double v, Rule rule) {
    if (!std::isfinite(v)) return false;
    if (rule == Rule::positive) return v > 0;
    if (rule == Rule::non_negative) return v >= 0;
    return true;
}

const char* rule_text(Rule rule) {
    switch (rule) {
        case Rule::positive:
            return "a number above 0";
        case Rule::non_negative:
            return "a number of 0 or more";
        case Rule::any:
            break;
    }
    return "a number";
}

// The field's number when present and within the rule; otherwise nothing, with the fault and
// `then` (what the reader does about it) logged.
std::optional<double> checked(const json& obj, std::string_view key, Rule rule, std::string_view where,
                              std::string_view then, bool required = true) {
    auto it = obj.find(key);
    if (it == obj.end()) {
        // An optional field may be absent without a log line, but one that is present and bad is
        // logged either way.
        if (required) fault(where, std::string(key) + " is missing" + std::string(then));
        return std::nullopt;
    }
    // The type test must come first, because get<double> throws on a string or an object.
    // is_number also refuses true and false.
    if (!it->is_number() || !passes(it->get<double>(), rule)) {
        fault(where,
              std::string(key) + " = " + it->dump() + " is not " + rule_text(rule) + std::string(then));
        return std::nullopt;
    }
    return it->get<double>();
}

double number_or(const json& obj, std::string_view key, double fallback, Rule rule, std::string_view where,
                 bool required = true) {
    return checked(obj, key, rule, where, "; using " + show(fallback), required).value_or(fallback);
}

// A reward of the level list: a number of 0 or more, and no more than a purse can hold, since
// what is paid is saved and an absurd amount would overflow it.
double reward_or_zero(const json& obj, std::string_view key, std::string_view where) {
    const double v = number_or(obj, key, 0, Rule::non_negative, where);
    if (v <= kMaxAmount) return v;
    fault(where,
          std::string(key) + " = " + show(v) + " is more than a purse holds; using " + show(kMaxAmount));
    return kMaxAmount;
}

// Takes 3 and 3.0 alike, but not 2.5 or the string "3". The limit of 1e9 fits an int, so callers
// can narrow the result without overflow.
std::optional<long long> whole(const json& v) {
    if (!v.is_number()) return std::nullopt;
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::floor(d) != d || std::fabs(d) > 1e9) return std::nullopt;
    return static_cast<long long>(d);
}

// A missing list counts as no slots, without a log line. A bad pair is left out, which moves the
// later ones up: when the second of three is bad, the third becomes index 1.
std::vector<std::array<double, 2>> read_slots(const json& obj, std::string_view where) {
    std::vector<std::array<double, 2>> out;
    auto it = obj.find("slots");
    if (it == obj.end()) return out;
    if (!it->is_array()) {
        fault(where, "slots is not an array");
        return out;
    }
    for (const auto& s : *it) {
        if (s.is_array() && s.size() == 2 && s[0].is_number() && s[1].is_number() &&
            std::isfinite(s[0].get<double>()) && std::isfinite(s[1].get<double>()))
            out.push_back({s[0].get<double>(), s[1].get<double>()});
        else
            fault(where, "slot " + s.dump() + " is not [dx, dy]; dropped");
    }
    return out;
}

// An absent flag is 0 without a log line. Both true and false and the numbers 0 and 1 are
// accepted.
int solid_flag(const json& obj, std::string_view where) {
    auto it = obj.find("is_solid");
    if (it == obj.end()) return 0;
    if (it->is_boolean()) return it->get<bool>() ? 1 : 0;
    auto w = whole(*it);
    if (!w || (*w != 0 && *w != 1)) {
        fault(where, "is_solid = " + it->dump() + " is not 0 or 1; using 0");
        return 0;
    }
    return static_cast<int>(*w);
}

enum class StatsKind { ally, enemy, wall, tower };

// The kind selects the fields to look for. A field that the kind does not use is neither read nor
// reported and keeps the struct's default value.
unit_level_stats read_stats(const json& o, StatsKind kind, std::string_view where) {
    unit_level_stats s;
    if (!o.is_object()) {
        fault(where, "is not an object; using default values");
        return s;
    }
    s.health_point = number_or(o, "health_point", s.health_point, Rule::positive, where);
    if (kind == StatsKind::ally || kind == StatsKind::enemy) {
        s.attack_cd = number_or(o, "attack_cd", s.attack_cd, Rule::positive, where);
        s.damage = number_or(o, "damage", s.damage, Rule::non_negative, where);
    }
    if (kind == StatsKind::ally) {
        s.spawn_cd = number_or(o, "spawn_cd", s.spawn_cd, Rule::positive, where);
        s.start_cd = number_or(o, "start_cd", s.start_cd, Rule::non_negative, where);
    }
    if (kind == StatsKind::enemy)
        s.move_speed = number_or(o, "move_speed", s.move_speed, Rule::non_negative, where);
    if (kind == StatsKind::tower) {
        s.vision_add = number_or(o, "vision_add", s.vision_add, Rule::positive, where);
        s.slots = read_slots(o, where);
        s.is_solid = solid_flag(o, where);
    }
    return s;
}

// Builds the config of one type and leaves it with at least `levels` entries in parameters and a
// damage factor for each of the targets. Walls and towers are read with one level and no targets,
// and may leave out damage_ratio, attack_dist and move_speed without a log line.
unit_config read_unit_config(const json& c, StatsKind kind, const std::vector<std::string>& targets,
                             std::size_t levels, const std::string& where) {
    unit_config cfg;
    const bool unit = kind == StatsKind::ally || kind == StatsKind::enemy;
    if (auto p = c.find("parameters"); p != c.end() && p->is_array()) {
        for (std::size_t i = 0; i < p->size(); ++i)
            cfg.parameters.push_back(read_stats((*p)[i], kind, where + " level " + std::to_string(i)));
    } else {
        fault(where, "parameters is missing or not an array");
    }
    // An ally with 8 of its 11 levels gets three copies of level 7; with no levels at all, default
    // values fill the list. Levels beyond the needed number are kept.
    if (cfg.parameters.size() < levels) {
        fault(where, "has " + std::to_string(cfg.parameters.size()) + " levels, needs " +
                         std::to_string(levels) + "; the last one is repeated");
        const unit_level_stats last = cfg.parameters.empty() ? unit_level_stats{} : cfg.parameters.back();
        cfg.parameters.resize(levels, last);
    }
    const json* ratio = nullptr;
    if (auto r = c.find("damage_ratio"); r != c.end() && r->is_object())
        ratio = &*r;
    else if (unit)
        fault(where, "damage_ratio is missing or not an object");
    if (ratio) {
        for (const auto& [key, value] : ratio->items()) {
            if (value.is_number() && passes(value.get<double>(), Rule::non_negative))
                cfg.damage_ratio[key] = value.get<double>();
            else
                fault(where, "damage_ratio " + key + " = " + value.dump() + " is not a number of 0 or more");
        }
    }
    // A factor refused above is not in the map, so it also becomes 1 here and is logged a second
    // time.
    for (const auto& t : targets)
        if (!cfg.damage_ratio.count(t)) {
            fault(where, "damage_ratio has no factor for " + t + "; using 1");
            cfg.damage_ratio[t] = 1;
        }
    cfg.attack_dist =
        number_or(c, "attack_dist", cfg.attack_dist, unit ? Rule::positive : Rule::non_negative, where, unit);
    cfg.move_speed = number_or(c, "move_speed", cfg.move_speed, Rule::non_negative, where, unit);
    return cfg;
}

std::vector<std::string> with(std::vector<std::string> names, std::initializer_list<const char*> more) {
    for (const char* m : more) names.emplace_back(m);
    return names;
}

// Reads one placement; an empty result means the entry is dropped, with the reason logged. The
// type is settled first because it decides which of the later fields are needed.
std::optional<placement_entry> read_entry(const json& e, const UnitConfigs& enemy, bool units_only,
                                          const std::string& where) {
    if (!e.is_object()) {
        fault(where, "entry " + e.dump() + " is not an object; dropped");
        return std::nullopt;
    }
    placement_entry out;
    auto type = e.find("type");
    if (type == e.end() || !type->is_string()) {
        fault(where, "entry without a type; dropped");
        return std::nullopt;
    }
    out.type = type->get<std::string>();
    const bool is_unit = contains(enemy_unit_types(), out.type);
    // Garrison entries must be plain units. A tower's child can therefore not be a tower, and the
    // recursion below ends after one step.
    const bool known =
        is_unit || (!units_only && (out.type == "wall" || out.type == "tower" || out.type == "boss"));
    const std::string at = where + " " + out.type;
    if (!known) {
        fault(where, "entry type \"" + out.type + "\" is not one the game knows; dropped");
        return std::nullopt;
    }
    auto xx = checked(e, "xx", Rule::any, at, "; entry dropped");
    // yy is looked at only when xx was good, so a dropped entry logs one fault for its position,
    // not two. attack_cd and damage below work the same way.
    auto yy = xx ? checked(e, "yy", Rule::any, at, "; entry dropped") : std::nullopt;
    if (!xx || !yy) return std::nullopt;
    out.xx = *xx;
    out.yy = *yy;
    // A boss has just a position. It needs no enemy config, level or params, so it must leave
    // before those checks would drop it.
    if (out.type == "boss") return out;

    auto cfg = enemy.find(out.type);
    // The load order matters here: with empty enemy configs, all entries except bosses would be
    // dropped.
    if (cfg == enemy.end()) {
        fault(at, "the enemy parameters have no " + out.type + "; entry dropped");
        return std::nullopt;
    }
    const auto levels = static_cast<long long>(cfg->second.parameters.size());
    auto lvl = e.find("lvl");
    auto w = lvl == e.end() ? std::nullopt : whole(*lvl);
    // With 3 levels configured, 0 to 2 are accepted. A lvl of 3, -1 or 1.5, or none at all,
    // becomes 0 with a log line, and the entry stays.
    if (!w || *w < 0 || *w >= levels) {
        fault(at, "lvl " + (lvl == e.end() ? std::string("missing") : lvl->dump()) + " is not a level 0 to " +
                      std::to_string(levels - 1) + "; using 0");
        out.lvl = 0;
    } else {
        out.lvl = static_cast<int>(*w);
    }

    auto params = e.find("params");
    if (params == e.end() || !params->is_object()) {
        fault(at, "params is missing; entry dropped");
        return std::nullopt;
    }
    out.has_params = true;
    // Health belongs to the single placement and does not fall back to the type's config, so an
    // entry without it is dropped. The same goes for a unit's attack_cd and damage.
    auto hp = checked(*params, "health_point", Rule::positive, at, "; entry dropped");
    if (!hp) return std::nullopt;
    out.params.health_point = *hp;
    if (is_unit) {
        auto cd = checked(*params, "attack_cd", Rule::positive, at, "; entry dropped");
        auto dmg = cd ? checked(*params, "damage", Rule::non_negative, at, "; entry dropped") : std::nullopt;
        if (!cd || !dmg) return std::nullopt;
        out.params.attack_cd = *cd;
        out.params.damage = *dmg;
        // Unlike the fields above, move_speed may be absent: the type's own speed is then used
        // without a log line.
        out.params.move_speed =
            number_or(*params, "move_speed", cfg->second.move_speed, Rule::non_negative, at, false);
    }
    if (out.type == "tower") {
        out.params.vision_add = number_or(*params, "vision_add", 1, Rule::positive, at);
        out.params.slots = read_slots(*params, at);
        out.params.is_solid = solid_flag(*params, at);
        if (auto ch = e.find("childs"); ch != e.end() && ch->is_array()) {
            for (const auto& c : *ch) {
                // An empty child is stored to hold the slot's place, so later children keep their
                // index. kNone is the written form of an empty slot and is not logged.
                if (!c.is_object()) {
                    if (!(c.is_number() && c.get<double>() == kNone))
                        fault(at, "child " + c.dump() + " read as none");
                    out.childs.emplace_back();
                    continue;
                }
                // A child that read_entry drops is stored too, as an empty one, which again keeps
                // the later ones in place.
                out.childs.push_back(read_entry(c, enemy, true, at + " child"));
            }
        } else {
            fault(at, "childs is missing; the tower has no garrison");
        }
        if (out.childs.size() != out.params.slots.size())
            fault(at, "has " + std::to_string(out.childs.size()) + " childs for " +
                          std::to_string(out.params.slots.size()) + " slots");
    }
    return out;
}

// Gives a record even for a broken level, so a level's index in the list stays the one it has in
// the file.
level_record read_level(const json& r, const UnitConfigs& enemy, const std::string& where) {
    level_record rec;
    if (!r.is_object()) {
        fault(where, "is not an object; an empty level takes its place");
        rec.backgrounds = {background_names().front()};
        return rec;
    }
    if (auto u = r.find("units"); u != r.end() && u->is_array()) {
        // Dropped entries are counted as well as logged, so the record itself shows that it is
        // incomplete.
        for (const auto& e : *u)
            if (auto entry = read_entry(e, enemy, false, where))
                rec.units.push_back(std::move(*entry));
            else
                ++rec.dropped;
    } else {
        fault(where, "units is missing or not an array");
    }
    const auto bosses =
        std::count_if(rec.units.begin(), rec.units.end(), [](const auto& e) { return e.type == "boss"; });
    // This only logs: a level with no boss, or with two, is still returned as read.
    if (bosses != 1)
        fault(where, "has " + std::to_string(bosses) + " boss entries; a level needs exactly one");
    rec.time = number_or(r, "time", rec.time, Rule::positive, where);

    if (auto rw = r.find("rewards"); rw != r.end() && rw->is_object()) {
        const std::string at = where + " rewards";
        rec.rewards.win_gold = reward_or_zero(*rw, "win_gold", at);
        rec.rewards.win_crystals = reward_or_zero(*rw, "win_crystals", at);
        rec.rewards.lose_gold = reward_or_zero(*rw, "lose_gold", at);
        auto item = rw->find("win_item");
        auto w = item == rw->end() ? std::nullopt : whole(*item);
        if (!w) {
            fault(at, "win_item is missing or not a whole number; no item");
        } else if (*w >= 0 && *w <= 1000000) {
            rec.rewards.win_item = static_cast<int>(*w);
        }
        // Any negative id (-1, or the general none of -4) gives no item.
    } else {
        fault(where, "rewards is missing; the level pays nothing");
    }

    if (auto bg = r.find("backgrounds"); bg != r.end() && bg->is_array()) {
        for (const auto& b : *bg)
            if (b.is_string() && contains(background_names(), b.get<std::string>()))
                rec.backgrounds.push_back(b.get<std::string>());
            else
                fault(where, "background " + b.dump() + " is not one the game has; dropped");
    } else {
        fault(where, "backgrounds is missing or not an array");
    }
    // Together with the early return for a broken level, this leaves no record without a
    // background.
    if (rec.backgrounds.empty()) {
        fault(where, "has no background; using " + background_names().front());
        rec.backgrounds.push_back(background_names().front());
    }
    return rec;
}

// As with levels, a broken item still gives a record, so the later items keep their index. Fields
// that are refused keep the default values of item_record.
item_record read_item(const json& o, const std::string& where) {
    item_record it;
    if (!o.is_object()) {
        fault(where, "is not an object; an item no slot takes stands in its place");
        return it;
    }
    auto type = o.find("type");
    if (type != o.end() && type->is_string() && contains(equip_slots(), type->get<std::string>()))
        it.type = type->get<std::string>();
    else
        fault(where, "type " + (type == o.end() ? std::string("missing") : type->dump()) +
                         " is not an equipment slot; the item cannot be worn");
    if (auto p = o.find("params"); p != o.end() && p->is_object()) {
        // Each key is judged by itself: an unknown name or a value that is not a number loses that
        // one param, not the whole item.
        for (const auto& [key, value] : p->items())
            if (contains(item_param_keys(), key) && value.is_number() && std::isfinite(value.get<double>()))
                it.params[key] = value.get<double>();
            else
                fault(where, "params " + key + " = " + value.dump() + " dropped");
    } else if (p != o.end()) {
        fault(where, "params is not an object");
    }
    auto rare = o.find("rare_lvl");
    auto r = rare == o.end() ? std::nullopt : whole(*rare);
    if (!r || *r < 0 || *r > 3) {
        fault(where, "rare_lvl is not 0 to 3; using 0");
    } else {
        it.rare_lvl = static_cast<int>(*r);
    }
    if (auto s = o.find("set"); s != o.end() && s->is_string()) it.set = s->get<std::string>();
    it.price = number_or(o, "price", 0, Rule::non_negative, where);
    auto cur = o.find("currency");
    if (cur != o.end() && cur->is_string() && (*cur == "money" || *cur == "crystals"))
        it.currency = cur->get<std::string>();
    else
        fault(where, "currency is not \"money\" or \"crystals\"; using money");
    if (auto sk = o.find("skill"); sk != o.end()) {
        // 0 to 2 are stored. A negative whole number means no spell and is not logged, while 3 or
        // 1.5 is logged; in both cases the default stays.
        auto s = whole(*sk);
        if (s && *s >= 0 && *s <= 2)
            it.skill = static_cast<int>(*s);
        else if (!s || *s >= 0)
            fault(where, "skill " + sk->dump() + " is not a spell 0 to 2; no spell");
    }
    // An absent lvl, or one that is not a whole number, leaves the default without a log line.
    if (auto l = o.find("lvl"); l != o.end())
        if (auto v = whole(*l)) it.lvl = static_cast<int>(*v);
    return it;
}

}  // namespace

// Built on first use and kept until the program ends, so references to it stay valid. The names
// serve the completeness check of the ally file and are the damage targets that enemies need
// factors for.
const std::vector<std::string>& ally_unit_types() {
    static const std::vector<std::string> v{"swordsman", "archer", "spearman",  "scarecrow", "sucubus",
                                            "mud",       "mage",   "bolshevik", "rider",     "catapult"};
    return v;
}

const std::vector<std::string>& enemy_unit_types() {
    static const std::vector<std::string> v{"swordsman", "archer", "spearman", "mage", "horseman"};
    return v;
}

const std::vector<std::string>& equip_slots() {
    static const std::vector<std::string> v{"head", "body", "left_hand", "right_hand", "legs"};
    return v;
}

// The order matters: the first name is what a level without a usable background gets.
const std::vector<std::string>& background_names() {
    static const std::vector<std::string> v{"cemetery", "forest", "cemetery_forest"};
    return v;
}

const std::vector<std::string>& item_param_keys() {
    static const std::vector<std::string> v{"health", "damage", "magical_damage", "magical_support"};
    return v;
}

// Gives nothing only when the document is not an object. An entry that is not an object is
// dropped, a listed type that is absent is logged, and a type outside the list is kept, so the
// result need not match ally_unit_types().
std::optional<UnitConfigs> parse_ally_unit_config(const json& doc, std::string_view context) {
    if (!doc.is_object()) {
        fault(context, "is not an object of unit types");
        return std::nullopt;
    }
    const auto targets = with(enemy_unit_types(), {"wall", "tower"});
    UnitConfigs out;
    for (const auto& [type, c] : doc.items()) {
        const std::string where = std::string(context) + " " + type;
        if (!c.is_object()) {
            fault(where, "is not an object; dropped");
            continue;
        }
        out[type] = read_unit_config(c, StatsKind::ally, targets, 11, where);
    }
    for (const auto& t : ally_unit_types())
        if (!out.count(t)) fault(context, "has no " + t);
    return out;
}

std::optional<UnitConfigs> parse_enemy_unit_config(const json& doc, std::string_view context) {
    if (!doc.is_object()) {
        fault(context, "is not an object of unit types");
        return std::nullopt;
    }
    // Enemies need a damage factor for the skeleton as well as for each ally type.
    const auto targets = with(ally_unit_types(), {"skeleton"});
    UnitConfigs out;
    for (const auto& [type, c] : doc.items()) {
        const std::string where = std::string(context) + " " + type;
        if (!c.is_object()) {
            fault(where, "is not an object; dropped");
            continue;
        }
        // Walls and towers have their own sets of fields and no damage targets, so they are picked
        // out by name first. A name that is neither is read as a unit, even when
        // enemy_unit_types() does not list it.
        if (type == "wall")
            out[type] = read_unit_config(c, StatsKind::wall, {}, 1, where);
        else if (type == "tower")
            out[type] = read_unit_config(c, StatsKind::tower, {}, 1, where);
        else
            out[type] = read_unit_config(c, StatsKind::enemy, targets, 1, where);
    }
    for (const auto& t : with(enemy_unit_types(), {"wall", "tower"}))
        if (!out.count(t)) fault(context, "has no " + t);
    return out;
}

// enemy supplies the known types, their number of levels and their default speeds, so pass the
// parsed enemy configs. The result has one record for each array element, broken ones included.
std::optional<std::vector<level_record>> parse_level_settings(const json& doc, const UnitConfigs& enemy,
                                                              std::string_view context) {
    if (!doc.is_array()) {
        fault(context, "is not an array of levels");
        return std::nullopt;
    }
    std::vector<level_record> out;
    out.reserve(doc.size());
    for (std::size_t i = 0; i < doc.size(); ++i)
        out.push_back(read_level(doc[i], enemy, std::string(context) + " level " + std::to_string(i)));
    return out;
}

std::optional<std::vector<item_record>> parse_item_pool(const json& doc, std::string_view context) {
    if (!doc.is_array()) {
        fault(context, "is not an array of items");
        return std::nullopt;
    }
    std::vector<item_record> out;
    for (std::size_t i = 0; i < doc.size(); ++i)
        out.push_back(read_item(doc[i], std::string(context) + " item " + std::to_string(i)));
    // A wrong count is only logged, so the returned list can be shorter or longer than kItemCount.
    if (out.size() != kItemCount)
        fault(context,
              "holds " + std::to_string(out.size()) + " items; the texts name " + std::to_string(kItemCount));
    return out;
}

std::optional<skeleton_config> parse_skeleton_config(const json& doc, std::string_view context) {
    if (!doc.is_object()) {
        fault(context, "is not an object");
        return std::nullopt;
    }
    skeleton_config c;
    c.skeleton_hp = number_or(doc, "skeleton_hp", c.skeleton_hp, Rule::positive, context);
    c.skeleton_damage = number_or(doc, "skeleton_damage", c.skeleton_damage, Rule::non_negative, context);
    return c;
}

// Writes the keys that read_entry reads, so a written entry can be read back. Each type gets just
// its own params, and a boss only its type and position.
json to_json(const placement_entry& e) {
    json j = {{"type", e.type}, {"xx", e.xx}, {"yy", e.yy}};
    if (e.type == "boss") return j;
    j["lvl"] = e.lvl;
    const auto& p = e.params;
    if (e.type == "wall") {
        j["params"] = {{"health_point", p.health_point}};
    } else if (e.type == "tower") {
        // Made an array explicitly: a plain json value is null, so a tower without slots would
        // otherwise be written with null, which read_slots reports as a fault.
        json slots = json::array();
        for (const auto& s : p.slots) slots.push_back({s[0], s[1]});
        j["params"] = {{"health_point", p.health_point},
                       {"vision_add", p.vision_add},
                       {"slots", slots},
                       {"is_solid", p.is_solid}};
        json childs = json::array();
        // An empty child is written as kNone, which read_entry takes back as an empty child
        // without a log line, so the children keep their positions.
        for (const auto& c : e.childs) childs.push_back(c ? to_json(*c) : json(kNone));
        j["childs"] = childs;
    } else {
        j["params"] = {{"health_point", p.health_point},
                       {"move_speed", p.move_speed},
                       {"attack_cd", p.attack_cd},
                       {"damage", p.damage}};
    }
    return j;
}

// The dropped count is not written, and entries refused on reading are gone from the output.
json to_json(const level_record& r) {
    json units = json::array();
    for (const auto& e : r.units) units.push_back(to_json(e));
    return {{"units", units},
            {"time", r.time},
            {"rewards",
             {{"win_gold", r.rewards.win_gold},
              {"win_crystals", r.rewards.win_crystals},
              {"lose_gold", r.rewards.lose_gold},
              {"win_item", r.rewards.win_item}}},
            {"backgrounds", r.backgrounds}};
}

json to_json(const std::vector<level_record>& levels) {
    json out = json::array();
    for (const auto& r : levels) out.push_back(to_json(r));
    return out;
}

}  // namespace framework
