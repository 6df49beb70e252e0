/*
 * Shows the end-of-game overlay and answers whether a modal window is up. Opening it puts a
 * backdrop under the overlay and renders two texts into images that this instance owns. The logo
 * hangs at a fixed height while the texts follow the instance's own position. Message 0 ends both
 * instances, and clean_up gives the text images back.
 */
#include "progression/world_map/game_end_win.h"

#include "engine/core/world.h"
#include "engine/gfx/draw_self.h"
#include "engine/gfx/renderer.h"
#include "framework/scenes/scene_state.h"
#include "framework/state.h"
#include "framework/text/localisation.h"
#include "framework/touch/modal_backdrop.h"

namespace progression {

namespace {

constexpr const char* kLogo = "skeleton_logo";
constexpr double kLogoY = 165;
constexpr double kLineDy = 100;

}  // namespace

bool modal_window_open(const engine::World& world) {
    return world.count<framework::modal_backdrop>() > 0 || world.count<game_end_win>() > 0;
}

void game_end_win::create() {
    backdrop = framework::modal_backdrop::open(world(), *this, 0)->id();
    if (framework::FrameworkState* fw = framework::scene_state(world()))
        fw->sprites.loadSprite("stats_screen/skeleton_logo.png", kLogo);
    title = framework::render_text_fit(world(), 48, framework::localize(world(), "congrats"), 6, 800, 70);
    line = framework::render_text_fit(world(), 32, framework::localize(world(), "completed"), 6, 800, 50);
}

void game_end_win::draw() {
    engine::Renderer* r = framework::renderer_of(world());
    const framework::FrameworkState* fw = framework::scene_state(world());
    if (!r || !fw) return;
    engine::draw_centred(*r, fw->sprites.image(kLogo), x, kLogoY);
    engine::draw_centred(*r, title, x, y);
    engine::draw_centred(*r, line, x, y + kLineDy);
}

void game_end_win::user(int message) {
    if (message != 0) return;
    // The backdrop is an instance of its own; left behind, it would keep modal_window_open true
    // and the map would go on ignoring presses.
    world().destroy(backdrop);
    world().destroy(this);
}

void game_end_win::clean_up() {
    framework::free_text_image(world(), title);
    framework::free_text_image(world(), line);
    title = line = -1;
}

}  // namespace progression
