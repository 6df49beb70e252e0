#pragma once

#include <string_view>

#include "battle/units/ranged/ranged_unit.h"
#include "battle/units/unit.h"

namespace battle {

// Heals a quarter of its health per heal cycle while it searches; shrinks as it loses health.
class mud final : public unit {
  public:
    using unit::unit;
    void step() override;
    void move_find_target() override;

  private:
    // Idle and run blend over 0.4 s wherever the mud is.
    void blend_move_anim(std::string_view name);
};

// Strikes everything in a circle ahead of it and leaves a walking demon when it dies.
class rider final : public unit {
  public:
    using unit::unit;
    void make_attack() override;
    void animation_end(int track) override;
};

// Keeps its distance and throws demons at enemies at least 160 px ahead.
class catapult final : public ranged_unit {
  public:
    using ranged_unit::ranged_unit;
    void create() override;
    void go_from_cart() override;
    void move_find_target() override;
    void attack() override;
    void make_attack() override;
};

}  // namespace battle
