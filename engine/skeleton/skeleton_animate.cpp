/*
 * Turns a skeleton's queued signals into handler calls on its instance, and converts image fields
 * into placement and tint. The skeleton advances first, so signals raised by that step go out in
 * the same call.
 */
#include "engine/skeleton/skeleton_animate.h"

namespace engine {

SkeletonPlacement placement_of(const Instance& inst) {
    return {inst.x, inst.y, inst.image_xscale, inst.image_yscale, inst.image_angle};
}

SkeletonColor tint_of(const Instance& inst) {
    // Each byte becomes a 0 to 1 float: 0xFF8000 gives 1, about 0.502 and 0.
    const std::uint32_t c = inst.image_blend;
    return {static_cast<float>((c >> 16) & 0xFF) / 255.f, static_cast<float>((c >> 8) & 0xFF) / 255.f,
            static_cast<float>(c & 0xFF) / 255.f, static_cast<float>(inst.image_alpha)};
}

void animate_skeleton(Instance& inst) {
    if (!inst.skeleton) return;
    inst.skeleton->advance();
    deliver_skeleton_signals(inst);
}

void deliver_skeleton_signals(Instance& inst) {
    if (!inst.skeleton || !inst.skeleton->has_signals()) return;
    const SkeletonInstance* owner = inst.skeleton.get();
    const std::vector<SkeletonSignal> signals = inst.skeleton->take_signals();
    for (const SkeletonSignal& s : signals) {
        // Checked before each signal because the previous handler may have destroyed the instance
        // or swapped its skeleton; owner is dereferenced only after this.
        if (!inst.alive() || inst.skeleton.get() != owner) return;
        // Generations are unique across instances, so a skeleton replaced at the same address
        // still rejects the old one's signals here.
        if (!owner->signal_current(s)) continue;
        if (s.kind == SkeletonSignal::Kind::event)
            inst.skeleton_event(s.name, s.track);
        else
            inst.animation_end(s.track);
    }
}

}  // namespace engine
