#pragma once

#include "engine/core/instance.h"

namespace framework {

// Global controller: texts, previous scene, resume, update-prompt replies, desktop window keys.
class global_ctrl final : public engine::Instance {};

}  // namespace framework
