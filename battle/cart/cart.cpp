#include "battle/cart/cart.h"

#include <algorithm>

#include "battle/constructions/construction.h"
#include "battle/controller/battle_rules.h"
#include "battle/controller/main_game_ctrl.h"
#include "battle/controller/rig_textures.h"
#include "battle/controller/spawn_btn.h"
#include "battle/units/unit.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/skeleton/skeleton_instance.h"

namespace battle {

void cart::create() {
    // A layer without its roll-in (art missing) arrives on its first frame rather than never.
    needs_arrival_ = true;
}

void cart::step() {
    if (needs_arrival_ && !arrived && (!skeleton || skeleton->animation_name() != "action")) arrive();
    if (--check_counter >= 0) return;
    check_counter = 29;
    check_advance();
}

void cart::animation_end(int track) {
    if (track == 0 && !arrived && skeleton && skeleton->animation_name() == "action") arrive();
}

void cart::arrive() {
    arrived = true;
    if (skeleton) skeleton->set_animation(0, "idle", true);
    main_game_ctrl* ctrl = battle_ctrl(world());
    if (!ctrl) return;
    ctrl->state().cart_inited = 1;
    if (spawner == 1)
        for (spawn_btn* card : world().each<spawn_btn>()) card->first_spawn = 1;
}

CartDistances cart_distances(const main_game_ctrl& ctrl, double cart_x) {
    const BattleState& s = ctrl.state();
    CartDistances d{0, kNobodyThere, kNobodyThere};
    if (const engine::Instance* cmd = ctrl.world().get(s.commander)) d.commander = cmd->x - cart_x;
    for (const unit* u : ctrl.world().each<unit>()) {
        if (u->destroyed) continue;
        double& nearest = u->is_ally ? d.ally : d.enemy;
        nearest = std::min(nearest, u->x - cart_x);
    }
    return d;
}

bool cart::check_advance() {
    main_game_ctrl* ctrl = battle_ctrl(world());
    if (!ctrl) return false;
    BattleState& s = ctrl->state();
    const CartDistances d = cart_distances(*ctrl, x);
    if (!cart_may_advance(d.commander, d.ally, d.enemy)) return false;
    const double nx = x + kCartStep;
    for (cart* layer : world().each<cart>()) layer->x = nx;
    s.cart_x = nx;
    s.border_left = nx + 250;
    for (construction* c : world().each<tower>())
        if (!c->destroyed && !c->is_solid && c->x - nx < 350) c->user(0);
    engine::log_info("MOVE");
    return true;
}

void cart::draw() {
    main_game_ctrl* ctrl = battle_ctrl(world());
    if (ctrl && ctrl->rigs()) ctrl->rigs()->draw(*this);
}

}  // namespace battle
