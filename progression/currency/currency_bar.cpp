/*
 * Draws a translucent strip along the top of the view with a money and a crystal counter, whose
 * amounts are kept as pre-rendered text images. Opening stores the world, loads the plates and
 * renders both counters; after that draw only places the images, and a counter is rendered again
 * on request or when its saved amount differs from the one shown. A crystal tap does not change
 * the scene itself but arms a timer on the owning controller.
 */
#include "progression/currency/currency_bar.h"

#include <cmath>
#include <numbers>
#include <string>

#include "engine/core/instance.h"
#include "engine/core/world.h"
#include "engine/gfx/color.h"
#include "engine/gfx/draw_self.h"
#include "engine/gfx/renderer.h"
#include "framework/game.h"
#include "framework/saved/saved_keys.h"
#include "framework/scenes/scene_state.h"
#include "framework/scenes/scenes.h"
#include "framework/startup/startup.h"
#include "framework/text/localisation.h"

namespace progression {

namespace {

constexpr const char* kCoinPlate = "sel_coin_base";
constexpr const char* kCrystalPlate = "sel_crystal_base";
constexpr const char* kPlus = "sel_btn_buy";
constexpr int kCounterSize = 22;
constexpr int kCounterStyle = 6;
constexpr int kCounterW = 90;
constexpr int kCounterH = 30;
constexpr double kRowY = 36;
constexpr double kCoinX = 325;
constexpr double kMoneyTextX = 360;
constexpr double kCrystalX = 119;
constexpr double kCrystalTextX = 154;
constexpr double kPlusX = 44;
constexpr double kPlusY = 38;
constexpr double kTapPadX = 5;
constexpr double kTapPadY = 12;

// Rounds to a whole number with halves away from zero, so 12.5 shows as 13. Infinity and NaN have
// no usable llround result and show as 0.
std::string amount_text(double v) {
    return std::isfinite(v) ? std::to_string(std::llround(v)) : std::string("0");
}

struct ViewEdges {
    double top = 0;
    double right = 0;
    double left = 0;
};

ViewEdges edges(const engine::World& world) {
    const framework::FrameworkState* fw = framework::scene_state(world);
    if (!fw) return {0, 1024, 0};
    return {fw->view.view_y, fw->view.view_x + fw->view.game_width, fw->view.view_x};
}

// A counter: its left edge at `left`, centred on `y`, tinted and shaken by its signal.
void draw_counter(engine::Renderer& r, std::int64_t image, double left, double y, int blink) {
    if (!r.image_exists(image)) return;
    const engine::PointD o = r.origin(image);
    const double shift = blink > 0 ? blink_shift(blink) : 0;
    const std::uint32_t tint = blink > 0 ? blink_colour(blink) : engine::kWhite;
    // Adding the origin makes the place independent of where the image's origin lies: a 30 px high
    // image at y 36 has its top at 21 either way.
    r.draw_image(image, 0, left + shift + o.x, y - r.image_height(image) / 2.0 + o.y, 1, 1, 0, tint);
}

}  // namespace

// The hue repeats every 10 frames: a signal started at 20 gives 0, then 255 at 19, falling to
// about 28 at 11 and 0 at 10, and then runs through once more.
std::uint32_t blink_colour(int n) {
    return engine::make_colour_hsv(0, 255.0 * (n % 10) / 9.0, 255);
}

// At 36 degrees a frame a full swing takes 10 frames. The shift is 0 at n = 20, 15, 10 and 5 and
// peaks at about 1.9 px, as at n = 3.
double blink_shift(int n) {
    return 2 * std::sin(36.0 * n * std::numbers::pi / 180.0);
}

void currency_bar::open(engine::World& world) {
    world_ = &world;
    if (framework::FrameworkState* fw = framework::scene_state(world)) {
        fw->sprites.loadSprite("unit_sel/base_coin.png", kCoinPlate);
        fw->sprites.loadSprite("unit_sel/base_crystal.png", kCrystalPlate);
        if (options_.plus_sign) fw->sprites.loadSprite("unit_sel/btn_buy.png", kPlus);
    }
    render_money(options_.fit_w);
    render_crystals(options_.fit_w);
}

void currency_bar::close() {
    if (!world_) return;
    framework::free_text_image(*world_, money_img);
    framework::free_text_image(*world_, crystal_img);
    // Cleared so that a later draw or render does not use a freed image. world_ stays set, so
    // rendering after this creates images that need another close.
    money_img = crystal_img = -1;
}

void currency_bar::render_money(int box_w) {
    if (!world_) return;
    const framework::FrameworkState* fw = framework::scene_state(*world_);
    // Remembered as read, before rounding, because refresh_changed compares it with the saved
    // value to tell whether the image is stale.
    money_cnt = fw ? framework::keys::money.get(*fw) : 0;
    framework::free_text_image(*world_, money_img);
    money_img = framework::render_text_fit(*world_, kCounterSize, amount_text(money_cnt), kCounterStyle,
                                           box_w, options_.fit_h);
}

void currency_bar::render_crystals(int box_w) {
    if (!world_) return;
    const framework::FrameworkState* fw = framework::scene_state(*world_);
    crystal_cnt = fw ? framework::keys::crystals.get(*fw) : 0;
    framework::free_text_image(*world_, crystal_img);
    crystal_img = framework::render_text_fit(*world_, kCounterSize, amount_text(crystal_cnt), kCounterStyle,
                                             box_w, options_.fit_h);
}

void currency_bar::render_counters() {
    render_money(kCounterW);
    render_crystals(kCounterW);
}

void currency_bar::refresh_changed() {
    if (!world_) return;
    const framework::FrameworkState* fw = framework::scene_state(*world_);
    if (!fw) return;
    if (framework::keys::money.get(*fw) != money_cnt) render_money(kCounterW);
    if (framework::keys::crystals.get(*fw) != crystal_cnt) render_crystals(kCounterW);
}

void currency_bar::draw() {
    engine::Renderer* r = world_ ? framework::renderer_of(*world_) : nullptr;
    const framework::FrameworkState* fw = world_ ? framework::scene_state(*world_) : nullptr;
    if (r && fw) {
        const ViewEdges e = edges(*world_);
        r->draw_rect(e.left, e.top, e.right, e.top + kBarHeight, engine::kBlack, 0.3);
        // Positions count back from the right edge, so they hold at any view width. With the edge
        // at 1024 the coin plate is centred at 699 and its amount starts at 664.
        engine::draw_centred(*r, fw->sprites.image(kCoinPlate), e.right - kCoinX, e.top + kRowY);
        draw_counter(*r, money_img, e.right - kMoneyTextX, e.top + kRowY, money_blink_cntr);
        engine::draw_centred(*r, fw->sprites.image(kCrystalPlate), e.right - kCrystalX, e.top + kRowY);
        draw_counter(*r, crystal_img, e.right - kCrystalTextX, e.top + kRowY, crystal_blink_cntr);
        if (options_.plus_sign)
            engine::draw_centred(*r, fw->sprites.image(kPlus), e.right - kPlusX, e.top + kPlusY);
    }
    // Counting down after drawing lets a signal set to 20 use n = 20 to 1, which is 20 frames.
    if (money_blink_cntr > 0) --money_blink_cntr;
    if (crystal_blink_cntr > 0) --crystal_blink_cntr;
}

bool currency_bar::crystal_hit(double px, double py) const {
    const engine::Renderer* r = world_ ? framework::renderer_of(*world_) : nullptr;
    const framework::FrameworkState* fw = world_ ? framework::scene_state(*world_) : nullptr;
    if (!r || !fw) return false;
    const std::int64_t plate = fw->sprites.image(kCrystalPlate);
    if (!r->image_exists(plate)) return false;
    const ViewEdges e = edges(*world_);
    // With the right edge at 1024 and the top at 0, a 100 x 40 plate takes presses from x 850 to
    // 960 and y 4 to 68, edges included.
    const double half_w = r->image_width(plate) / 2.0 + kTapPadX;
    const double half_h = r->image_height(plate) / 2.0 + kTapPadY;
    const double cx = e.right - kCrystalX;
    const double cy = e.top + kRowY;
    return px >= cx - half_w && px <= cx + half_w && py >= cy - half_h && py <= cy + half_h;
}

void currency_bar::crystal_tap(engine::Instance& owner) {
    if (before_shop) before_shop();
    framework::play_effect(owner.world(), "click");
    if (framework::Game* game = framework::game_if_any(owner.world())) framework::dlog(*game, "buy_crystal");
    // The owner's handler for this timer has to open the shop. Another tap before it fires starts
    // the wait again and runs before_shop again.
    owner.alarm[kShopAlarm] = kShopAlarmFrames;
}

void go_to_shop(engine::World& world) {
    framework::room_goto_ext(world, framework::room::crystal_shop, framework::kTransitionFade, 1);
}

}  // namespace progression
