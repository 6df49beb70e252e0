#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace framework {

using UnitLevelXp = std::map<std::string, std::vector<double>, std::less<>>;

// Commander experience thresholds of levels 0 to 20.
std::vector<double> make_skeleton_lvl_xp();
// Per ally unit type, experience thresholds of levels 0 to 10.
UnitLevelXp make_unit_lvl_xp();

}  // namespace framework
