#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/time.h"
#include "framework/sprites/sprite_cache.h"
#include "framework/touch/touchable.h"

namespace engine {
class World;
}

namespace framework {

// Cross-promotion: checks every few seconds whether an icon of another app may show in this scene
// and places one at the scene's centre; after the icon's life and a pause it checks again.
class promo_control final : public engine::Instance {
  public:
    static constexpr int kCheckTimer = 1;
    static constexpr int kFirstCheckAfterReady = 2 * engine::kFps;
    static constexpr int kCheckOnSceneStart = 1 * engine::kFps;
    static constexpr int kCheckPeriod = 5 * engine::kFps;

    int initialize = 0;      // 1 once the service is ready (from the start on the desktop)
    std::vector<int> rooms;  // scenes that may show the icon: the world map
    engine::InstanceId icon = engine::none;

    void create() override;
    void room_start() override;
    void on_alarm(int index) override;
    void async(const engine::AsyncEvent& event) override;

  private:
    bool in_list() const;
};

// The promotion icon: appears, idles for its life, leaves, and opens the promoted app's link
// when pressed.
class promo_icon final : public touchable {
  public:
    static constexpr int kDepth = -11111;
    static constexpr double kHalfSize = 60;  // of the touch area around the centre
    static constexpr std::string_view kDefaultLink = "https://example.com/games";
    static constexpr std::string_view kAppear = "0_action_0";
    static constexpr std::string_view kIdle = "0_action_0_";
    static constexpr std::string_view kLeave = "0_action_1";
    static constexpr std::string_view kIconSlot = "icon";  // the rig's part the promoted picture replaces

    int time_life = 5 * engine::kFps;
    int time_pause = 10 * engine::kFps;
    std::string url{kDefaultLink};
    std::string bundle;
    ImageHandle icon_image = kNoSprite;
    bool icon_is_placeholder = true;

    const std::string& animation() const { return anim_; }

    void create() override;
    void on_alarm(int index) override;
    void animation_end(int track) override;
    void room_end() override;
    void destroy() override;
    void draw() override;
    void press() override;
    std::optional<Box> touch_box() const override;

  private:
    void play(std::string_view name, bool loop);
    std::string anim_;
    std::string icon_part_;  // image path of the rig's icon part
};

// The world map's set-up places these two, once a run: the update-prompt scheduler and the
// promotion; both then live across scenes.
void place_menu_services(engine::World& world);

}  // namespace framework
