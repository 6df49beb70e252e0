/*
 * Stores the squads' types and cells as a JSON array and rebuilds the squads from it. Saving
 * encodes each live sel_unit; loading reads the text, checks each entry by itself, filters out
 * types the player may not use, then creates the squads one at a time. Damage is contained in
 * steps: text that is not an array gives no squads, while a bad entry costs only itself.
 */
#include "progression/cart_grid/cart_placement.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/files/json_file.h"
#include "engine/files/text_file.h"
#include "framework/game.h"
#include "framework/saved/saved_keys.h"
#include "framework/scenes/scene_state.h"
#include "progression/cart_grid/grid_rules.h"

namespace progression {

namespace {

constexpr double kCellLimit = 1000;

// Accepts 2 and 2.0 but not 2.5, and lets negatives through because -1 marks an unset cell. The
// range test has to come before the cast, since converting a double that int cannot hold is
// undefined.
std::optional<int> whole(const nlohmann::json& v) {
    if (!v.is_number()) return std::nullopt;
    const double d = v.get<double>();
    if (!std::isfinite(d) || d != std::floor(d) || std::abs(d) > kCellLimit) return std::nullopt;
    return static_cast<int>(d);
}

std::optional<cart_placement> parse_entry(const nlohmann::json& e) {
    if (!e.is_object()) return std::nullopt;
    const auto type = e.find("type");
    const auto cell = e.find("cell");
    // Extra keys are ignored, but cell must hold exactly two elements.
    if (type == e.end() || !type->is_string() || cell == e.end() || !cell->is_array() || cell->size() != 2)
        return std::nullopt;
    const auto c = whole((*cell)[0]);
    const auto r = whole((*cell)[1]);
    if (!c || !r) return std::nullopt;
    return cart_placement{type->get<std::string>(), {*c, *r}};
}

bool listed(const engine::SavedList& list, const std::string& type) {
    return std::any_of(list.begin(), list.end(),
                       [&](const engine::SavedValue& v) { return v.is_string() && v.string() == type; });
}

}  // namespace

nlohmann::json encode_placement(const std::vector<cart_placement>& squads) {
    // Starts as an explicit array so that an empty list is written as [], which parse_placement
    // accepts; a default json value would be null.
    nlohmann::json out = nlohmann::json::array();
    for (const cart_placement& s : squads)
        out.push_back({{"type", s.type}, {"cell", {s.cell[0], s.cell[1]}}});
    return out;
}

std::optional<std::vector<cart_placement>> parse_placement(std::string_view text) {
    std::string error;
    const auto doc = engine::json::parse_text(text, &error);
    if (!doc || !doc->is_array()) {
        engine::log_error("saved placement is not a JSON array" + (error.empty() ? "" : ": " + error) +
                          "; the cart starts empty");
        return std::nullopt;
    }
    std::vector<cart_placement> out;
    for (std::size_t i = 0; i < doc->size(); ++i) {
        if (auto e = parse_entry((*doc)[i]))
            out.push_back(std::move(*e));
        else
            engine::log_error("saved placement: entry " + std::to_string(i) +
                              " is not {type, cell}; dropped");
    }
    return out;
}

// False means there is no game or the write failed. Having no squads still writes an empty array,
// which replaces the earlier placement.
bool save_sel_units(engine::World& world) {
    framework::Game* game = framework::game_if_any(world);
    if (!game) return false;
    std::vector<cart_placement> squads;
    for (const sel_unit* s : world.each<sel_unit>()) squads.push_back({s->unit_type, s->cell});
    const bool ok =
        engine::json::write_file(game->paths.save_path(kPlacementFile), encode_placement(squads), -1);
    if (!ok) engine::log_error("saved placement could not be written");
    return ok;
}

void load_sel_units(engine::World& world, const BadgeOf& badge_of) {
    framework::Game* game = framework::game_if_any(world);
    if (!game) return;
    const auto file = game->paths.find(kPlacementFile);
    if (!file) return;
    const auto text = engine::read_text_file(*file);
    if (!text) return;
    const auto entries = parse_placement(*text);
    if (!entries) return;
    const engine::SavedList avail = framework::keys::avail_units.get(game->fw);
    const engine::SavedList trial = framework::keys::trial_units.get(game->fw);
    std::set<std::string> placed;
    for (const cart_placement& e : *entries) {
        if (!listed(avail, e.type) && !listed(trial, e.type)) continue;
        if (!get_unit_grid_size(e.type)) continue;
        // Types enter the set only after passing both tests above, so the first usable entry of a
        // type wins and no type gets two squads.
        if (!placed.insert(e.type).second) {
            engine::log_error("saved placement lists " + e.type + " twice; the later entry is dropped");
            continue;
        }
        auto* squad = world.create<sel_unit>(0, 0, kSquadRestDepth);
        squad->setup(e.type, badge_of ? badge_of(e.type) : -1);
        // One -1 is enough to count as unset: [-1, 2] goes back just like [-1, -1].
        if (e.cell[0] == -1 || e.cell[1] == -1) {
            squad->user(kSendBackMessage);
            continue;
        }
        // Each squad is placed and snapped before the next is created, so entries take effect in
        // file order.
        squad->place_at(e.cell);
        squad->user(kSnapMessage);
    }
}

}  // namespace progression
