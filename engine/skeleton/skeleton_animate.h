#pragma once

#include "engine/core/instance.h"
#include "engine/skeleton/skeleton_instance.h"

namespace engine {

// The instance's own image fields as a skeleton placement and tint (image_blend is 0xRRGGBB).
SkeletonPlacement placement_of(const Instance& inst);
SkeletonColor tint_of(const Instance& inst);

// Once a frame per instance, from the world's animate hook: advances the instance's skeleton and
// then delivers the frame's events (skeleton_event) and animation ends (animation_end), in the
// order they happened. A handler may change the animation, replace the skeleton or destroy the
// instance: what the replaced animation still had queued is dropped, and nothing more is
// delivered to a destroyed instance.
void animate_skeleton(Instance& inst);
void deliver_skeleton_signals(Instance& inst);

}  // namespace engine
