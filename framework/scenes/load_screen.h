#pragma once

#include "engine/core/instance.h"

namespace framework {

// Loading scene: opens the world map after two seconds.
class load_screen final : public engine::Instance {
  public:
    void create() override;
    void on_alarm(int index) override;
};

}  // namespace framework
