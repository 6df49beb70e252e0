/*
 * Empties the battlefield at the level's end by destroying the instances of each listed type.
 */
#include "battle/level_end/clear_battlefield.h"

#include "battle/boss/boss.h"
#include "battle/cart/cart.h"
#include "battle/commander/sk_projectile.h"
#include "battle/commander/skeleton.h"
#include "battle/constructions/construction.h"
#include "battle/controller/game_timer.h"
#include "battle/controls/battle_control.h"
#include "battle/controls/spawn_btn.h"
#include "battle/pause/pause_btn.h"
#include "battle/projectiles/archer_arrow.h"
#include "battle/spells/tovask_skull.h"
#include "battle/units/unit.h"
#include "engine/core/world.h"

namespace battle {
namespace {

// Works on whatever the world lists under T.
template <class T>
void remove_all(engine::World& world) {
    for (T* inst : world.each<T>()) world.destroy(inst);
}

}  // namespace

// Base types cover their kinds: construction takes both walls and towers, and battle_control takes
// the controls named beside it. A new kind outside these families stays on screen unless it gets
// its own line here.
void clear_battlefield(engine::World& world) {
    remove_all<unit>(world);
    remove_all<construction>(world);
    remove_all<skeleton>(world);
    remove_all<sk_projectile>(world);
    remove_all<battle_control>(world);  // the joystick, the attack button, the spell buttons
    remove_all<archer_arrow>(world);
    remove_all<tovask_skull>(world);
    remove_all<spawn_btn>(world);
    remove_all<game_timer>(world);
    remove_all<PauseBtn>(world);
    remove_all<cart>(world);
    remove_all<boss>(world);
}

}  // namespace battle
