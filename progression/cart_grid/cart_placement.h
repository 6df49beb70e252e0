#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "progression/cart_grid/sel_unit.h"

namespace engine {
class World;
}

namespace progression {

inline constexpr std::string_view kPlacementFile = "main_game/saved_sel_units.json";

// One squad of the saved placement: its type and the cell of its footprint's top-left corner, or
// [-1, -1] for a squad that was being dragged.
struct cart_placement {
    std::string type;
    Cell cell = kNoCell;
    bool operator==(const cart_placement&) const = default;
};

nlohmann::json encode_placement(const std::vector<cart_placement>& squads);
// Nothing unless the text is a JSON array; an element that is not {type: string, cell: [c, r]} with
// whole numbers is dropped with a logged line.
std::optional<std::vector<cart_placement>> parse_placement(std::string_view text);

// Every squad on the screen, in the order the screen keeps them, written whole to the save area.
bool save_sel_units(engine::World& world);

// The badge a squad of a type borrows from its reserve icon; -1 for none.
using BadgeOf = std::function<std::int64_t(const std::string& type)>;
// Rebuilds the squads from the saved placement: entries of types neither owned nor on trial are
// skipped, and a squad whose cell is unset, out of bounds, locked or taken goes back at once.
void load_sel_units(engine::World& world, const BadgeOf& badge_of);

}  // namespace progression
