/*
 * Counts each start and, while reporting is on, posts the completion event.
 */
#include "platform/assets_copy.h"

#include "platform/events.h"

namespace platform {

void AssetsCopy::start(engine::World& world) {
    ++starts;
    if (report) world.post_async({std::string(kAssetsCopyEvent), nlohmann::json::object()});
}

}  // namespace platform
