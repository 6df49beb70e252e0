/*
 * Runs the shop pack that is paid for with a rewarded video. A press and release that count as a
 * tap start the button's animation; step waits for it to finish and sends kTap, which leads
 * through kAction to the reward request. type has to be set before kBuild arrives, because the
 * images and reward_type are derived from it. Drawing also keeps the loading picture turning while
 * no reward is available.
 */
#include "progression/shop/crystal_shop_btn_andr.h"

#include <string_view>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/gfx/color.h"
#include "engine/gfx/renderer.h"
#include "framework/ads/reward_ctrl.h"
#include "framework/game.h"
#include "framework/scenes/scene_state.h"
#include "framework/text/localisation.h"

namespace progression {

namespace {

constexpr std::string_view kRewardPrefix = "reward_";
constexpr const char* kLoad = "spr_load";
constexpr double kIconRowAbove = 130;
constexpr double kIconGap = 6;
constexpr double kLoadStep = 0.5;
constexpr double kLoadFrames = 10;
const std::uint32_t kWaitingGrey = engine::make_rgb(128, 128, 128);

}  // namespace

void crystal_shop_btn_andr::user(int message) {
    if (message == kBuild) build();
    else if (message == kTap) user(kAction);
    else if (message == kAction) action();
}

void crystal_shop_btn_andr::build() {
    engine::World& w = world();
    framework::FrameworkState* fw = framework::scene_state(w);
    if (!fw || !type.starts_with(kRewardPrefix)) {
        engine::log_error("shop: pack type '" + type + "' is not a reward");
        return;
    }
    // "reward_diamondss_15" gives "diamondss_15" here, while the pack's picture below is still
    // looked up by the full type.
    reward_type = type.substr(kRewardPrefix.size());
    ad_image_ = fw->sprites.loadSprite("crystal_shop/btn_ads.png", "crystal_shop_btn_ads").image;
    sprite_index = fw->sprites.loadSprite("crystal_shop/old/" + type + ".png", "crystal_shop_" + type).image;
    crystal_image_ = fw->sprites.loadSprite("crystal_shop/old/crystal.png", "crystal_shop_crystal").image;
    fw->sprites.loadSprite("UI/spr_load.png", kLoad);
    if (reward_type == framework::reward_ctrl::kCrystals15) {
        // Frees the earlier label first, so a second kBuild doesn't leave its image behind.
        framework::free_text_image(w, label_);
        label_ = framework::render_text_fit(w, 28, "x 15", 6, 100, 40);
    }
}

void crystal_shop_btn_andr::press() {
    // A further press while one is held doesn't replace the start point that is_tap measures from.
    if (!tap.held) tap.hold(mt_mouse_x, mt_mouse_y);
}

void crystal_shop_btn_andr::release() {
    // Releases are ignored while the animation counts down, so one tap leads to one request.
    if (tap.click_cntr > 0 || !tap.held) return;
    tap.held = false;
    if (!tap.is_tap(mt_mouse_x, mt_mouse_y)) return;
    framework::play_effect(world(), "click");
    tap.start(kAdButtonScale);
}

void crystal_shop_btn_andr::step() {
    if (tap.advance()) user(kTap);
}

void crystal_shop_btn_andr::action() {
    if (reward_type != framework::reward_ctrl::kCrystals15) return;
    // Availability is asked only now, after the animation, so a tap on the greyed button still
    // clicks and animates but requests nothing.
    if (framework::reward_available(world())) framework::ask_for_reward(world(), reward_type);
}

void crystal_shop_btn_andr::clean_up() {
    framework::free_text_image(world(), label_);
    label_ = -1;
}

void crystal_shop_btn_andr::draw() {
    engine::Renderer* r = framework::renderer_of(world());
    const framework::FrameworkState* fw = framework::scene_state(world());
    if (!r || !fw) return;
    if (r->image_exists(sprite_index)) r->draw_image(sprite_index, 0, x, y);
    // icon and label side by side, centred together above the centre
    const double icon_w = r->image_exists(crystal_image_) ? r->image_width(crystal_image_) : 0;
    const double label_w = r->image_exists(label_) ? r->image_width(label_) : 0;
    // With an icon 40 wide and a label 50 wide the row is 96 wide: left is x - 48, the icon's
    // centre x - 28 and the label's left edge x - 2.
    const double left = x - (icon_w + kIconGap + label_w) / 2;
    const double row = y - kIconRowAbove;
    if (icon_w > 0) r->draw_image(crystal_image_, 0, left + icon_w / 2, row);
    if (label_w > 0) {
        // The label isn't centred on its origin, so the origin is added to turn a top-left corner
        // into the point to draw at.
        const engine::PointD o = r->origin(label_);
        r->draw_image(label_, 0, left + icon_w + kIconGap + o.x, row - r->image_height(label_) / 2.0 + o.y);
    }
    const double plate_bottom = r->image_exists(sprite_index) ? y + r->image_height(sprite_index) / 2.0 : y;
    const bool ready = framework::reward_available(world());
    if (r->image_exists(ad_image_))
        r->draw_image(ad_image_, 0, x, plate_bottom, tap.scale, tap.scale, 0, ready ? engine::kWhite : kWaitingGrey);
    if (!ready) {
        const std::int64_t load = fw->sprites.image(kLoad);
        if (r->image_exists(load)) r->draw_image(load, load_frame, x, plate_bottom);
        // Moves on per draw, not per step: 0, 0.5 and so on up to 10, then 10.5 goes back to 0,
        // which makes 21 draws a turn.
        load_frame += kLoadStep;
        if (load_frame > kLoadFrames) load_frame = 0;
    }
}

}  // namespace progression
