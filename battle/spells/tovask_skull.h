#pragma once

#include <vector>

#include "engine/core/instance.h"

namespace battle {

struct BattleState;

inline constexpr const char* kSkullRig = "main_game/skeleton/skills/tovask_effect.json";
inline constexpr const char* kSkullRigName = "tovask_effect";
inline constexpr double kSkullBurstRadius = 300;
// Sent by the spell once the skull's damage and direction are set.
inline constexpr int kSkullLaunchMessage = 0;

// The skull spell's projectile: hurts what it passes, bursts at the first wall or solid tower
// ahead or after six steps, and knocks back what the burst meets.
class tovask_skull final : public engine::Instance {
  public:
    explicit tovask_skull(BattleState& state) : state_(&state) {}

    void create() override;
    void step() override;
    // kSkullLaunchMessage: launch.
    void user(int message) override;
    void animation_end(int track) override;
    void draw() override;

    double damage = 0;
    double move_speed = 80;
    double move_dir = 1;
    double mirror_x = 1;
    int life_time = 6;
    int destroyed = 0;
    std::vector<engine::InstanceId> damaged_units;

  private:
    bool already_hit(engine::InstanceId id) const;
    double fly_hits();
    bool obstacle_ahead() const;
    double burst();

    BattleState* state_;
};

}  // namespace battle
