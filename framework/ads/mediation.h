#pragma once

#include "engine/core/instance.h"

namespace framework {

// Ad mediator: rewarded videos and interstitials.
class mediation final : public engine::Instance {};

}  // namespace framework
