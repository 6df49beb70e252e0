/*
 * Runs the army selection screen: it builds the cart, the reserve, the Start and back buttons and
 * the currency bar, then restores the saved squads. The bar's way to the shop and the back button
 * both save the placement first, and create loads it when the scene opens again. The bar is
 * refreshed on each step, presses on its crystal are passed to it, and the shop alarm leaves for
 * the shop.
 */
#include "progression/army_select/selector_ctrl.h"

#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "framework/game.h"
#include "framework/saved/saved_keys.h"
#include "framework/saved/saved_state.h"
#include "framework/scenes/scene_state.h"
#include "framework/scenes/scenes.h"
#include "framework/state.h"
#include "progression/army_select/go_game_btn.h"
#include "progression/army_select/sel_inv_ctrl.h"
#include "progression/cart_grid/cart_placement.h"
#include "progression/cart_grid/sel_grid.h"
#include "progression/currency/btnBack.h"

namespace progression {

namespace {

constexpr const char* kBackground = "base_bg";
constexpr double kBackgroundAlpha = 0.5;

// Without a scene state the result is a default ViewGlobals, so callers need no null test.
framework::ViewGlobals view_of(const engine::World& world) {
    const framework::FrameworkState* fw = framework::scene_state(world);
    return fw ? fw->view : framework::ViewGlobals{};
}

}  // namespace

double selector_ctrl::row_y() const {
    const framework::ViewGlobals v = view_of(world());
    return v.view_y + (kBarHeight + v.game_height - kCartBottomMargin) / 2;
}

void selector_ctrl::create() {
    mt_global = 1;
    engine::World& w = world();
    const framework::ViewGlobals v = view_of(w);
    if (framework::FrameworkState* fw = framework::scene_state(w))
        fw->sprites.loadSprite("UI/base_bg.png", kBackground);
    bar.before_shop = [&w] { save_sel_units(w); };
    bar.open(w);

    auto* cart = w.create<sel_grid>(v.view_x + v.game_width / 4, row_y(), kCartDepth);
    // The callback finds the controller by id when it is called instead of holding this, so it
    // does nothing once the controller is gone.
    const engine::InstanceId self = id();
    cart->on_short_of_money = [&w, self] {
        if (auto* ctrl = w.get<selector_ctrl>(self)) ctrl->bar.money_blink_cntr = kBlinkFrames;
    };
    w.create<sel_inv_ctrl>(v.view_x + v.game_width * 3 / 4, row_y(), kReserveDepth);
    w.create<go_game_btn>(v.view_x + v.game_width - kStartFromRight,
                          v.view_y + v.game_height - kStartFromBottom, kStartButtonDepth);
    btnBack* back = btnBack::open(w, kBackDepth);
    back->before_leave = [&w] { save_sel_units(w); };

    // Comes after the cart and the reserve are created: the lookup walks the reserve icons that
    // exist at this moment, and a type without one gets -1, meaning no badge.
    load_sel_units(w, [&w](const std::string& type) -> std::int64_t {
        for (const sel_unit_img* icon : w.each<sel_unit_img>())
            if (icon->unit_type == type) return icon->spr_squad_cnt;
        return -1;
    });
    if (framework::Game* game = framework::game_if_any(w)) {
        // Opening this screen clears the new-unit mark, and the save covers just the mark_new
        // part.
        framework::keys::new_unit.set(game->fw, 0);
        framework::save(*game, framework::Saved::mark_new);
    }
}

void selector_ctrl::step() {
    bar.refresh_changed();
}

void selector_ctrl::global_press() {
    if (bar.crystal_hit(mt_mouse_x, mt_mouse_y)) bar.crystal_tap(*this);
}

void selector_ctrl::on_alarm(int index) {
    if (index == kShopAlarm) go_to_shop(world());
}

void selector_ctrl::draw() {
    const framework::FrameworkState* fw = framework::scene_state(world());
    engine::Renderer* r = framework::renderer_of(world());
    if (!fw || !r) return;
    const std::int64_t bg = fw->sprites.image(kBackground);
    if (r->image_exists(bg))
        r->draw_image(bg, 0, world().scene().width / 2.0, world().scene().height / 2.0, 1, 1, 0,
                      engine::kWhite, kBackgroundAlpha);
}

// The bar goes over the screen in the draw-end pass; the back button draws itself again above it.
void selector_ctrl::draw_end() {
    bar.draw();
}

void register_unit_sel_scene(engine::World& world) {
    world.add_scene({"unit_sel", framework::room::unit_sel, 1024, 575,
                     [](engine::World& w) { w.create<selector_ctrl>(0, 0, 0); }});
}

}  // namespace progression
