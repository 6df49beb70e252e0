#pragma once

#include <functional>
#include <string>

#include "engine/core/time.h"
#include "engine/gfx/renderer.h"
#include "platform/ads.h"
#include "platform/network.h"

namespace engine {
class Runtime;
}

namespace platform {

class DesktopAds;

// The full-screen stand-in for an ad: a countdown, then a close button. It lives across scenes
// and is drawn over the whole screen overlay.
class ad_placeholder final : public engine::Instance {
  public:
    static constexpr int kDepth = -2000000000;
    ad_placeholder(DesktopAds& service, bool rewarded, int frames);

    bool rewarded() const { return rewarded_; }
    bool closable() const { return frames_left_ == 0; }

    void step() override;
    void draw_gui() override;
    void destroy() override;
    void clean_up() override;

  private:
    void free_label();

    DesktopAds& service_;
    bool rewarded_;
    int frames_left_;
    std::string label_;
    engine::ImageId label_image_ = engine::kNoImage;
    engine::ImageId title_image_ = engine::kNoImage;
};

// Desktop ad service: an interstitial loads at once when the network is up, and every ad is the
// placeholder screen. A rewarded video counts as watched when its countdown has run out; its close
// then reports "congrat" before "close".
class DesktopAds final : public Ads {
  public:
    static constexpr int kInterstitialFrames = 3 * engine::kFps;
    static constexpr int kRewardedFrames = 5 * engine::kFps;
    // The close button, in screen-overlay units from the top-right corner.
    static constexpr double kCloseSize = 56;
    static constexpr double kCloseMargin = 20;

    // `runtime` is read when drawing and may give null (logic runs draw nothing).
    DesktopAds(const NetworkState& network, std::function<engine::Runtime*()> runtime);

    void start(engine::World& world, std::string_view app_key, int arg) override;
    void load_interstitial() override;
    void show_interstitial(std::string_view placement) override;
    bool rewarded_available() override;
    void show_rewarded(std::string_view placement) override;
    void take_input(engine::Input& input) override;

    ad_placeholder* screen() const;
    // What a press on the close button does; false while the countdown runs or no ad shows.
    bool press_close();
    engine::Runtime* runtime() const { return runtime_ ? runtime_() : nullptr; }

  private:
    friend class ad_placeholder;
    void post(std::string_view type, std::string_view action, int sta);
    void open(bool rewarded);
    void screen_gone(const ad_placeholder& screen);

    const NetworkState& network_;
    std::function<engine::Runtime*()> runtime_;
    engine::World* world_ = nullptr;
    bool loaded_ = false;
    engine::InstanceId screen_ = engine::none;
};

}  // namespace platform
