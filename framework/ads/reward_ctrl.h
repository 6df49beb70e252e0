#pragma once

#include "engine/core/instance.h"

namespace framework {

// Reward controller: pays out rewarded videos.
class reward_ctrl final : public engine::Instance {};

}  // namespace framework
