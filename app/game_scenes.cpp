/*
 * Registers the startup, progression and battle scenes on a world, and the editor's scene, between
 * the last two, only when the caller asks for it.
 */
#include "app/game_scenes.h"

#include "battle/controller/main_game_ctrl.h"
#include "devtools/editor/level_picker.h"
#include "framework/startup/startup.h"
#include "progression/scenes.h"

namespace app {

void register_game_scenes(engine::World& world, bool with_editor) {
    framework::register_startup_scenes(world);
    progression::register_progression_scenes(world);
    if (with_editor) devtools::register_editor_scene(world);
    battle::register_battle_scene(world);
}

}  // namespace app
