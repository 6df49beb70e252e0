#pragma once

#include <array>
#include <string>

#include "engine/core/instance.h"

namespace battle {

struct BattleState;

// A spell animation played on a unit: it follows its target, and goes when the animation ends or
// the target is gone.
class effect final : public engine::Instance {
  public:
    void end_step() override;
    void animation_end(int track) override;
    void draw() override;

    engine::InstanceId target_obj = engine::none;
    std::array<double, 2> add_cords{0, 0};
    int targ_depth = 0;  // 1: keeps the target's depth + add_depth
    int add_depth = 0;

    // To the target's place (and depth); removes the effect when the target is gone.
    bool follow();
};

// Where and how an effect sits on its target.
struct EffectPlacement {
    int depth = -1;
    int targ_depth = 0;
    int add_depth = 0;
};

// The effect file's first animation on the target; nothing when the file gives no animation.
effect* create_effect(engine::World& world, const BattleState& state, const std::string& path,
                      const std::string& cache_name, const engine::Instance& target, EffectPlacement at);

}  // namespace battle
