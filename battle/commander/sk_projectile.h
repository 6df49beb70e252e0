#pragma once

#include <cstdint>
#include <string>

#include "battle/sound/battle_sounds.h"
#include "engine/core/instance.h"

namespace battle {

struct BattleState;
class BattleTarget;

enum class BoltState : std::uint8_t { search, homing, burst };

// The commander's staff bolt: flies ahead looking for a wall, an enemy or a bare solid tower,
// homes in on it and bursts, hurting everything in its radius that it can see.
class sk_projectile final : public engine::Instance {
  public:
    sk_projectile(BattleState& state, int item_idx, double damage, double facing);

    void create() override;
    void destroy() override;
    void step() override;
    void animation_end(int track) override;

    double damage = 0;
    double move_speed = 60;
    double vision_radius = 400;
    double attack_radius = 75;
    engine::InstanceId target = engine::none;
    BoltState bolt_state = BoltState::search;
    std::string type;
    int item_idx = -4;
    SoundId move_snd = kNoSound;
    double mirror_x = 1;

  private:
    void search();
    void homing();
    void burst();
    void blow_damage();
    void stop_flight_sound();

    BattleState* state_;
    bool burst_begun_ = false;
};

}  // namespace battle
