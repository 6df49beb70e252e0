/*
 * Holds the fixed tables of footprints and prices and derives from a bought size what the cart
 * shows, sells and locks. The functions keep no state, so the same size gives the same layout each
 * time.
 */
#include "progression/cart_grid/grid_rules.h"

#include <algorithm>
#include <array>

namespace progression {

namespace {

struct Footprint {
    std::string_view type;
    GridSize size;
};

constexpr std::array<Footprint, 10> kFootprints = {{
    {"swordsman", {2, 2}},
    {"archer", {2, 3}},
    {"spearman", {2, 3}},
    {"mage", {2, 3}},
    {"sucubus", {2, 3}},
    {"scarecrow", {1, 3}},
    {"bolshevik", {2, 5}},
    {"mud", {4, 3}},
    {"catapult", {5, 3}},
    {"rider", {4, 4}},
}};

// Indexed by the number of enlargements already bought: going from 3 by 3 to 6 by 6 takes three
// columns and three rows, hence six prices.
constexpr std::array<double, 6> kGridCost = {100, 170, 440, 1035, 2927, 8200};

}  // namespace

std::optional<GridSize> get_unit_grid_size(std::string_view type) {
    for (const Footprint& f : kFootprints)
        if (f.type == type) return f.size;
    return std::nullopt;
}

std::optional<double> get_grid_cost(int n) {
    if (n < 0 || n >= static_cast<int>(kGridCost.size())) return std::nullopt;
    return kGridCost[static_cast<std::size_t>(n)];
}

CartLayout cart_layout(GridSize bought) {
    CartLayout l;
    l.bought = {std::clamp(bought.width, kStartGridSide, kMaxGridSide),
                std::clamp(bought.height, kStartGridSide, kMaxGridSide)};
    // At equal sides both a column and a row are for sale; otherwise only the shorter side can
    // grow.
    l.column_for_sale = l.bought.width < kMaxGridSide && l.bought.width <= l.bought.height;
    l.row_for_sale = l.bought.height < kMaxGridSide && l.bought.height <= l.bought.width;
    // square whatever was bought; only a damaged save can make the two sides differ by more than 1
    const int side =
        std::max(l.bought.width + (l.column_for_sale ? 1 : 0), l.bought.height + (l.row_for_sale ? 1 : 0));
    l.shown = {side, side};
    l.scale = static_cast<double>(sel_grid_base_w) / l.shown.width;
    // A 3 by 3 cart shows 4 by 4 at scale 1 for 100. At 4 by 3 only a row is for sale, for 170. At
    // 4 by 4 it shows 5 by 5 at scale 0.8 for 440.
    if (!l.full()) l.price = get_grid_cost(l.bought.width + l.bought.height - 2 * kStartGridSide);
    return l;
}

bool cell_locked(const CartLayout& layout, int column, int row) {
    if (layout.full()) return false;
    return column >= layout.bought.width || row >= layout.bought.height;
}

}  // namespace progression
