#pragma once

#include "engine/core/instance.h"

namespace framework {

// Sound manager: owns the sound record and the scene music. Lives across all scenes.
class sound_manager final : public engine::Instance {};

}  // namespace framework
