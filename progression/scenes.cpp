/*
 * Adds the "menu" scene, whose setup callback creates menu_ctrl at the origin, then calls the two
 * functions that add the unit selection and crystal shop scenes.
 */
#include "progression/scenes.h"

#include "engine/core/world.h"
#include "framework/scenes/scenes.h"
#include "progression/army_select/selector_ctrl.h"
#include "progression/shop/crystal_shop_ctrl.h"
#include "progression/world_map/menu_ctrl.h"

namespace progression {

void register_progression_scenes(engine::World& world) {
    world.add_scene(
        {"menu", framework::room::menu, 1024, 575, [](engine::World& w) { w.create<menu_ctrl>(0, 0, 0); }});
    register_unit_sel_scene(world);
    register_crystal_shop_scene(world);
}

}  // namespace progression
