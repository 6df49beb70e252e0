#include "progression/world_map/map_points.h"

namespace progression {

const std::array<MapPoint, kMapLevels>& map_points() {
    // The path winds up and down the landscape, left to right. It keeps low enough that the
    // current level's shield, drawn 100 px above its point, stays below the currency bar; level 1's
    // token stands clear of the Army button below it.
    static const std::array<MapPoint, kMapLevels> points{{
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
    return points;
}

}  // namespace progression
