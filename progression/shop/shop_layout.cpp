/*
 * Works out where the shop's items and their group plates stand, without creating or drawing
 * anything. A cursor moves right from the left edge, slot by slot, filling columns of two from top
 * to bottom, and ends as the strip's end.
 */
#include "progression/shop/shop_layout.h"

#include <algorithm>

namespace progression {

namespace {

constexpr double kFirstGap = 30;
constexpr double kPlatePad = 10;
constexpr double kHalfColumn = 75;

}  // namespace

bool inventory_holds(const engine::SavedList& inventory, int id) {
    // Entries that aren't numbers are skipped and never match.
    return std::any_of(inventory.begin(), inventory.end(),
                       [&](const engine::SavedValue& e) { return e.is_number() && e.number() == id; });
}

ShopLayout layout_shop_items(const std::vector<framework::item_record>& pool, const engine::SavedList& inventory,
                             double left, double mid_y) {
    ShopLayout out;
    double cursor = left + kFirstGap;
    for (const std::string& slot : framework::equip_slots()) {
        std::vector<int> ids;
        for (std::size_t id = 0; id < pool.size(); ++id)
            if (pool[id].type == slot && !inventory_holds(inventory, static_cast<int>(id)))
                ids.push_back(static_cast<int>(id));
        // A slot with nothing left to sell gets no plate and no gap.
        if (ids.empty()) continue;
        const double plate_x = cursor;
        cursor += kPlatePad;
        for (std::size_t i = 0; i < ids.size(); ++i) {
            if (i % 2 == 0) {
                cursor += kHalfColumn;
                out.items.push_back({ids[i], cursor, mid_y - kItemTopRow});
            } else {
                out.items.push_back({ids[i], cursor, mid_y + kItemBottomRow});
                cursor += kHalfColumn;
            }
        }
        // An odd last item has no partner to finish its column, so the second half is added here.
        // Three items from left 0 stand at x 115, 115 and 265; their plate starts at 30 and is 320
        // wide, and the strip ends at 360.
        if (ids.size() % 2 == 1) cursor += kHalfColumn;
        cursor += kPlatePad;
        out.groups.push_back({slot, plate_x, cursor - plate_x});
        // the next plate begins 10 px on; after the last one the gap ends the strip
        cursor += kPlatePad;
    }
    out.end = cursor;
    return out;
}

}  // namespace progression
