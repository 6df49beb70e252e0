#pragma once

#include "battle/projectiles/shot.h"
#include "engine/core/instance.h"

namespace battle {

struct BattleState;

// The mage's homing ball: it steers at a point 100 px above its target's feet and bursts on it,
// or bursts harmlessly once its life runs out.
class mage_ball final : public engine::Instance {
  public:
    mage_ball(BattleState& state, Shot shot);

    void create() override;
    void step() override;
    void animation_end(int track) override;
    void draw() override;

    Shot shot;
    double move_speed = 15;
    int life_time = 90;
    bool blowing = false;

  private:
    void blow();

    BattleState* state_;
};

}  // namespace battle
