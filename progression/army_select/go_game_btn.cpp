/*
 * Runs the button that starts the battle with the units placed on the grid. Both press and the
 * click message go through fill_selected_units, which saves the placement and rebuilds the shared
 * selected_units list; when that list is empty, neither goes further. Drawing turns the button
 * grey while no sel_unit is resting.
 */
#include "progression/army_select/go_game_btn.h"

#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "framework/scenes/scene_state.h"
#include "framework/scenes/scenes.h"
#include "framework/state.h"
#include "framework/text/localisation.h"
#include "progression/cart_grid/cart_placement.h"
#include "progression/cart_grid/sel_unit.h"

namespace progression {

namespace {

constexpr double kButtonScale = 0.8;

bool any_resting(const engine::World& world) {
    for (const sel_unit* s : world.each<sel_unit>())
        if (s->resting()) return true;
    return false;
}

}  // namespace

// A type appears once for each placed unit, so two units of one type give two entries.
std::vector<std::string> placed_unit_types(const engine::World& world) {
    std::vector<std::string> out;
    for (const sel_unit* s : world.each<sel_unit>())
        if (s->cell != kNoCell) out.push_back(s->unit_type);
    return out;
}

void go_game_btn::create() {
    image_xscale = image_yscale = kButtonScale;
    if (framework::FrameworkState* fw = framework::scene_state(world()))
        sprite_index = fw->sprites.loadSprite("unit_sel/btn_start.png", "unit_sel_start_btn").image;
    // The label is an image made at run time and owned by this button, which releases it in
    // free_images.
    label_img = framework::render_text_fit(world(), 32, framework::localize(world(), "start"), 6, 170, 50);
    if (engine::Renderer* r = framework::renderer_of(world()); r && r->image_exists(label_img))
        r->center_origin(label_img);
}

void go_game_btn::free_images() {
    framework::free_text_image(world(), label_img);
    // Resetting the handle keeps a later draw or second release from using the freed image.
    label_img = -1;
}

void go_game_btn::destroy() {
    btn::destroy();
    free_images();
}

// The old list is cleared first, so false leaves an empty selection, not the previous one. Without
// a framework state nothing is saved.
bool go_game_btn::fill_selected_units() {
    framework::FrameworkState* fw = framework::scene_state(world());
    if (!fw) return false;
    fw->selected_units.clear();
    save_sel_units(world());
    fw->selected_units = placed_unit_types(world());
    return !fw->selected_units.empty();
}

void go_game_btn::press() {
    if (fill_selected_units()) base_press();
}

void go_game_btn::user(int message) {
    if (message != framework::kClickMessage) return;
    // Collected again at the click, so the main game gets the units as they are placed now, not as
    // they were at the press.
    if (!fill_selected_units()) return;
    framework::room_goto_ext(world(), framework::room::main_game, framework::kTransitionFade, 1);
}

void go_game_btn::draw() {
    engine::Renderer* r = framework::renderer_of(world());
    if (!r) return;
    const bool grey = !any_resting(world());
    if (r->image_exists(sprite_index))
        r->draw_image(grey ? r->grey_copy(sprite_index) : sprite_index, 0, x, y, image_xscale, image_yscale);
    if (r->image_exists(label_img)) {
        // The label follows changes of the button's scale but rests at full size: 0.8 / 0.8 = 1,
        // while a button shrunk to 0.72 draws it at 0.9.
        const double s = image_xscale / kButtonScale;
        r->draw_image(grey ? r->grey_copy(label_img) : label_img, 0, x, y, s, s);
    }
}

}  // namespace progression
