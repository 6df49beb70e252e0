#pragma once

#include <string_view>

namespace platform {

// Types of the asynchronous events the platform services post to the world.
// "remote_config": data {"id": "remote_config", "fetch": 1 when the configuration arrived, else 0}.
inline constexpr std::string_view kRemoteConfigEvent = "remote_config";
// "assets_copy" (Android): the packaged assets are copied and readable; data {}.
inline constexpr std::string_view kAssetsCopyEvent = "assets_copy";

}  // namespace platform
