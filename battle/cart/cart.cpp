/*
 * Brings the cart in and then moves it forward as the field allows. Each layer is an instance of
 * its own: it arrives when its roll-in ends, and from its first step it checks at intervals
 * whether to advance. An advance moves all layers together, along with the shared cart position
 * and the left border.
 */
#include "battle/cart/cart.h"

#include <algorithm>

#include "battle/constructions/construction.h"
#include "battle/controls/spawn_btn.h"
#include "battle/rules/battle_rules.h"
#include "battle/state/battle_state.h"
#include "battle/state/rig_textures.h"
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
    // The counter restarts at 29 and passes through 0, so a check comes every 30 steps.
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
    state_->cart_inited = true;
    if (spawner == 1)
        for (spawn_btn* card : world().each<spawn_btn>()) card->first_spawn = 1;
}

CartDistances cart_distances(const engine::World& world, const BattleState& s, double cart_x) {
    CartDistances d{0, kNobodyThere, kNobodyThere};
    if (const engine::Instance* cmd = world.get(s.commander)) d.commander = cmd->x - cart_x;
    for (const unit* u : world.each<unit>()) {
        if (u->destroyed) continue;
        // Distances are signed, so a unit left of the cart counts as negative and becomes the
        // nearest. A side with no units keeps kNobodyThere.
        double& nearest = u->is_ally ? d.ally : d.enemy;
        nearest = std::min(nearest, u->x - cart_x);
    }
    return d;
}

bool cart::check_advance() {
    BattleState& s = *state_;
    const CartDistances d = cart_distances(world(), s, x);
    if (!cart_may_advance(d.commander, d.ally, d.enemy)) return false;
    const double nx = x + kCartStep;
    for (cart* layer : world().each<cart>()) layer->x = nx;
    s.cart_x = nx;
    s.border_left = nx + 250;
    // With nx at 500, the border moves to 750 and non-solid towers left of 850 are destroyed.
    for (construction* c : world().each<tower>())
        if (!c->destroyed && !c->is_solid && c->x - nx < 350) c->user(kDeathMessage);
    engine::log_info("MOVE");
    return true;
}

void cart::draw() {
    if (RigTextures* rigs = state_->rigs) rigs->draw(*this);
}

}  // namespace battle
