/*
 * Starts a chosen battle without the menus and keeps the last battle's result. The launcher waits
 * through scene starts until the game state exists, writes the level and the unit choice into it,
 * asks for the battle scene and removes itself. The result sits in one persistent, invisible
 * instance that record_outcome creates on first use and overwrites afterwards.
 */
#include "battle/controller/battle_launch.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "framework/game.h"
#include "framework/saved/saved_keys.h"
#include "framework/scenes/scene_state.h"
#include "framework/scenes/scenes.h"

namespace battle {

void record_outcome(engine::World& world, const battle_result& result) {
    battle_outcome* keep = world.first<battle_outcome>();
    if (!keep) {
        keep = world.create<battle_outcome>(0, 0, 0);
        keep->persistent = true;
        keep->visible = false;
    }
    keep->result = result;
}

const battle_result* last_outcome(const engine::World& world) {
    const battle_outcome* keep = world.first<battle_outcome>();
    return keep ? &keep->result : nullptr;
}

void battle_launch::room_start() {
    // Returning without setting launched means the next scene start tries again.
    if (launched || world().scene_name() == "start" || world().scene_name() == framework::kFreeResScene)
        return;
    framework::Game* game = framework::game_if_any(world());
    if (!game) return;
    launched = true;
    framework::FrameworkState& fw = game->fw;
    // The level is checked by the battle itself, which logs a bad one and goes to the world map.
    framework::keys::cur_lvl.set(fw, level);
    fw.selected_units.clear();
    // Selecting both lists lets main_game_ctrl::choose_ally_kinds pass each owned kind; it also
    // drops duplicates.
    for (const framework::ListKey& key : {framework::keys::avail_units, framework::keys::trial_units})
        for (const engine::SavedValue& v : key.get(fw))
            if (v.is_string()) fw.selected_units.push_back(v.string());
    // level counts from zero, so level 0 is logged as level 1.
    engine::log_info("developer battle: level " + std::to_string(level + 1));
    framework::room_goto_ext(world(), framework::room::main_game, framework::kTransitionCut, 1);
    world().destroy(id());
}

void launch_battle_after_startup(engine::World& world, int level) {
    auto* l = world.create<battle_launch>(0, 0, 0);
    l->persistent = true;
    l->visible = false;
    l->level = level;
}

}  // namespace battle
