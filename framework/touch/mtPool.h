#pragma once

#include "engine/core/instance.h"

namespace framework {

// Touch pool: the only source of press and release events, and the back-key owner.
class mtPool final : public engine::Instance {};

}  // namespace framework
