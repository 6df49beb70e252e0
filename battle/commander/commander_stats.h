#pragma once

#include <string>
#include <vector>

#include "battle/equipment/equipment.h"
#include "framework/data/game_data.h"

namespace engine {
class SavedMap;
}

namespace battle {

// The commander's numbers as the battle and the stats screen compute them. Trained points enter
// as square roots, so 4 points double a stat; magic is built on the melee base.
struct commander_stats {
    double health = 0;  // max_hp, unrounded
    double damage = 0;  // one swing before the random, facing and crit factors
    double magic = 0;   // one bolt hit before the random factor
    std::string attack_type = "melee";
};

commander_stats get_commander_stats(const engine::SavedMap& user_params, const engine::SavedMap& sk_stats,
                                    const equip_params& eq);
// With the multipliers of what user_params says is worn.
commander_stats get_commander_stats(const engine::SavedMap& user_params, const engine::SavedMap& sk_stats,
                                    const std::vector<framework::item_record>& item_pool);

}  // namespace battle
