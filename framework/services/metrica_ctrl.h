#pragma once

#include <cstdint>
#include <string>

#include "engine/core/instance.h"
#include "engine/core/time.h"

namespace framework {

// Analytics controller: the session and its running time, and every scene visit.
class metrica_ctrl final : public engine::Instance {
  public:
    static constexpr int kPeriod = 10 * engine::kFps;

    std::int64_t time_cntr = 0;       // frames since creation
    std::int64_t room_time_cntr = 0;  // frames since the current scene started
    int room_cntr = 1;                // ordinal of the current scene in this run

    // Minute of the run, from 1.
    static std::int64_t run_minute(std::int64_t time_cntr);
    // Time in the scene in tens of seconds, rounded up.
    static std::int64_t scene_tens(std::int64_t room_time_cntr);

    void create() override;
    void step() override;
    void on_alarm(int index) override;
    void room_start() override;
    void room_end() override;

  private:
    std::int64_t born_frame_ = -1;
    std::string born_scene_;
};

}  // namespace framework
