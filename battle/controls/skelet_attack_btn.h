#pragma once

#include "battle/controls/battle_control.h"

namespace battle {

// The attack button: a press strikes, and held it tries again every 10 steps and keeps the
// commander's combo window open.
class skelet_attack_btn final : public battle_control {
  public:
    static constexpr int kRepeat = 9;        // steps between attempts, minus one
    static constexpr int kComboWindow = 10;  // steps

    explicit skelet_attack_btn(BattleState& state) : battle_control(state, 120, 120) {}

    // Attempts come before any instance's step, so a held button never lets the window close in
    // front of the commander's combo decision, whatever the creation order.
    void begin_step() override;
    void end_step() override;
    void draw_end() override;
    void press() override;
    void global_release() override;

    void release_control();

    int pressed = 0;
    int pres_cntr = 0;
    int combo_counter = 0;
    double scale = 1;

  private:
    void strike();
};

// The button's look for what the right hand holds: 3 the mace, 2 a staff, else 1.
int attack_btn_kind(int right_hand);

}  // namespace battle
