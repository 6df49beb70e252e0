#pragma once

#include <optional>
#include <string_view>

namespace progression {

// The side of a cart cell at scale 1; the cart is always drawn this many cells wide.
inline constexpr double sel_grid_size = 94;
inline constexpr int sel_grid_base_w = 4;
inline constexpr int kMaxGridSide = 6;
inline constexpr int kStartGridSide = 3;

struct GridSize {
    int width = 0;
    int height = 0;
    bool operator==(const GridSize&) const = default;
};

// A squad's footprint in cells; a type the game does not know has none.
std::optional<GridSize> get_unit_grid_size(std::string_view type);

// Money price of the next enlargement after n bought ones; none past the last.
std::optional<double> get_grid_cost(int n);

// What the cart shows for a bought size: a column is for sale while the bought width is below 6 and
// not above the height (likewise a row), and each strip for sale is shown as one more locked line.
struct CartLayout {
    GridSize bought;
    GridSize shown;
    bool column_for_sale = false;
    bool row_for_sale = false;
    double scale = 1;  // drawn width stays sel_grid_base_w cells of scale 1
    std::optional<double> price;
    bool full() const { return bought.width >= kMaxGridSide && bought.height >= kMaxGridSide; }
};
// Each bought side is held to 3..6.
CartLayout cart_layout(GridSize bought);

// A cell outside the bought part is locked, except on a full cart.
bool cell_locked(const CartLayout& layout, int column, int row);

}  // namespace progression
