#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "framework/touch/touchable.h"
#include "progression/cart_grid/grid_rules.h"

namespace progression {

// The side titles of army selection ("Cart", "Reserve camp") stand along their dividers: a title
// may use this much of a divider's length before it takes a second line.
inline constexpr int kSideLabelLength = 300;

inline constexpr int kCellFree = 0;
inline constexpr int kCellTaken = 1;
inline constexpr int kCellLocked = -1;

inline constexpr int kBuyColumnMessage = 2;
inline constexpr int kBuyRowMessage = 3;
inline constexpr int kCartEaseFrames = 10;
inline constexpr double kCartSquare = sel_grid_size * sel_grid_base_w;
inline constexpr double kCartOffsetX = 23;

// Frames of the cart cell image.
inline constexpr int kCellFrameFree = 0;
inline constexpr int kCellFrameLocked = 1;
inline constexpr int kCellFrameBlocked = 2;
inline constexpr int kCellFrameOpen = 3;

// The battle cart on the army selection screen: a grid of cells bought 3 x 3 and enlarged for money
// a column or a row at a time up to 6 x 6, always drawn 376 px wide. Takes every press as global.
class sel_grid final : public framework::touchable {
  public:
    void create() override;
    void destroy() override { free_images(); }
    void clean_up() override { free_images(); }
    void step() override;
    void draw() override;
    void user(int message) override;
    void global_press() override;
    std::optional<framework::Box> touch_box() const override { return std::nullopt; }

    int av_grid_w = kStartGridSide;
    int av_grid_h = kStartGridSide;
    int cur_grid_w = kStartGridSide + 1;
    int cur_grid_h = kStartGridSide + 1;
    double scale = 1;
    double cur_scale = 1;
    double inc = 0;
    // [column][row] over the shown grid.
    std::vector<std::vector<int>> grid;
    std::optional<double> price;
    std::int64_t price_img = -1;
    std::int64_t label_img = -1;

    // Runs when an enlargement is refused for money (the screen blinks its money counter).
    std::function<void()> on_short_of_money;
    // The frame in which a second finger sent the dragged squad back: that press starts no new drag.
    std::int64_t drag_cancel_frame = -1;

    // The square's top-left corner.
    double left() const { return x + kCartOffsetX - kCartSquare / 2; }
    double top() const { return y - kCartSquare / 2; }
    double cell_size() const { return sel_grid_size * cur_scale; }
    bool easing() const { return cur_scale != scale; }
    CartLayout layout() const { return cart_layout({av_grid_w, av_grid_h}); }
    // kCellLocked outside the shown grid.
    int cell_at(int column, int row) const;
    void set_cell(int column, int row, int state);
    // The locked corner a square bought size leaves undrawn.
    bool hidden_corner(int column, int row) const;
    // Draws a cell image frame with its top-left at (px, py), size cells wide.
    void draw_cell(int frame, double px, double py, double size) const;

  private:
    void buy(bool column);
    void apply_layout();
    void rebuild_grid();
    void render_price();
    void free_images();
};

}  // namespace progression
