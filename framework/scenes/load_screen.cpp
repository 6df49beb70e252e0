/*
 * Shows a background and a logo while a frame counter runs down, then asks once for the next
 * scene. create loads both pictures and sets the counter, step counts it down, and draw leaves it
 * alone.
 */
#include "framework/scenes/load_screen.h"

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "framework/scenes/scene_state.h"
#include "framework/scenes/scenes.h"
#include "framework/state.h"

namespace framework {

namespace {

constexpr double kLoadingSeconds = 2;
constexpr double kLogoScale = 0.35;
constexpr double kLogoMargin = 20;

Sprite load(engine::World& world, const char* path, const char* name) {
    FrameworkState* s = scene_state(world);
    return s ? s->sprites.loadSprite(path, name) : Sprite{};
}

}  // namespace

void load_screen::create() {
    bg_ = load(world(), "load_scr/bg.png", "load_scr_bg");
    logo_ = load(world(), "load_scr/logo.png", "load_scr_logo");
    counter = engine::frames(kLoadingSeconds);
}

// A first start sees the intro comic, where the game holds it, before its first world map.
void load_screen::step() {
    // A counter of 1 drops to 0 and goes on to the change; later steps find 0 and return, so the
    // change is asked for once.
    if (counter <= 0 || --counter != 0) return;
    const FrameworkState* s = scene_state(world());
    // get_setting has already added this run, so a saved 0 reads 1 here.
    const bool intro = s && s->run_count == 1 && world().find_scene(room::intro);
    room_goto_ext(world(), intro ? room::intro : room::menu, kTransitionFade, 1);
}

void load_screen::draw() {
    engine::Renderer* r = renderer_of(world());
    const FrameworkState* s = scene_state(world());
    if (!r || !s) return;
    if (r->image_exists(bg_.image)) r->draw_image(bg_.image, 0, x, y);
    if (r->image_exists(logo_.image)) {
        // Adding the scaled origin puts the logo's corner at the margin: an origin x of 100 gives
        // 20 + 35 = 55.
        const engine::PointD o = r->origin(logo_.image);
        r->draw_image(logo_.image, 0, s->view.view_x + kLogoMargin + o.x * kLogoScale,
                      s->view.view_y + kLogoMargin + o.y * kLogoScale, kLogoScale, kLogoScale);
    }
}

}  // namespace framework
