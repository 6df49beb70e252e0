#pragma once

#include <cstdint>

#include "engine/gfx/color.h"

namespace framework {

// Letters on the windows' dark plates (settings, pause, dialogs): light, as dark letters there do
// not read, with or without a dark edge.
inline constexpr std::uint32_t kPlateTextColour = engine::make_rgb(242, 230, 200);

}  // namespace framework
