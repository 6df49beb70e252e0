#pragma once

#include <array>

namespace progression {

inline constexpr int kMapLevels = 50;
inline constexpr double kMapWidth = 4832;

struct MapPoint {
    double x;  // from the map's left edge
    double y;  // from the scene's vertical centre, downwards
};

// The level points along the path, index = level index (0-based, as `cur_lvl`).
const std::array<MapPoint, kMapLevels>& map_points();

}  // namespace progression
