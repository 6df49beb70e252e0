#pragma once

#include "engine/core/instance.h"
#include <cstdint>

#include "engine/core/time.h"
#include "framework/sprites/sprite_cache.h"

namespace framework {

// Boot controller of the start scene: logo, waits for the platform, the persistent objects, the
// language pick and the change to the loading scene.
class start_ctrl final : public engine::Instance {
  public:
    // Length of the logo animation.
    static constexpr int kLogoFrames = 90;
    // How long Android may wait on the logo for the packaged-assets report before going on.
    static constexpr int kCopyReportWait = 10 * engine::kFps;
    static constexpr const char* kLogoSound = "snd_start_logo";
    static constexpr std::uint32_t kLogoBackground = 0xFFFFFF;

    // The persistent objects are made, once: after the logo and the assets' copy.
    static constexpr int kMakeObjectsMessage = 1;
    // The ad service starts and the last wait before the loading scene begins.
    static constexpr int kLastWaitMessage = 0;

    int start_optimize = 0;  // first run: both waits last 3 seconds
    int assets_init = 0;     // packaged assets ready

    void create() override;
    void step() override;
    void draw() override;
    void on_alarm(int index) override;
    void user(int message) override;
    void async(const engine::AsyncEvent& event) override;

  private:
    void logo_end();

    int logo_frame_ = 0;
    ImageHandle logo_image_ = kNoSprite;
    bool logo_ = true;
    bool logo_held_ = false;
    bool objects_created_ = false;
};

// Starts the remote configuration and raises `remote_init` when it has arrived.
class remote_config_ctrl final : public engine::Instance {
  public:
    void create() override;
    void async(const engine::AsyncEvent& event) override;
};

}  // namespace framework
