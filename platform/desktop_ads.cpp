/*
 * Simulates an ad service on desktop by covering the game with a drawn placeholder screen. Showing
 * an ad creates that screen as an instance, which counts down and draws itself, while take_input
 * keeps presses from the game and closes the screen once it allows it. Results go back as ad
 * events through the world given to start, so nothing can be loaded or shown before then. The
 * service knows the screen by id, and the screen reports its own end so that the id is cleared.
 */
#include "platform/desktop_ads.h"

#include <algorithm>

#include "engine/app/runtime.h"
#include "engine/core/log.h"

namespace platform {
namespace {

struct CloseBox {
    double x1, y1, x2, y2;
    bool contains(engine::PointD p) const { return p.x >= x1 && p.x <= x2 && p.y >= y1 && p.y <= y2; }
};

// Used for both drawing and hit testing, so the visible square and the touch area stay the same.
// It is measured from the overlay's top right corner.
CloseBox close_box(const engine::View& v) {
    const double x2 = v.overlay_w - DesktopAds::kCloseMargin;
    const double y1 = DesktopAds::kCloseMargin;
    return {x2 - DesktopAds::kCloseSize, y1, x2, y1 + DesktopAds::kCloseSize};
}

}  // namespace

ad_placeholder::ad_placeholder(DesktopAds& service, bool rewarded, int frames)
    : service_(service), rewarded_(rewarded), frames_left_(std::max(0, frames)) {
    persistent = true;
}

void ad_placeholder::step() {
    if (frames_left_ > 0) --frames_left_;
}

void ad_placeholder::draw_gui() {
    engine::Runtime* rt = service_.runtime();
    if (!rt) return;
    engine::Renderer& r = rt->gfx();
    const engine::View& v = r.view();
    r.draw_rect(0, 0, v.overlay_w, v.overlay_h, 0x101018, 1);
    r.draw_rect(v.overlay_w * 0.2, v.overlay_h * 0.25, v.overlay_w * 0.8, v.overlay_h * 0.75, 0x2A3A5A, 1);
    // Rendered on the first draw, when a runtime is at hand, and again if the renderer no longer
    // has the image.
    if (!r.image_exists(title_image_))
        title_image_ = rt->text().render_text(40, rewarded_ ? "Rewarded video" : "Advertisement", 0);
    r.draw_image(title_image_, 0, (v.overlay_w - r.image_width(title_image_)) / 2, v.overlay_h * 0.35);
    // Rounds up so that the countdown does not show 0 while frames remain: at 60 frames a second,
    // 61 frames read as 2 and 60 as 1.
    const int seconds = (frames_left_ + engine::kFps - 1) / engine::kFps;
    const std::string label = closable() ? (rewarded_ ? "Reward earned" : "")
                                         : (rewarded_ ? "Reward in " : "Close in ") + std::to_string(seconds);
    // Text is rendered only when it changes, not every frame, and the old image is freed first. An
    // empty label leaves no image, so nothing is drawn for it.
    if (label != label_) {
        free_label();
        label_ = label;
        if (!label_.empty()) label_image_ = rt->text().render_text(28, label_, 0);
    }
    if (r.image_exists(label_image_))
        r.draw_image(label_image_, 0, (v.overlay_w - r.image_width(label_image_)) / 2, v.overlay_h * 0.55);
    if (!closable()) return;
    const CloseBox b = close_box(v);
    r.draw_rect(b.x1, b.y1, b.x2, b.y2, 0xE0E0E0, 1);
    r.draw_line(b.x1 + 14, b.y1 + 14, b.x2 - 14, b.y2 - 14, 0x101018);
    r.draw_line(b.x2 - 14, b.y1 + 14, b.x1 + 14, b.y2 - 14, 0x101018);
}

void ad_placeholder::free_label() {
    if (engine::Runtime* rt = service_.runtime()) rt->gfx().free_image(label_image_);
    label_image_ = engine::kNoImage;
}

void ad_placeholder::destroy() {
    free_label();
    if (engine::Runtime* rt = service_.runtime()) rt->gfx().free_image(title_image_);
    // Clearing the id keeps a repeated call from freeing the same image twice.
    title_image_ = engine::kNoImage;
    service_.screen_gone(*this);
}

void ad_placeholder::clean_up() {
    destroy();
}

DesktopAds::DesktopAds(const NetworkState& network, std::function<engine::Runtime*()> runtime)
    : network_(network), runtime_(std::move(runtime)) {}

void DesktopAds::start(engine::World& world, std::string_view app_key, int arg) {
    world_ = &world;
    engine::log_info("ads: started with app key " + std::string(app_key) + ", " + std::to_string(arg));
}

void DesktopAds::post(std::string_view type, std::string_view action, int sta) {
    if (world_) world_->post_async_later(ads_event(type, action, sta));
}

void DesktopAds::load_interstitial() {
    if (!world_) return;
    // The latest load decides: one made offline also discards an interstitial that was loaded
    // earlier.
    loaded_ = network_.online;
    post("inter", "load", loaded_ ? 1 : 0);
}

ad_placeholder* DesktopAds::screen() const {
    // Looked up by id on each call, since a stored pointer would dangle once the instance is gone.
    return world_ ? world_->get<ad_placeholder>(screen_) : nullptr;
}

void DesktopAds::open(bool rewarded) {
    // Callers must have checked world_ and that no other screen is open.
    auto* s = world_->create<ad_placeholder>(0, 0, ad_placeholder::kDepth, *this, rewarded,
                                             rewarded ? kRewardedFrames : kInterstitialFrames);
    screen_ = s->id();
}

void DesktopAds::show_interstitial(std::string_view /*placement*/) {
    if (!world_) return;
    if (!loaded_ || screen()) {
        post("inter", "show", 0);
        return;
    }
    // Each load pays for one show; a refusal above leaves the loaded flag as it was.
    loaded_ = false;
    open(false);
    engine::log_info("ads: interstitial shown");
    post("inter", "show", 1);
}

bool DesktopAds::rewarded_available() {
    return world_ && network_.online && !screen();
}

void DesktopAds::show_rewarded(std::string_view /*placement*/) {
    if (!rewarded_available()) {
        post("reward", "show", 0);
        return;
    }
    open(true);
    post("reward", "show", 1);
}

bool DesktopAds::press_close() {
    ad_placeholder* s = screen();
    if (!s || !s->closable()) return false;
    // Read before the destroy, after which the screen must not be used.
    const bool rewarded = s->rewarded();
    world_->destroy(s);
    // The reward is posted ahead of the close, and only here, so a rewarded screen removed in
    // another way grants nothing.
    if (rewarded) post("reward", "congrat", 1);
    post(rewarded ? "reward" : "inter", "close", 1);
    return true;
}

void DesktopAds::screen_gone(const ad_placeholder& s) {
    // Only the current screen may clear the id, so a late report from an older one does no harm.
    if (s.id() == screen_) screen_ = engine::none;
}

// The game sees no press while the ad covers it; the back key is swallowed too.
void DesktopAds::take_input(engine::Input& input) {
    ad_placeholder* s = screen();
    if (!s) return;
    engine::Runtime* rt = runtime();
    for (int i = 0; i < engine::kMaxTouches; ++i) {
        if (!input.touch_pressed(i)) continue;
        if (rt && close_box(rt->gfx().view()).contains(input.touch_overlay(i))) press_close();
        // The screen was looked up before the loop, so the press that closes it, and any other in
        // the same frame, is still withheld from the game.
        input.consume_touch_press(i);
    }
    if (input.back_pressed()) input.consume_back();
}

}  // namespace platform
