// The intro comic: the lord's rise told in four panels that appear one after another on a page.
#pragma once

#include "tools/artgen/rig.h"

#include <nlohmann/json.hpp>

namespace artgen {

// The page and its panels; the entry's "cast" holds the unit entries whose figures the panels draw.
void comic_rig(Rig& r, const nlohmann::json& e);
// The panels' reveal, one after another, on the comic's one animation.
void comic_animation(Animation& a);

}  // namespace artgen
