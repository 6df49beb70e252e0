/*
 * Fits the view to the renderer's window and applies the result to camera, port and overlay.
 */
#include "framework/view/setup_view.h"

#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "framework/scenes/scene_state.h"
#include "framework/state.h"

namespace framework {

void setup_view(engine::World& world) {
    FrameworkState* s = scene_state(world);
    engine::Renderer* r = renderer_of(world);
    if (!s || !r) return;
    ViewGlobals& v = s->view;
    // Fills the shared view state in place; on false, that state and the renderer both keep their
    // previous values.
    if (!compute_view(r->window_width(), r->window_height(), v)) return;
    r->set_camera(v.view_x, v.view_y, v.game_width, v.game_height);
    r->set_port(v.display_w, v.display_h);
    r->set_overlay_size(v.game_width, v.game_height);
}

void init_display(engine::World& world) {
    setup_view(world);
}

}  // namespace framework
