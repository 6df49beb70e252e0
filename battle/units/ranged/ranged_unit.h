#pragma once

#include "battle/projectiles/shot.h"
#include "battle/units/unit.h"

namespace battle {

// Units that fight from where they stand: they hold the target itself (no attack slot), stop as
// soon as they have one, and shoot at any distance up to 1.2 times their sight. Kinds differ in
// their probe, sight test, swing and hit.
class ranged_unit : public unit {
  public:
    using unit::unit;

    // kDeathMessage: death, once; other messages go to the unit.
    void user(int message) override;
    void move_find_target() override;
    void attack() override;

    // The carrying tower's vision_add while it stands under the unit, else 1.
    double vision_factor() const;

  protected:
    // Where the wall and tower probe looks ahead, and whether it tests the precise shape.
    virtual double probe_reach() const { return 200; }
    virtual bool precise_probe() const { return true; }
    virtual bool needs_sight() const { return false; }
    // Called when a target has been chosen.
    virtual void on_acquire(BattleTarget& /*t*/) {}

    // True (and back to searching) when the target is none, gone or destroyed.
    bool drop_lost_target();
    bool beyond_reach(const BattleTarget& t) const;
    void give_up_target();
    void face(const BattleTarget& t);
    bool attack_playing() const;
    // The cooldown of a swing: true when one may start now (the cooldown then restarts); while it
    // runs the unit idles unless it swings or reels.
    bool ready_to_swing();
    // The target a hit goes to; none (and back to searching) when it is gone or destroyed.
    BattleTarget* shot_target();
    Shot make_shot(const BattleTarget& t) const;

  private:
    void take_target(BattleTarget& t);
    construction* probe_ahead() const;
};

}  // namespace battle
