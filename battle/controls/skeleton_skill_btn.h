#pragma once

#include <string>

#include "battle/controls/battle_control.h"

namespace battle {

// A spell button: casts its spell when the commander is free and its cooldown has run out. The
// cooldown runs from the battle's start.
class skeleton_skill_btn final : public battle_control {
  public:
    explicit skeleton_skill_btn(BattleState& state) : battle_control(state, 100, 100) {}

    void step() override;
    void end_step() override;
    void draw_end() override;
    void press() override;

    // The spell's name and a full cooldown; another number changes nothing.
    void get_skill_params(int number);
    // Scene y of the border below which the icon is drawn grey: the share of the icon still cooling.
    double grey_border_y(double icon_bottom, double icon_height) const;

    int skill_idx = -1;
    std::string spell_name;
    int action_cd = 0;  // frames
    int cur_cd = 0;
    double scale = 1;
};

}  // namespace battle
