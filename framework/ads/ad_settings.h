#pragma once

#include <string_view>

namespace framework {

// Build settings of the ad-mediation service: the app keys of the iOS build and of every other
// build. They identify the app to the service and are published with it; they are not secrets.
inline constexpr std::string_view kAdsAppKeyIos = "3f9a1c7e2";
inline constexpr std::string_view kAdsAppKeyOther = "b84d0e6a5";
// The service's second start argument.
inline constexpr int kAdsStartArg = 1;

}  // namespace framework
