#pragma once

#include <optional>
#include <vector>

#include "battle/target/battle_target.h"

namespace battle {

// Walls and towers as units, search and the commander see them: health, six slots, the outline
// that stops allies and blocks sight, and a tower's garrison.
class construction : public BattleTarget {
  public:
    explicit construction(BattleState& state);

    void step() override;
    void take_damage(double amount, bool crit = false) override;
    // The outline; none before the first frame.
    std::optional<Box> hit_box() const override { return bounds; }
    // kDeathMessage: destroyed, once.
    void user(int message) override;
    void animation_end(int track) override;
    void draw() override;

    // Hides sight and stops allies: a standing wall, or a standing solid tower. Inline: every
    // sight test checks each construction's standing.
    bool blocks() const { return !destroyed && (!is_tower || is_solid == 1); }

    std::optional<Box> bounds;
    int lvl = 0;
    int is_solid = 0;
    double vision_add = 1;
    std::vector<engine::InstanceId> childs;
    double death_xp = 0;
    int red_cntr = 0;
    int damage_move_cnt = 3;
    bool is_tower = false;

  protected:
    virtual void on_destroyed();
};

// The boss palisade is a kind of wall.
class wall : public construction {
  public:
    explicit wall(BattleState& state);
};

class tower final : public construction {
  public:
    explicit tower(BattleState& state);

  protected:
    void on_destroyed() override;
};

}  // namespace battle
