#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/touch/touchable.h"

namespace progression {

inline constexpr double kReserveCell = 117;
inline constexpr int kReserveColumns = 3;
inline constexpr int kReserveWindowRows = 3;
inline constexpr double kReserveWindow = kReserveCell * kReserveColumns;
inline constexpr int kReserveDepth = -1000;
inline constexpr int kReserveIconDepth = -10000;

// The reserve camp: one icon per unit type that may fight (owned types, then types on trial) in rows
// of three, seen through a window three rows high that a slider scrolls.
class sel_inv_ctrl final : public framework::touchable {
  public:
    void create() override;
    void destroy() override { free_images(); }
    void clean_up() override { free_images(); }
    void draw() override;

    double cell_w = kReserveCell;
    double cell_h = kReserveCell;
    int inv_w = kReserveColumns;
    int inv_h = 0;
    std::vector<std::string> entries;
    // Top-left of the list; it moves up as the list scrolls.
    double grid_x = 0;
    double grid_y = 0;
    std::int64_t label_img = -1;

    double window_left() const;
    double window_top() const;
    void clip_to_window() const;

  private:
    void free_images();
};

// A reserve icon; a press on it while its type has no squad and no squad is dragged starts a squad
// under the finger. Hidden while its squad exists.
class sel_unit_img final : public framework::touchable {
  public:
    void destroy() override { free_images(); }
    void clean_up() override { free_images(); }
    void end_step() override;
    void draw() override;
    void press() override;
    // The picture's box within the reserve window: icons scrolled out of it take no presses.
    std::optional<framework::Box> touch_box() const override;

    void setup(const std::string& type, int column, int row);
    bool squad_exists() const;

    std::string unit_type;
    int cell_x = 0;
    int cell_y = 0;
    std::int64_t spr_squad_cnt = -1;  // owned; lent to the squad

  private:
    void free_images();
};

// The reserve's scroll bar, only when the list has more rows than the window.
class sel_scroll final : public framework::touchable {
  public:
    void create() override;
    void step() override;
    void draw() override;
    void press() override;
    void global_release() override { pressed = 0; }
    std::optional<framework::Box> touch_box() const override;

    double point_y = 0;
    double slider_h = 0;
    double bar_h = 0;
    int pressed = 0;

    double bar_top() const;
    double bar_x() const;
    // 0 with the thumb at the top of its travel, 1 at the bottom.
    double fraction() const;
};

}  // namespace progression
