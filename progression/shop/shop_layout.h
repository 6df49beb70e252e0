#pragma once

#include <string>
#include <vector>

#include "engine/files/saved_map.h"
#include "framework/data/game_data.h"

namespace progression {

inline constexpr double kPlateTopAbove = 206;
inline constexpr double kItemTopRow = 83;      // above mid-height
inline constexpr double kItemBottomRow = 105;  // below mid-height

// Where the body-parts section puts its plates and item buttons, in scene coordinates.
struct ShopLayout {
    struct Group {
        std::string slot;
        double plate_x = 0;
        double plate_w = 0;
    };
    struct Item {
        int id = 0;
        double x = 0;
        double y = 0;
    };
    std::vector<Group> groups;
    std::vector<Item> items;
    double end = 0;  // where the strip ends: 10 px after the last plate
    bool empty() const { return items.empty(); }
};

bool inventory_holds(const engine::SavedList& inventory, int id);

// The items of the pool the inventory does not hold, grouped by slot in slot order, ascending ids,
// two to a 150 px column; `left` is the section's left edge.
ShopLayout layout_shop_items(const std::vector<framework::item_record>& pool, const engine::SavedList& inventory,
                             double left, double mid_y);

}  // namespace progression
