#include "progression/currency/btnBack.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/gfx/draw_self.h"
#include "engine/gfx/renderer.h"
#include "framework/scenes/scene_state.h"
#include "framework/scenes/scenes.h"
#include "framework/state.h"

namespace progression {

namespace room = framework::room;

btnBack* btnBack::open(engine::World& world, int depth) {
    const framework::FrameworkState* fw = framework::scene_state(world);
    const double vx = fw ? fw->view.view_x : 0;
    const double vy = fw ? fw->view.view_y : 0;
    return world.create<btnBack>(vx + kBackInset, vy + kBackInset, depth);
}

void btnBack::create() {
    if (framework::FrameworkState* fw = framework::scene_state(world()))
        sprite_index = fw->sprites.loadSprite("UI/btn_back.png", "btnBack").image;
}

int back_target(int scene, int room_pre) {
    switch (scene) {
        case room::sk_stats_upgr:
            return room::skeleton_equip;
        case room::crystal_shop:
            // the shop was opened from somewhere else; without a record of where, the map is home
            if (room_pre == engine::none || room_pre == room::crystal_shop) {
                engine::log_error("shop: no previous scene to go back to; going to the world map");
                return room::menu;
            }
            return room_pre;
        default:
            return room::menu;
    }
}

void btnBack::user(int message) {
    if (message != framework::kClickMessage) return;
    const framework::FrameworkState* fw = framework::scene_state(world());
    const int target = back_target(world().scene_number(), fw ? fw->room_pre : engine::none);
    if (before_leave) before_leave();
    framework::room_goto_ext(world(), target, framework::kTransitionFade, 1);
}

// Army selection and the squad upgrades draw their currency bar in the draw-end pass: the button
// goes over it a second time.
void btnBack::draw_end() {
    const int scene = world().scene_number();
    if (scene != room::unit_sel && scene != room::squad_upgrade) return;
    btn::draw();
}

}  // namespace progression
