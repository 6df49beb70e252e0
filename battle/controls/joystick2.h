#pragma once

#include <cstdint>

#include "battle/controls/battle_control.h"

namespace battle {

// The horizontal joystick that walks the commander; the arrow keys do the same.
class joystick2 final : public battle_control {
  public:
    static constexpr double kRadius = 70;
    static constexpr double kDeadZone = 5;

    explicit joystick2(BattleState& state) : battle_control(state, 2 * kRadius, 2 * kRadius) {}

    void create() override;
    void step() override;
    void end_step() override;
    void draw_end() override;
    void press() override;
    void global_release() override;

    // Lets go and sends the centre home (the pause, the end of the live time).
    void release_control();

    int pressed = 0;
    double radius = kRadius;
    double stick_posx = 0;
    std::int64_t base_image = -1;
    std::int64_t knob_image = -1;

  private:
    // Puts the centre at its screen place for the camera of the moment; the knob moves with it.
    void place();
    // The centre's x for a camera at view_x: the creation x, or where the press put it. Kept
    // apart from x because x follows the camera.
    double centre_x0_ = 0;
};

// The command for a finger this far from the centre: 0 in the dead zone, else the walk (0.5),
// slow-run (0.8) or run (1) speed with the offset's sign.
double joystick_command(double offset);

}  // namespace battle
