#include "progression/world_map/map_points.h"

namespace progression {

namespace {

// The path as drawn on a map as tall as the window; lifted into the band between the top bar and the
// bottom buttons (their tops stand 142 below the middle at 575 tall), so that no level's token lies
// under a button wherever the map is scrolled.
constexpr double kHighest = -73.5;
constexpr double kLowestDrawn = 200.5;
constexpr double kLowest = 126;

MapPoint into_band(MapPoint p) {
    p.y = kHighest + (p.y - kHighest) * (kLowest - kHighest) / (kLowestDrawn - kHighest);
    return p;
}

}  // namespace

const std::array<MapPoint, kMapLevels>& map_points() {
    // The path winds up and down the landscape, left to right. It keeps low enough that the
    // current level's shield, drawn 100 px above its point, stays below the currency bar.
    static const std::array<MapPoint, kMapLevels> drawn{{
        {399, 136},   {477, 83.5}, {405, -19.5},    {470, -51},  {560, -60},    // 1-5
        {650, -44},   {720, -5},   {800, 70},       {900, 140},  {1042, 187.5}, // 6-10
        {1130, 120},  {1200, 40},  {1260, -30},     {1340, -53}, {1430, -41},   // 11-15
        {1500, 0},    {1560, 85},  {1630, 150},     {1710, 190}, {1791.2, 196.5}, {1880, 130},
        {1950, 50},   {2030, -23}, {2110, -47},     {2200, -56}, {2300, -41},     {2390, -10},
        {2480, 40},   {2600, -10}, {2704.2, -73.5}, {2790, -56}, {2880, -47},     {2960, -23},
        {3040, 50},   {3120, 120}, {3210, 165},     {3300, 130}, {3380, 80},      {3460, 35},
        {3538.2, 8.5}, {3620, -30}, {3700, -51},    {3790, -58}, {3880, -41},     {3960, -10},
        {4040, 60},   {4120, 130}, {4210, 180},     {4320, 195}, {4417, 200.5},  // 46-50
    }};
    static const std::array<MapPoint, kMapLevels> points = [] {
        std::array<MapPoint, kMapLevels> out{};
        for (std::size_t i = 0; i < out.size(); ++i) out[i] = into_band(drawn[i]);
        return out;
    }();
    return points;
}

}  // namespace progression
