#pragma once

#include <optional>

#include "battle/controller/main_game_ctrl.h"
#include "engine/core/instance.h"

namespace battle {

// The last battle's result, kept across scene changes for the run's exit report.
class battle_outcome final : public engine::Instance {
  public:
    battle_result result;
};
void record_outcome(engine::World& world, const battle_result& result);
const battle_result* last_outcome(const engine::World& world);

// Developer start of a battle: once start-up has read the saved state and the game data, the
// level is made current and the battle opens with every kind the player owns.
class battle_launch final : public engine::Instance {
  public:
    void room_start() override;

    int level = 0;
    bool launched = false;
};
// Makes the launcher; the battle opens when start-up reaches its first scene after the start.
void launch_battle_after_startup(engine::World& world, int level);

}  // namespace battle
