/*
 * Runs one item button of the shop strip, from loading its art to paying for the item. The creator
 * sets idx and then sends the build message; before that nothing is drawn and releases are
 * ignored. A press is merely recorded, and the release chooses by the height of the press between
 * opening the info panel and starting a purchase. The purchase itself follows from step() once the
 * tap has run its course, so buy() checks ownership and balance again before it spends.
 */
#include "progression/shop/shop_item_btn.h"

#include <cmath>
#include <string>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/gfx/color.h"
#include "engine/gfx/renderer.h"
#include "framework/game.h"
#include "framework/saved/saved_keys.h"
#include "framework/saved/saved_state.h"
#include "framework/scenes/scene_state.h"
#include "framework/text/localisation.h"
#include "progression/equipment/item_info.h"
#include "progression/shop/crystal_shop_ctrl.h"
#include "progression/shop/shop_layout.h"
#include "progression/shop/shop_sections.h"

namespace progression {

namespace {

constexpr const char* kItems = "spr_equip_items2";
constexpr const char* kInfoIcon = "sk_equip_icon_info";
constexpr const char* kBadge = "spr_new";
constexpr double kInfoZoneBelow = 30;
constexpr double kBuyBelow = 54;
constexpr double kInfoInset = 20;
constexpr double kSkillScale = 0.3;
constexpr double kStampAngle = 25;
const std::uint32_t kOwnedGrey = engine::make_rgb(128, 128, 128);

// Gives null when there is no state, for the default idx of -1 and for an index past the end of
// the pool, so callers can test one pointer for all three.
const framework::item_record* record(const engine::World& w, int idx) {
    const framework::FrameworkState* fw = framework::scene_state(w);
    if (!fw || idx < 0 || idx >= static_cast<int>(fw->item_pool.size())) return nullptr;
    return &fw->item_pool[static_cast<std::size_t>(idx)];
}

void draw_at(engine::Renderer& r, std::int64_t image, double frame, double x, double y, double scale = 1,
             double angle = 0, std::uint32_t rgb = engine::kWhite) {
    if (r.image_exists(image)) r.draw_image(image, frame, x, y, scale, scale, angle, rgb);
}

}  // namespace

void shop_item_btn::create() {
    // every new press first drops the press an item button still holds
    mt_global = 1;
}

void shop_item_btn::user(int message) {
    if (message == kBuild) build();
    else if (message == kBuy) buy();
}

void shop_item_btn::build() {
    engine::World& w = world();
    const framework::item_record* item = record(w, idx);
    framework::FrameworkState* fw = framework::scene_state(w);
    if (!item || !fw) {
        engine::log_error("shop: item " + std::to_string(idx) + " is not in the item pool");
        // Without a record there is neither art nor price, so the button removes itself and must
        // not be touched after this.
        w.destroy(this);
        return;
    }
    const std::string rare = std::to_string(item->rare_lvl);
    frame_ = fw->sprites.loadSprite("crystal_shop/frame_" + rare + ".png", "crystal_shop_frame_" + rare).image;
    sprite_index = frame_;
    price = item->price;
    currency = item->currency;
    // A negative skill means the item has none; skill_image_ then stays -1 and draw() leaves the
    // icon out.
    if (item->skill >= 0) {
        const std::string n = std::to_string(item->skill);
        skill_image_ = fw->sprites.loadSprite("main_game/skeleton/skills/skeleton_skill_" + n + ".png",
                                              "skeleton_skill_" + n)
                           .image;
    }
    fw->sprites.loadSprite("main_game/equipment/spr_equip_items2.png", kItems);
    fw->sprites.loadSprite("sk_equip/icon_info.png", kInfoIcon);
    fw->sprites.loadSprite("UI/spr_new.png", kBadge);
    // Frees the image of an earlier build first, since its handle is about to be overwritten.
    framework::free_text_image(w, price_image_);
    // Rounding affects the label alone; the balance checks and the payment use price as it is.
    price_image_ = framework::render_text_fit(w, 24, std::to_string(std::llround(price)), 6, 50, 40);
    if (engine::Renderer* r = framework::renderer_of(w); r && r->image_exists(price_image_))
        r->center_origin(price_image_);
    // Anything other than "crystals" gets the coin plate.
    buy_image_ = currency == "crystals"
                     ? fw->sprites.loadSprite("crystal_shop/btn_buy_with_crystal.png", "shop_buy_crystal").image
                     : fw->sprites.loadSprite("crystal_shop/btn_buy_with_coin.png", "shop_buy_coin").image;
    // From here active at 0 means owned: the button is drawn grey and stamped, and can't be
    // bought, though its info still opens.
    active = inventory_holds(framework::keys::inventory.get(*fw), idx) ? 0 : 1;
    built = true;
}

// A balance equal to the price is enough. Unlike short_of_price() this has no side effect, so
// draw() can ask it on each pass.
bool shop_item_btn::can_buy() const {
    const framework::FrameworkState* fw = framework::scene_state(world());
    return active == 1 && fw && price <= framework::currency_key(currency).get(*fw);
}

// Judged by where the press began, not by where it was released. With y at 200 a press at 230
// opens the info and one at 231 goes to the purchase.
bool shop_item_btn::in_info_zone(double py) const {
    return py <= y + kInfoZoneBelow;
}

void shop_item_btn::global_press() {
    tap.held = false;
}

void shop_item_btn::press() {
    tap.hold(mt_mouse_x, mt_mouse_y);
}

void shop_item_btn::release() {
    engine::World& w = world();
    if (tap.click_cntr > 0 || !tap.held || !built || !record(w, idx)) return;
    // One running tap blocks the release on every item button, so two purchases can't overlap.
    for (const shop_item_btn* other : w.each<shop_item_btn>())
        if (other->tap.click_cntr > 0) return;
    // The hold ends before the tap test, so a release that is turned down leaves nothing behind
    // for a later one.
    tap.held = false;
    if (!tap.is_tap(mt_mouse_x, mt_mouse_y)) return;
    if (in_info_zone(tap.py)) {
        if (w.count<item_info>() > 0) return;
        framework::play_effect(w, "click");
        open_item_info(w, idx, false);
        // Lets go of the slider, whose step() would otherwise go on moving the strip behind the
        // panel.
        if (auto* s = w.first<crystal_shop_slider>()) s->pressed = false;
        return;
    }
    // nothing is bought behind an open panel
    if (active != 1 || w.count<item_info>() > 0 || short_of_price()) return;
    framework::play_effect(w, "click");
    tap.start(1);
}

void shop_item_btn::step() {
    if (tap.advance()) user(kBuy);
}

// Also answers true when there is no state, so the purchase stops. The blink is asked for here and
// not in can_buy().
bool shop_item_btn::short_of_price() {
    const framework::FrameworkState* fw = framework::scene_state(world());
    if (fw && price <= framework::currency_key(currency).get(*fw)) return false;
    if (auto* ctrl = world().first<crystal_shop_ctrl>()) ctrl->blink(currency);
    return true;
}

void shop_item_btn::buy() {
    // Checked again because the balance may have changed between the release and the end of the
    // tap.
    if (active != 1 || short_of_price()) return;
    framework::Game* game = framework::game_if_any(world());
    if (!game) return;
    framework::FrameworkState& fw = game->fw;
    // an item already owned is never paid for again
    if (inventory_holds(framework::keys::inventory.get(fw), idx)) {
        engine::log_error("shop: item " + std::to_string(idx) + " is owned already; nothing is spent");
        active = 0;
        return;
    }
    const framework::NumberKey& purse = framework::currency_key(currency);
    // Payment, ownership and the new-item mark are all changed before the save at the end, so the
    // saved state holds the item together with the reduced balance: 120 less a price of 50 leaves
    // 70.
    purse.set(fw, purse.get(fw) - price);
    active = 0;
    framework::keys::inventory.edit(fw).emplace_back(idx);
    // If a panel is already open the purchase still stands; just no second panel appears.
    if (world().count<item_info>() == 0) open_item_info(world(), idx, true);
    framework::keys::new_item.set(game->fw, 1);
    framework::save_change(*game, {framework::Saved::user_params}, {}, true);
}

// The price is the one image rendered for this button alone. The other handles come from the
// shared sprites and are not freed here.
void shop_item_btn::clean_up() {
    framework::free_text_image(world(), price_image_);
    price_image_ = -1;
}

void shop_item_btn::draw() {
    engine::Renderer* r = framework::renderer_of(world());
    const framework::FrameworkState* fw = framework::scene_state(world());
    if (!r || !fw || !built) return;
    const bool owned = active != 1;
    const std::uint32_t tint = owned ? kOwnedGrey : engine::kWhite;
    draw_at(*r, frame_, 0, x, y, 1, 0, tint);
    // The item's index doubles as the frame number, so the frames must stay in the order of the
    // pool.
    draw_at(*r, fw->sprites.image(kItems), idx, x, y, 1, 0, tint);
    if (r->image_exists(frame_)) {
        const double right = x + r->image_width(frame_) / 2.0;
        const double top = y - r->image_height(frame_) / 2.0;
        draw_at(*r, fw->sprites.image(kInfoIcon), 0, right - kInfoInset, top + kInfoInset, 1, 0, tint);
    }
    // Asked anew on each draw, so spending on one item greys the buttons that have become too
    // dear.
    const bool buyable = can_buy();
    const double by = y + kBuyBelow;
    const std::int64_t buy = buyable ? buy_image_ : r->grey_copy(buy_image_);
    const std::int64_t price_img = buyable ? price_image_ : r->grey_copy(price_image_);
    draw_at(*r, buy, 0, x, by, tap.scale, 0, tint);
    draw_at(*r, price_img, 0, x, by, tap.scale, 0, tint);
    // Placed by fractions of the frame: on one of 200 by 160 the icon sits 50 px right of and 20
    // px below the centre.
    if (r->image_exists(frame_))
        draw_at(*r, skill_image_, 0, x + r->image_width(frame_) / 4.0, y + r->image_height(frame_) / 8.0,
                kSkillScale, 0, tint);
    // Half the plate's width times the tap scale keeps the badge on the plate's right edge while
    // it grows or shrinks.
    if (buyable && r->image_exists(buy_image_))
        draw_at(*r, fw->sprites.image(kBadge), 0, x + r->image_width(buy_image_) / 2.0 * tap.scale, by);
    if (owned) draw_at(*r, fw->sprites.image("spr_purchased"), 0, x, y, 1, kStampAngle);
}

}  // namespace progression
