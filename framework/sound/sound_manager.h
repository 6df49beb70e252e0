#pragma once

#include "engine/core/instance.h"

namespace framework {

// Sound manager: owns the sound record and the scene music. Lives across all scenes.
class sound_manager final : public engine::Instance {
  public:
    void create() override;
    void begin_step() override;
    void room_start() override;
    void room_end() override;

  private:
    void start_scene_music(const char* name);
};

}  // namespace framework
