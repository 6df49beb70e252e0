#pragma once

#include "engine/core/instance.h"
#include "framework/sprites/sprite_cache.h"

namespace framework {

// The loading scene: its picture for two seconds, then the world map.
class load_screen final : public engine::Instance {
  public:
    int counter = 0;

    void create() override;
    void step() override;
    void draw() override;

  private:
    Sprite bg_;
    Sprite logo_;
};

}  // namespace framework
