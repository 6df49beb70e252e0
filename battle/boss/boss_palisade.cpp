/*
 * Shows the palisade's damage and fall through a chain of animations: idle_1, action_1 below half
 * health, idle_2, then action_2 on death. The death message sets the bosses running and tells the
 * controller to move the camera.
 */
#include "battle/boss/boss_palisade.h"

#include "battle/boss/boss.h"
#include "battle/boss/boss_world.h"
#include "battle/state/battle_state.h"
#include "engine/core/world.h"
#include "engine/skeleton/skeleton_instance.h"

namespace battle {
namespace {


}  // namespace

void boss_palisade::step() {
    construction::step();
    // Leaving idle_1 makes this happen once. With max_hp 450, a cur_hp of 225 changes nothing and
    // 224 does.
    if (skeleton && skeleton->animation_name() == "idle_1" && cur_hp < max_hp / 2)
        skeleton->set_animation(0, "action_1", false);
}

void boss_palisade::animation_end(int track) {
    if (track != 0 || !skeleton) return;
    const std::string& name = skeleton->animation_name();
    if (name == "action_1")
        skeleton->set_animation(0, "idle_2", true);
    else if (name == "action_2")
        world().destroy(id());
}

void boss_palisade::user(int message) {
    if (message != kDeathMessage || destroyed) return;
    // Set first, so a second death message is ignored while the collapse still plays.
    destroyed = 1;
    for (boss* b : world().each<boss>()) b->running = 1;
    world().send(state().controller, kBossCameraMessage);
    if (state().in_camera_zone(x))
        play_capped(state().sm, "snd_wall_" + std::to_string(lvl) + "_destruction");
    if (skeleton && skeleton->set_animation(0, "action_2", false)) return;
    world().destroy(id());  // no collapse to show
}

}  // namespace battle
