#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/touch/touchable.h"

namespace progression {

inline constexpr int kRollDepth = -12000;
inline constexpr int kRollInitMessage = 1;
inline constexpr int kRollWearMessage = 2;

// One equipment slot's vertical roll of owned items: the entry in the selection frame is worn.
class eq_item_roll final : public framework::touchable {
  public:
    void create() override { mt_global = 1; }
    // kRollInitMessage: none at the head of the list and the worn entry selected;
    // kRollWearMessage: wear the selection.
    void user(int message) override;
    void step() override;
    void draw() override;
    void room_end() override { list.clear(); }
    void global_press() override;
    void global_release() override;

    std::string type;
    std::vector<int> list;
    int sel_idx = 0;
    double add_y = 0;
    bool pressed = false;
    double pres_y = 0;
    double start_pres_x = 0;
    double start_pres_y = 0;
    std::string spr_default;  // cache name of the slot's empty picture

    int selected() const;

  private:
    // Moves the selection; wears and sounds only when it moved.
    void select(int index, bool click);
    void draw_cell(int index, double cy) const;
    int drag_touch_ = framework::kNoTouch;
};

}  // namespace progression
