#pragma once

#include "framework/touch/btn.h"

namespace framework {

// Old on/off buttons of the `sound` and `music` flags; frame 0 or 1 shows the flag. The live sound
// path reads the volume sliders' settings instead.
class btnSound final : public btn {
  public:
    void create() override;
    void user(int message) override;
};

class btnMusic final : public btn {
  public:
    void create() override;
    void user(int message) override;
};

}  // namespace framework
