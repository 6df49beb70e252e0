#pragma once

#include <optional>

#include "battle/units/unit.h"
#include "framework/data/game_data.h"

namespace engine {
class World;
}

namespace battle {

struct BattleState;

struct LevelBuild {
    // Where the level's boss stands; none when the level has no boss or no boss kind fits it.
    std::optional<engine::PointD> boss;
    std::string boss_kind;
    engine::InstanceId boss_id = engine::none;
    int walls = 0;
    int towers = 0;
    int units = 0;    // garrisons included
    int skipped = 0;  // entries naming nothing the game knows
};

// The enemy side of the battle from the level's record, in the record's order: walls, towers with
// their garrisons, enemy soldiers and the boss's place. Entries naming nothing the game knows are
// logged and skipped.
LevelBuild load_level_game(engine::World& world, BattleState& state, const framework::level_record& level,
                           int cur_lvl);

}  // namespace battle
