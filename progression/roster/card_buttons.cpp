/*
 * Implements the three buttons of a unit card: growing a squad for money, buying the kind for
 * crystals, and trying it in exchange for a reward request. A click arrives as a message in
 * user(), which checks the saved state again, edits it, saves, and then tells the screen's
 * controller or the card to refresh. Drawing reads the current balance or video availability on
 * every frame, so the look follows changes without any message. The shared base finds the owning
 * card, places the badge of an affordable purchase and measures texts. Each purchase button owns
 * its rendered price image, while the captions and the level image are borrowed from the card.
 */
#include "progression/roster/card_buttons.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "battle/rules/levels.h"
#include "engine/core/world.h"
#include "engine/gfx/color.h"
#include "engine/gfx/renderer.h"
#include "framework/ads/reward_ctrl.h"
#include "framework/assets/asset_names.h"
#include "framework/game.h"
#include "framework/saved/saved_keys.h"
#include "framework/saved/saved_state.h"
#include "framework/scenes/scene_state.h"
#include "framework/startup/startup.h"
#include "framework/state.h"
#include "framework/text/localisation.h"
#include "progression/equipment/equip_art.h"
#include "progression/roster/sq_upgr_btn.h"
#include "progression/roster/sq_upgr_ctrl.h"

namespace progression {

namespace {

// The two purchase buttons load the badge under this name, and the shared badge code looks it up
// by the same name.
constexpr const char* kBadge = "spr_new";
constexpr const char* kSpinner = "spr_load";
constexpr double kBadgeMaxShare = 0.5;  // of the button's height
// the add-squad price, and BUY FOREVER's price right of its level panel, its caption under the plate
constexpr double kUpgradePriceDx = 8;
// These offsets are for a button at scale 1. Drawing multiplies them by the button's scale, so at
// 0.5 the level panel sits 14 left of the centre instead of 28.
constexpr double kBuyLevelDx = -28;
constexpr double kBuyTextDx = 16;
constexpr double kBuyPriceDy = 4;  // low enough for the badge on the plate's corner
constexpr double kBuyCaptionDy = 32;
constexpr std::uint32_t kNoVideoTint = engine::make_rgb(128, 128, 128);
constexpr double kSpinnerFrames = assets::kSprLoadFrames;
constexpr double kLockStep = 30;
constexpr double kLocksBelow = 22;  // on the button's lower edge, inside the card
constexpr double kTryTextLeft = 18;
constexpr double kSpinnerDx = 30;
constexpr double kSpinnerScale = 0.6;

// Rounds to the nearest whole number, halves away from zero, so 99.5 reads "100".
std::string whole(double amount) {
    return std::to_string(static_cast<long long>(std::llround(amount)));
}

// May be null when the scene has no such controller, so callers check before using it.
sq_upgr_ctrl* controller(const engine::World& w) {
    return w.first<sq_upgr_ctrl>();
}

// The caller owns the returned image and has to free it. Its origin is moved to the centre so that
// it can be drawn by its middle.
std::int64_t price_text(engine::World& w, double price, int size, int bw, int bh) {
    const std::int64_t img = framework::render_text_fit(w, size, whole(price), 6, bw, bh);
    if (engine::Renderer* r = framework::renderer_of(w); r && r->image_exists(img)) r->center_origin(img);
    return img;
}

// A kind bought or tried starts at the card's shown level; experience it already earned on trial
// battles beyond that is kept.
void raise_xp_to_level(framework::FrameworkState& fw, const std::string& type, int level) {
    // A kind with no row in the table gets threshold 0, so its earned experience stays as it is.
    const auto row = fw.unit_lvl_xp.find(type);
    const double threshold = row == fw.unit_lvl_xp.end() ? 0 : battle::get_unit_lvl_xp(row->second, level);
    // Takes the larger value, so experience never drops: with a threshold of 300, 120 becomes 300
    // and 450 stays 450.
    framework::keys::units_xp.set(fw, type, std::max(framework::keys::units_xp.get(fw, type), threshold));
}

// Skips an image that does not exist, so callers can pass ids that are still -1. The greyed look
// comes from a grey copy of the image, while `rgb` tints whichever one is drawn.
void draw_scaled(engine::Renderer& r, std::int64_t img, double x, double y, double s, bool grey,
                 std::uint32_t rgb = engine::kWhite) {
    if (r.image_exists(img)) r.draw_image(grey ? r.grey_copy(img) : img, 0, x, y, s, s, 0, rgb);
}

}  // namespace

// Looks the card up by id on each call instead of keeping a pointer. The result can be null, and
// callers test for that.
sq_upgr_btn* sq_upgr_card_btn::card() const {
    return world().get<sq_upgr_btn>(parent);
}

std::optional<framework::Box> sq_upgr_card_btn::badge_box() const {
    const framework::FrameworkState* fw = framework::scene_state(world());
    const engine::Renderer* r = framework::renderer_of(world());
    if (!fw || !r || !r->image_exists(sprite_index)) return std::nullopt;
    const std::int64_t badge = fw->sprites.image(kBadge);
    if (!r->image_exists(badge)) return std::nullopt;
    const double bw = r->image_width(sprite_index) * image_xscale;
    const double bh = r->image_height(sprite_index) * image_yscale;
    // The badge is shrunk if needed but never enlarged. On a button 100 tall, a badge 80 tall gets
    // a scale of 0.625 and becomes 50 tall, while one 40 tall keeps its size.
    const double k = std::min(1.0, kBadgeMaxShare * bh / r->image_height(badge));
    const double w = r->image_width(badge) * k;
    const double h = r->image_height(badge) * k;
    // The corner is worked out from x and y as the button's centre, so the button's sprite needs a
    // centred origin.
    const double right = x + bw / 2;
    const double top = y - bh / 2;
    return framework::Box{right - w / 2, top - h / 2, right + w / 2, top + h / 2};
}

void sq_upgr_card_btn::draw_badge() const {
    const framework::FrameworkState* fw = framework::scene_state(world());
    engine::Renderer* r = framework::renderer_of(world());
    const std::optional<framework::Box> box = badge_box();
    if (!fw || !r || !box) return;
    const std::int64_t badge = fw->sprites.image(kBadge);
    // The scale is recovered from the box, so the drawn badge fills exactly what badge_box()
    // reports. Adding the scaled origin puts the picture's top-left on the box's corner wherever
    // the origin lies.
    const double k = (box->bottom - box->top) / r->image_height(badge);
    const engine::PointD o = r->origin(badge);
    r->draw_image(badge, 0, box->left + o.x * k, box->top + o.y * k, k, k);
}

// Gives the area an image covers when draw_scaled() puts it at cx, cy. A 40 by 20 image with
// origin 20, 10 at scale 0.5, placed at 100, 50, spans 90 to 110 across and 45 to 55 down. A
// missing image gives an empty box at the point itself.
framework::Box sq_upgr_card_btn::image_box(std::int64_t image, double cx, double cy) const {
    const engine::Renderer* r = framework::renderer_of(world());
    if (!r || !r->image_exists(image)) return framework::Box{cx, cy, cx, cy};
    const engine::PointD o = r->origin(image);
    const double s = image_xscale;
    const double left = cx - o.x * s;
    const double top = cy - o.y * s;
    return framework::Box{left, top, left + r->image_width(image) * s, top + r->image_height(image) * s};
}

// Add-squad -----------------------------------------------------------------------------------

void sq_upgr_btn_upgr::create() {
    if (framework::FrameworkState* fw = framework::scene_state(world())) {
        sprite_index = fw->sprites.loadSprite("squad_upgrade/buy.png", "sq_upgr_buy").image;
        fw->sprites.loadSprite("UI/spr_new.png", kBadge);
    }
}

// Runs from destroy(), clean_up() and update_price(). The reset to -1 keeps a later call from
// freeing the same image twice.
void sq_upgr_btn_upgr::free_price() {
    framework::free_text_image(world(), price_img);
    price_img = -1;
}

void sq_upgr_btn_upgr::destroy() {
    btn::destroy();
    free_price();
}

// Needs `type` to be set, which create() does not do. The old image is released before the new one
// replaces its id, otherwise it would leak.
void sq_upgr_btn_upgr::update_price() {
    const framework::FrameworkState* fw = framework::scene_state(world());
    if (!fw) return;
    price = battle::get_squad_price(type, static_cast<int>(framework::keys::squads_cnt.get(*fw, type)));
    free_price();
    price_img = price_text(world(), price, 24, 45, 30);
}

void sq_upgr_btn_upgr::user(int message) {
    if (message != framework::kClickMessage) return;
    framework::Game* game = framework::game_if_any(world());
    if (!game) return;
    framework::FrameworkState& fw = game->fw;
    const int size = static_cast<int>(framework::keys::squads_cnt.get(fw, type));
    const int max = battle::get_max_squad_cnt(type);
    // The size limit is checked before the price, so a full squad never makes the money counter
    // blink.
    if (size >= max) return;
    // The cost is worked out from the saved squad size at the moment of the click, not taken from
    // the `price` shown.
    const double cost = battle::get_squad_price(type, size);
    const double money = framework::keys::money.get(fw);
    if (cost > money) {
        if (sq_upgr_ctrl* ctrl = controller(world())) ctrl->bar.money_blink_cntr = kBlinkFrames;
        return;
    }
    // Payment and growth are both entered before the single save below, so the save never sees one
    // without the other. A balance equal to the cost is enough and leaves 0.
    framework::keys::money.set(fw, money - cost);
    framework::keys::squads_cnt.set(fw, type, size + 1);
    if (sq_upgr_btn* c = card()) c->set_squad_cnt(size + 1);
    framework::save_change(*game, {framework::Saved::squads_cnt}, {framework::Saved::user_params});
    if (sq_upgr_ctrl* ctrl = controller(world())) world().send(ctrl->id(), kRenderCounters);
    // Has to follow the change of squads_cnt, because it reads the new size from there.
    update_price();
    if (size + 1 >= max) {
        // The card's reference is cleared first so that it does not keep the id of a destroyed
        // button. Nothing may use this button after the destroy call.
        if (sq_upgr_btn* c = card()) c->btn_upgr = engine::none;
        world().destroy(this);
    }
}

void sq_upgr_btn_upgr::draw() {
    engine::Renderer* r = framework::renderer_of(world());
    const framework::FrameworkState* fw = framework::scene_state(world());
    if (!r || !fw) return;
    // Compares the stored price with the current money each frame, so the button turns grey or
    // lights up as soon as the balance changes. Only a change of squad size needs update_price().
    const bool affordable = price <= framework::keys::money.get(*fw);
    draw_scaled(*r, sprite_index, x, y, image_xscale, !affordable);
    draw_scaled(*r, price_img, x + kUpgradePriceDx * image_xscale, y, image_xscale, !affordable);
    if (affordable) draw_badge();
}

std::vector<framework::Box> sq_upgr_btn_upgr::text_boxes() const {
    // Uses the same offset as draw(); change both together or the reported box will no longer
    // match the text.
    return {image_box(price_img, x + kUpgradePriceDx * image_xscale, y)};
}

// BUY FOREVER ---------------------------------------------------------------------------------

void sq_upgr_btn_buy::create() {
    // Only the pictures are loaded here. The price depends on `type`, so it is left to the first
    // draw.
    if (framework::FrameworkState* fw = framework::scene_state(world())) {
        sprite_index = fw->sprites.loadSprite("squad_upgrade/buy_crystal.png", "sq_upgr_buy_crystal").image;
        fw->sprites.loadSprite("squad_upgrade/btn_lvl.png", "sq_upgr_btn_lvl");
        fw->sprites.loadSprite("squad_upgrade/btn_lvl_glow.png", "sq_upgr_btn_lvl_glow");
        fw->sprites.loadSprite("UI/spr_new.png", kBadge);
    }
    price = 0;
}

void sq_upgr_btn_buy::free_price() {
    framework::free_text_image(world(), price_img);
    // A negative id also tells draw() to render the price again.
    price_img = -1;
}

void sq_upgr_btn_buy::destroy() {
    btn::destroy();
    free_price();
}

void sq_upgr_btn_buy::user(int message) {
    if (message != framework::kClickMessage) return;
    framework::Game* game = framework::game_if_any(world());
    sq_upgr_btn* c = card();
    if (!game || !c) return;
    framework::FrameworkState& fw = game->fw;
    // A second click that reaches the button after the kind became owned must not charge again.
    if (framework::keys::avail_units.holds(fw, type)) {
        framework::dlog(*game, "army screen: " + type + " is owned already; nothing is charged");
        world().send(parent, kCardRebuild);
        return;
    }
    // Read afresh because the `price` member stays 0 until the first draw.
    const double cost = battle::get_unit_price(type);
    const double crystals = framework::keys::crystals.get(fw);
    if (cost > crystals) {
        if (sq_upgr_ctrl* ctrl = controller(world())) ctrl->bar.crystal_blink_cntr = kBlinkFrames;
        return;
    }
    framework::keys::crystals.set(fw, crystals - cost);
    framework::keys::avail_units.edit(fw).emplace_back(type);
    // Uses the level shown on the card, so the bought unit starts at the level the player saw.
    raise_xp_to_level(fw, type, c->bought_lvl);
    engine::SavedList& trials = framework::keys::trial_units.edit(fw);
    // An owned kind no longer needs its trial entry. The erase removes every matching entry,
    // including duplicates.
    trials.erase(std::remove(trials.begin(), trials.end(), engine::SavedValue(type)), trials.end());
    framework::save_change(*game, {framework::Saved::units_xp}, {framework::Saved::user_params});
    if (sq_upgr_ctrl* ctrl = controller(world())) world().send(ctrl->id(), kRenderCounters);
    // The card's rebuild is requested last, so no work on this button is left to do once the card
    // has reacted.
    world().send(parent, kCardRebuild);
}

void sq_upgr_btn_buy::draw() {
    engine::Renderer* r = framework::renderer_of(world());
    const framework::FrameworkState* fw = framework::scene_state(world());
    const sq_upgr_btn* c = card();
    if (!r || !fw || !c) return;
    // Rendered once, on the first draw, then reused until free_price() resets the id.
    if (price_img < 0) {
        price = battle::get_unit_price(type);
        price_img = price_text(world(), price, 18, 40, 40);
    }
    const bool affordable = price <= framework::keys::crystals.get(*fw);
    const double s = image_xscale;
    draw_scaled(*r, sprite_index, x, y, s, !affordable);
    // Painted back to front: glow, level panel, then the level number, all at the same offset so
    // that they stay stacked.
    draw_scaled(*r, fw->sprites.image("sq_upgr_btn_lvl_glow"), x + kBuyLevelDx * s, y, s, !affordable);
    draw_scaled(*r, fw->sprites.image("sq_upgr_btn_lvl"), x + kBuyLevelDx * s, y, s, !affordable);
    draw_scaled(*r, c->lvl_img, x + kBuyLevelDx * s, y, s, !affordable);
    draw_scaled(*r, price_img, x + kBuyTextDx * s, y + kBuyPriceDy * s, s, !affordable);
    // The caption belongs to the card, as the level image does, so this button draws it but never
    // frees it.
    draw_scaled(*r, c->texts.forever, x, y + kBuyCaptionDy * s, s, !affordable);
    if (affordable) draw_badge();
}

std::vector<framework::Box> sq_upgr_btn_buy::text_boxes() const {
    const double s = image_xscale;
    // Lists the price and, when the card is found, the caption. The offsets repeat those in draw()
    // and must stay equal to them.
    std::vector<framework::Box> out{image_box(price_img, x + kBuyTextDx * s, y + kBuyPriceDy * s)};
    if (const sq_upgr_btn* c = card()) out.push_back(image_box(c->texts.forever, x, y + kBuyCaptionDy * s));
    return out;
}

// TRY -----------------------------------------------------------------------------------------

void sq_upgr_btn_try::create() {
    if (framework::FrameworkState* fw = framework::scene_state(world())) {
        sprite_index = fw->sprites.loadSprite("squad_upgrade/btn_try.png", "sq_upgr_btn_try").image;
        fw->sprites.loadSprite("squad_upgrade/btn_try_glow.png", "sq_upgr_btn_try_glow");
        fw->sprites.loadSprite("squad_upgrade/lock.png", "sq_upgr_lock");
        fw->sprites.loadSprite("UI/spr_load.png", kSpinner);
    }
}

void sq_upgr_btn_try::step() {
    btn::step();
    // Advances half a frame per step, so each picture lasts two steps. The fmod keeps the value
    // below the frame count: with 8 frames, 7.5 would wrap to 0.
    spinner = std::fmod(spinner + 0.5, kSpinnerFrames);
}

void sq_upgr_btn_try::user(int message) {
    if (message != framework::kClickMessage) return;
    framework::Game* game = framework::game_if_any(world());
    sq_upgr_btn* c = card();
    if (!game || !c) return;
    if (!framework::reward_available(world())) return;
    framework::FrameworkState& fw = game->fw;
    // A kind already owned or already on trial asks for no further reward.
    if (framework::keys::avail_units.holds(fw, type) || framework::keys::trial_units.holds(fw, type)) return;
    // Checked before any state is edited, so a scene without a reward controller leaves the
    // experience untouched.
    if (!world().first<framework::reward_ctrl>()) {
        framework::dlog(*game, "army screen: no reward controller; the trial cannot be paid");
        return;
    }
    // The tried unit fights at the card's shown level.
    raise_xp_to_level(fw, type, c->bought_lvl);
    framework::save(*game, framework::Saved::units_xp);
    // The request names the kind by appending `type` to the trial prefix. The trial is not entered
    // in trial_units here.
    framework::ask_for_reward(world(), std::string(framework::reward_ctrl::kTrialPrefix) + type);
}

void sq_upgr_btn_try::draw() {
    engine::Renderer* r = framework::renderer_of(world());
    const framework::FrameworkState* fw = framework::scene_state(world());
    const sq_upgr_btn* c = card();
    if (!r || !fw || !c) return;
    // Grey with a spinner only when a press would do nothing: the look follows the click's rule.
    const bool video = framework::reward_available(world());
    // Without a video the pictures are darkened by a tint, not swapped for the grey copy the
    // purchase buttons use. The label keeps its full colour.
    const std::uint32_t tint = video ? engine::kWhite : kNoVideoTint;
    const double s = image_xscale;
    draw_scaled(*r, fw->sprites.image("sq_upgr_btn_try_glow"), x, y, s, false, tint);
    draw_scaled(*r, sprite_index, x, y, s, false, tint);
    draw_scaled(*r, c->texts.try_text, x - kTryTextLeft * s, y, s, false);
    // One lock is drawn per unit of the saved count, and a negative count is treated as none.
    const int locks = std::max(0, static_cast<int>(framework::keys::unit_reward_cnt.get(*fw, type)));
    const std::int64_t lock = fw->sprites.image("sq_upgr_lock");
    // The row is centred on the button for odd and even counts: at scale 1, three locks stand at
    // -30, 0 and 30, and two at -15 and 15.
    for (int i = 0; i < locks; ++i)
        draw_scaled(*r, lock, x + (i - (locks - 1) / 2.0) * kLockStep * s, y + kLocksBelow * s, s, false,
                    tint);
    if (const std::int64_t spin = fw->sprites.image(kSpinner); !video && r->image_exists(spin)) {
        // over the video sign at the right, clear of the label
        draw_art(*r, spin, assets::kSprLoadFrames, static_cast<int>(std::floor(spinner)), x + kSpinnerDx * s, y,
                 s * kSpinnerScale);
    }
}

}  // namespace progression
