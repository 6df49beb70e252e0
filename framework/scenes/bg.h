#pragma once

#include "engine/core/instance.h"

namespace framework {

// Background of the parents' and language scenes; the back key on the world map.
class bg final : public engine::Instance {};

}  // namespace framework
