#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "platform/network.h"

namespace platform {

// Posted once the service is ready; data {"id": "promo_ready"}.
inline constexpr std::string_view kPromoReadyEvent = "promo_ready";
// What current_promo() gives when there is nothing to show.
inline constexpr std::string_view kEmptyPromo = "empty_promo";

// Cross-promotion of the publisher's other apps.
class CrossPromo {
  public:
    virtual ~CrossPromo() = default;
    virtual void start(engine::World& world, int arg) = 0;
    virtual int validate() = 0;  // 1 when a promo can be shown
    virtual std::string current_promo() = 0;
    virtual double life_seconds() = 0;
    virtual double pause_seconds() = 0;
    virtual std::string link() = 0;
    virtual int plays_ads() = 0;
    // The promo's picture put into the icon; the caller owns the image. kNoImage when there is none.
    virtual engine::ImageId icon_image() = 0;
};

// The app's bundle name in a store link: the "id" query value, else the last path part.
std::string bundle_from_link(std::string_view link);

// Desktop: ready a frame after the first start, one promo while the network is up, and the promotion
// picture of the game's own art, loaded by `picture` (kNoImage when it cannot be had).
class DesktopCrossPromo final : public CrossPromo {
  public:
    static constexpr std::string_view kPromo = "desktop_promo";
    static constexpr std::string_view kLink = "https://example.com/games";
    DesktopCrossPromo(const NetworkState& network, std::function<engine::ImageId()> picture)
        : network_(network), picture_(std::move(picture)) {}
    void start(engine::World& world, int arg) override;
    int validate() override { return network_.online ? 1 : 0; }
    std::string current_promo() override;
    double life_seconds() override { return 5; }
    double pause_seconds() override { return 10; }
    std::string link() override { return std::string(kLink); }
    int plays_ads() override { return 0; }
    engine::ImageId icon_image() override { return picture_ ? picture_() : engine::kNoImage; }

  private:
    const NetworkState& network_;
    std::function<engine::ImageId()> picture_;
    bool started_ = false;
};

// Test double: every answer is a field; the test posts the ready event when it wants it.
class ScriptedCrossPromo final : public CrossPromo {
  public:
    void start(engine::World& world, int arg) override;
    int validate() override { return valid; }
    std::string current_promo() override { return promo; }
    double life_seconds() override { return life; }
    double pause_seconds() override { return pause; }
    std::string link() override { return url; }
    int plays_ads() override { return ads; }
    engine::ImageId icon_image() override;
    void deliver_ready();

    int starts = 0;
    int valid = 1;
    std::string promo = "other_app";
    double life = 5;
    double pause = 10;
    std::string url = "https://play.google.com/store/apps/details?id=com.example.other";
    int ads = 0;
    engine::ImageId image = engine::kNoImage;
    int images_given = 0;

  private:
    engine::World* world_ = nullptr;
};

}  // namespace platform
