#pragma once

#include "engine/core/instance.h"

namespace framework {

// The transition over the first frames of a new scene: its start message captures the old screen
// and takes over drawing to the window; its end message ends it.
inline constexpr int kSwapStartMessage = 0;
inline constexpr int kSwapEndMessage = 1;

class swap_room final : public engine::Instance {
  public:
    int type = 0;  // -1 plain cut, 1 blurred slide, anything else cross-fade
    double pos = 0;
    double anim_sped = 0.1;
    std::int64_t screenshot = -1;

    void create() override;
    void user(int message) override;
    void draw_post() override;
    void clean_up() override;

  private:
    void draw_fade();
    void draw_slide();
    bool drawing_by_hand_ = false;
};

// The hop through `free_res`: shows the captured old screen while loaded art is freed, then makes
// the real change.
class free_res_ctrl final : public engine::Instance {
  public:
    int rmm = 0;
    int type = 0;
    std::int64_t screenshot = -1;

    void create() override;
    void room_start() override;
    void on_alarm(int index) override;
    void draw() override;
    void clean_up() override;
};

}  // namespace framework
