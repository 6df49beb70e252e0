#pragma once

#include "engine/core/world.h"

namespace platform {

// Android copies the packaged assets out of the app bundle on start and reports it with a
// kAssetsCopyEvent. Here the copy is immediate: the report reaches the world in the next frame.
// Tests turn `report` off and post the event themselves when they want it.
class AssetsCopy {
  public:
    bool report = true;
    int starts = 0;
    void start(engine::World& world);
};

}  // namespace platform
