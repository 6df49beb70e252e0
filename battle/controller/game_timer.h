#pragma once

#include <cstdint>

#include "engine/core/instance.h"

namespace battle {

// The battle's countdown. It runs from the set-up on; its end kills the commander.
inline constexpr int kTimeUpMessage = 0;

class game_timer final : public engine::Instance {
  public:
    void create() override;
    void on_alarm(int index) override;
    void user(int message) override;
    void end_step() override;
    void draw_end() override;
    void room_start() override;
    void room_end() override;
    void clean_up() override;

    void rebuild_text();

    int time = 0;  // seconds left
    int red_cntr = 0;
    bool end_game = false;
    double xstart = 0;
    std::int64_t text_image = -1;

  private:
    void free_text();
};

}  // namespace battle
