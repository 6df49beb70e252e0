/*
 * Plays a rig's first animation once on top of a target and then removes itself. Creation places
 * the effect at once, and end_step moves it again after the target. Either the end of the
 * animation or the loss of the target destroys it.
 */
#include "battle/spells/effect.h"

#include "battle/state/battle_state.h"
#include "engine/core/world.h"
#include "engine/gfx/skeleton_gfx.h"
#include "engine/skeleton/skeleton_data.h"
#include "engine/skeleton/skeleton_instance.h"
#include "framework/scenes/scene_state.h"

namespace battle {

effect* create_effect(engine::World& world, const BattleState& state, const std::string& path,
                      const std::string& cache_name, const engine::Instance& target, EffectPlacement at) {
    auto data = state.load_rig ? state.load_rig(path, cache_name) : nullptr;
    // Without an animation there is nothing to show and no end to remove it by.
    if (!data || data->animations.empty()) return nullptr;
    auto* e = world.create<effect>(target.x, target.y, at.depth);
    e->target_obj = target.id();
    e->targ_depth = at.targ_depth;
    e->add_depth = at.add_depth;
    // The name is copied out first because data is moved away on the next line.
    const std::string first = data->animations.front().name;
    e->skeleton = std::make_unique<engine::SkeletonInstance>(std::move(data));
    e->skeleton->set_animation(0, first, false);
    e->follow();
    return e;
}

bool effect::follow() {
    // The target is kept as an id and looked up on each call, so no pointer to it is held between
    // steps.
    const engine::Instance* t = world().get(target_obj);
    if (!t || !t->alive()) {
        world().destroy(id());
        return false;
    }
    x = t->x + add_cords[0];
    y = t->y + add_cords[1];
    // In this mode the depth given at creation is overwritten: a target at 50 with add_depth -1
    // puts the effect at 49.
    if (targ_depth == 1) depth = t->depth + add_depth;
    return true;
}

void effect::end_step() {
    follow();
}

void effect::animation_end(int track) {
    if (track == 0) world().destroy(id());
}

void effect::draw() {
    if (engine::Renderer* r = framework::renderer_of(world()); r && skeleton)
        engine::draw_skeleton(*r, *this);
}

}  // namespace battle
