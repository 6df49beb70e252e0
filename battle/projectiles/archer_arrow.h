#pragma once

#include "battle/projectiles/shot.h"
#include "engine/core/instance.h"

namespace battle {

struct BattleState;

// Sent by the shooter once the arrow's fields are set.
inline constexpr int kArrowLaunchMessage = 0;

// The arrow of archers and the scarecrow's spittle: a quadratic Bezier from the shooter over a
// control point above the target, hitting the first opposing unit it meets.
class archer_arrow final : public engine::Instance {
  public:
    enum class Look : unsigned char { arrow, spittle };

    archer_arrow(BattleState& state, Shot shot, Look look = Look::arrow);

    void create() override;
    // The launch message: toward the target.
    void user(int message) override;
    void step() override;
    void draw() override;

    Shot shot;
    Look look;
    double rand_x = 0;
    double rand_y = 0;
    double move_speed = 50;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0;
    double t = 0;
    double inc = 0;
    int inited = 0;
    int destroyed = 0;

    // The curve's point at parameter u.
    engine::PointD point_at(double u) const;

  private:
    void turn_toward(double px, double py);
    bool hit_something();

    BattleState* state_;
};

}  // namespace battle
