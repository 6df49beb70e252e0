#pragma once

#include "battle/units/ranged/ranged_unit.h"

namespace battle {

// Spread in whole px of an archer's aim on each axis: an ally's shrinks with its kind's level
// (40 at 0, none at 10), an enemy's with the index of the level being played (40 on the first,
// none from the 50th on).
int arrow_spread(bool is_ally, int kind_level, int cur_lvl);

class archer final : public ranged_unit {
  public:
    using ranged_unit::ranged_unit;
    void make_attack() override;
};

// Spits from its mouth, walks on until a wall is right in front of it.
class scarecrow final : public ranged_unit {
  public:
    using ranged_unit::ranged_unit;
    void make_attack() override;

  protected:
    double probe_reach() const override { return 100; }
    bool precise_probe() const override { return false; }
};

// Shoots homing balls; on the ground walls and solid towers hide targets from it.
class mage final : public ranged_unit {
  public:
    using ranged_unit::ranged_unit;
    void make_attack() override;

  protected:
    bool needs_sight() const override { return !has_parent(); }
};

// Hits at range without a projectile, aiming its "target" bone at the point above its target.
class sucubus final : public ranged_unit {
  public:
    using ranged_unit::ranged_unit;
    void attack() override;
    void make_attack() override;

    double targ_x = 0;
    double targ_y = 0;

  protected:
    void on_acquire(BattleTarget& t) override;

  private:
    void aim_at(const BattleTarget& t);
    void place_aim_bone();
};

}  // namespace battle
