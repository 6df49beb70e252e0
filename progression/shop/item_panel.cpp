/*
 * Shows a modal panel with an item's picture, and equips the item if asked. open_item_panel
 * creates the panel, fills in its fields and then calls build, which makes the backdrop and the
 * buttons. These answer through user with kClose or kEquip, and both end in close, which removes
 * the panel together with its helpers. The panel owns the label images that its buttons draw.
 */
#include "progression/shop/item_panel.h"

#include <string>

#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "framework/game.h"
#include "framework/saved/saved_state.h"
#include "framework/scenes/scene_state.h"
#include "framework/text/localisation.h"
#include "framework/touch/modal_backdrop.h"

namespace progression {

namespace {

constexpr const char* kPlate = "item_info_plate";
constexpr const char* kButton = "item_info_btn";
constexpr const char* kItems = "spr_equip_items2";
constexpr double kButtonsBelow = 240;
constexpr double kButtonGap = 80;

std::int64_t label(engine::World& w, const char* key) {
    const std::int64_t image = framework::render_text_fit(w, 24, framework::localize(w, key), 6, 140, 40);
    if (engine::Renderer* r = framework::renderer_of(w); r && r->image_exists(image)) r->center_origin(image);
    return image;
}

}  // namespace

void shop_item_info::build() {
    engine::World& w = world();
    framework::FrameworkState* fw = framework::scene_state(w);
    if (!fw) return;
    sprite_index = fw->sprites.loadSprite("item_info/plate.png", kPlate).image;
    fw->sprites.loadSprite("main_game/equipment/spr_equip_items2.png", kItems);
    const std::int64_t btn_image = fw->sprites.loadSprite("item_info/btn.png", kButton).image;
    // The backdrop is given kClose, so a tap on it takes the same path as Continue.
    backdrop = framework::modal_backdrop::open(w, *this, kClose)->id();

    // The button reports to the panel by id and message. It only borrows the text image, which the
    // panel's clean_up frees.
    auto make = [&](double bx, int message, std::int64_t text) {
        auto* b = w.create<shop_item_info_btn>(bx, y + kButtonsBelow, depth - 1);
        b->sprite_index = btn_image;
        b->obj = id();
        b->ev = message;
        b->label = text;
        return b->id();
    };
    continue_label_ = label(w, "continue");
    // Two buttons stand 80 px to either side of the centre; Continue alone takes the centre.
    // equip_btn then stays engine::none.
    if (need_equip_btn == 1) {
        equip_label_ = label(w, "equip");
        equip_btn = make(x - kButtonGap, kEquip, equip_label_);
        continue_btn = make(x + kButtonGap, kClose, continue_label_);
    } else {
        continue_btn = make(x, kClose, continue_label_);
    }
}

void shop_item_info::user(int message) {
    if (message == kEquip) {
        framework::Game* game = framework::game_if_any(world());
        // The two branches differ in value category, so pool is a temporary copy that the
        // reference keeps alive to the end of the block.
        const auto& pool = game ? game->fw.item_pool : std::vector<framework::item_record>{};
        if (game && item_idx >= 0 && item_idx < static_cast<int>(pool.size()) &&
            !pool[static_cast<std::size_t>(item_idx)].type.empty()) {
            // The item's type is the key and its pool index the value, so equipping item 7
            // replaces whatever was stored for that type. An index outside the pool or an empty
            // type stores nothing, but the panel still closes.
            game->fw.user_params.set(pool[static_cast<std::size_t>(item_idx)].type, item_idx);
            framework::save(*game, framework::Saved::user_params);
        }
        close();
    } else if (message == kClose) {
        close();
    }
}

void shop_item_info::close() {
    engine::World& w = world();
    // The helpers are separate instances, so they are removed by id before the panel itself.
    w.destroy(backdrop);
    w.destroy(equip_btn);
    w.destroy(continue_btn);
    w.destroy(this);
}

void shop_item_info::clean_up() {
    framework::free_text_image(world(), equip_label_);
    framework::free_text_image(world(), continue_label_);
    // Both ids are cleared so that no freed image can be drawn or freed again through them.
    equip_label_ = continue_label_ = -1;
}

void shop_item_info::draw() {
    engine::Renderer* r = framework::renderer_of(world());
    const framework::FrameworkState* fw = framework::scene_state(world());
    if (!r || !fw) return;
    if (r->image_exists(sprite_index)) r->draw_image(sprite_index, 0, x, y);
    const std::int64_t items = fw->sprites.image(kItems);
    // The item's pool index is also its frame in the sheet, so the order of the pool and of the
    // pictures must stay the same.
    if (r->image_exists(items)) r->draw_image(items, item_idx, x, y - 60);
}

void shop_item_info_btn::draw() {
    btn::draw();
    engine::Renderer* r = framework::renderer_of(world());
    // Uses the button's own scale, so the label grows and shrinks with the picture under it.
    if (r && r->image_exists(label)) r->draw_image(label, 0, x, y, image_xscale, image_yscale);
}

void open_item_panel(engine::World& world, int item_idx, bool need_equip_btn) {
    auto* panel = world.create<shop_item_info>(world.scene().width / 2.0, world.scene().height / 2.0 - 60,
                                               kItemPanelDepth);
    // Both fields must be set before build, which chooses the buttons by need_equip_btn.
    panel->item_idx = item_idx;
    panel->need_equip_btn = need_equip_btn ? 1 : 0;
    panel->build();
}

bool item_panel_open(const engine::World& world) {
    return world.count<shop_item_info>() > 0;
}

}  // namespace progression
