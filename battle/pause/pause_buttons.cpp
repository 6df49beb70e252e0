/*
 * Shows the choices of the pause screen, a plate with a centred label, and passes a click on to
 * the open pause_ctrl. Each choice supplies a text key and a mode; the shared click handler stores
 * that mode in the pause and then sends kGoBack, so the pause itself carries out the return.
 * Without a pause in the world a click does nothing.
 */
#include "battle/pause/pause_buttons.h"

#include "battle/pause/pause_ctrl.h"
#include "battle/state/text_styles.h"
#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "framework/scenes/scene_state.h"
#include "framework/state.h"
#include "framework/text/localisation.h"

namespace battle {
namespace {

pause_ctrl* the_pause(const engine::World& world) {
    return world.first<pause_ctrl>();
}

}  // namespace

void pause_choice::create() {
    engine::World& w = world();
    if (framework::FrameworkState* fw = framework::scene_state(w))
        sprite_index = fw->sprites.loadSprite("main_game/UI/pause/button.png", "spr_pause_btn_").image;
    label = framework::render_text_fit(w, 18, framework::localize(w, key()), kInkTextStyle, 120, 0);
    if (engine::Renderer* r = framework::renderer_of(w); r && r->image_exists(label)) r->center_origin(label);
}

void pause_choice::user(int message) {
    if (message != framework::kClickMessage) return;
    pause_ctrl* p = the_pause(world());
    if (!p) return;
    // Set before the message goes out: the pause reads its mode on kGoBack to choose between
    // leaving at once and waiting a frame, and again once back in the battle.
    p->mode = mode();
    before_leaving();
    world().send(p->id(), kGoBack);
}

// On the way to the world map the choices vanish with the rest of the pause screen.
void pause_choice::draw() {
    const pause_ctrl* p = the_pause(world());
    if (p && p->mode == pause_mode::retreat) return;
    btn::draw();
    engine::Renderer* r = framework::renderer_of(world());
    if (r && r->image_exists(label)) r->draw_image(label, 0, x, y, 1, 1, 0, engine::kBlack);
}

void pause_choice::clean_up() {
    framework::free_text_image(world(), label);
    label = -1;
}

int pPlay::mode() const {
    return pause_mode::resume;
}

int pRetry::mode() const {
    return pause_mode::restart;
}

void pRetry::before_leaving() {
    framework::FrameworkState* fw = framework::scene_state(world());
    if (!fw) return;
    fw->sm.stop_sound(fw->background_sound);
    // The handle is cleared with the stop, so it no longer names music that has ended.
    fw->background_sound = -1;
}

int pHome::mode() const {
    return pause_mode::retreat;
}

}  // namespace battle
