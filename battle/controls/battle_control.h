#pragma once

#include <optional>
#include <string_view>

#include "framework/touch/touchable.h"

namespace engine {
class Input;
}

namespace battle {

struct BattleState;
class skeleton;

inline constexpr int kControlDepth = -15000;

// What the battle controls have in common: the battle they command, a fixed place on the screen
// while the camera scrolls, the keys they answer to, and the size they take touches in when their
// image is missing.
class battle_control : public framework::touchable {
  public:
    battle_control(BattleState& state, double box_w, double box_h)
        : box_w_(box_w), box_h_(box_h), state_(&state) {}

    // Remembers the creation place as the screen place.
    void create() override;
    std::optional<framework::Box> touch_box() const override;

    BattleState& state() const { return *state_; }
    // Live once the cart has arrived and until the boss pan.
    bool controls_live() const;
    battle::skeleton* commander() const;
    // The commander can start a strike or a spell.
    bool commander_free() const;

    // The x where the camera puts the creation x: camera x + (creation x - view_x).
    double screen_fixed_x(double creation_x) const;

    double xstart = 0;  // creation place
    double ystart = 0;
    // The keys; none in a game without a window. Developer keys answer only on the desktop.
    const engine::Input* input = nullptr;
    bool desktop_keys = false;

  protected:
    bool key_held(std::string_view name) const;
    bool key_pressed(std::string_view name) const;
    bool dev_key_pressed(std::string_view name) const { return desktop_keys && key_pressed(name); }

  private:
    double box_w_;
    double box_h_;
    BattleState* state_;
};

}  // namespace battle
