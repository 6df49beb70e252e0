#include "engine/core/instance.h"

#include "engine/skeleton/skeleton_instance.h"

namespace engine {

// Out of line so that the skeleton member's type is complete where it is destroyed.
Instance::Instance() = default;
Instance::~Instance() = default;

}  // namespace engine
