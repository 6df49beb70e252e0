#pragma once

#include "battle/sound/battle_sounds.h"
#include "battle/units/unit.h"
#include "engine/core/instance.h"

namespace battle {

struct BattleState;

// Boss shots hit only the player's side: ally units and the commander. None has a random factor
// or a crit, and none credits damage to anyone. Each ends by itself, also after the level end.
class boss_shot : public engine::Instance {
  public:
    explicit boss_shot(BattleState& state) : state_(&state) {}
    BattleState& state() const { return *state_; }
    std::string anim_name() const;
    double damage = 0;

  protected:
    // Every living ally unit, and the commander, whose box meets the circle.
    void burst_damage(double radius) const;
    void play_in_zone(const std::string& name);
    // Starts the flight sound unless it still plays.
    void keep_flight_sound(const std::string& name);
    void stop_flight_sound();
    void give_rig(const char* path, const char* cache, const char* anim, bool loop);
    void draw_rig();

  private:
    BattleState* state_;
    SoundId flight_sound_ = kNoSound;
};

// One arrow of the sergant's rain: it falls left and down, hits the first unit or the commander it
// comes near, else lands and fades.
class sergant_arrow final : public boss_shot {
  public:
    using boss_shot::boss_shot;
    void create() override;
    void step() override;
    void draw() override { draw_rig(); }

    double v = 10;
    double fly_dist = 0;
    double start_y = 0;
    bool landed = false;
};

// The leiutenant's arrow along the ground: it bursts at the first unit or the commander it reaches,
// or after 50 steps.
class leiutenant_arrow final : public boss_shot {
  public:
    using boss_shot::boss_shot;
    void create() override;
    void step() override;
    void animation_end(int track) override;
    void draw() override { draw_rig(); }

    int life_time = 50;
    bool burst = false;
};

// The nobleman's bomb on a curve to where its target stood at the throw.
class nobleman_bomb final : public boss_shot {
  public:
    using boss_shot::boss_shot;
    void create() override;
    void step() override;
    void animation_end(int track) override;
    void draw() override { draw_rig(); }
    // Fixes the curve toward the target; removes the bomb when there is nothing to fly to.
    void launch();

    engine::InstanceId target = engine::none;
    engine::PointD p0;
    engine::PointD p1;
    engine::PointD p2;
    double t = 0;
    double t_step = 0;
    bool burst = false;
};

// The radius of the leiutenant arrow's and the bomb's burst.
inline constexpr double kBurstRadius = 120;

}  // namespace battle
