#pragma once

#include "engine/core/instance.h"

namespace framework {

// Analytics controller: reports the game's analytics events.
class metrica_ctrl final : public engine::Instance {};

}  // namespace framework
