/*
 * Registers the parents' area, 1024 by 575, whose callback creates the back button at the top left
 * and two centred buttons, x 512, 100 apart in height.
 */
#include "framework/dialogs/parental_scene.h"

#include "engine/core/world.h"
#include "framework/dialogs/menu_buttons.h"
#include "framework/scenes/scenes.h"

namespace framework {

void register_parental_scene(engine::World& world) {
    world.add_scene({"parental", room::parental, 1024, 575, [](engine::World& w) {
                         w.create<btnBackParental>(70, 70, -1);
                         w.create<rate_it>(512, 250, -1);
                         w.create<btnOther>(512, 350, -1);
                     }});
}

}  // namespace framework
