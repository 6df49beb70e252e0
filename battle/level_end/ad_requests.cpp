/*
 * Passes the level end's ad wishes to the mediator and reward controller living in the world. Both
 * are looked up on each call, so no pointer outlives a scene change, and a missing mediator turns
 * a request into a no-op.
 */
#include "battle/level_end/ad_requests.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "framework/ads/mediation.h"
#include "framework/ads/reward_ctrl.h"
#include "framework/game.h"
#include "framework/scenes/scene_state.h"

namespace battle {

bool rewarded_video_available(const engine::World& world) {
    framework::Game* game = framework::game_if_any(world);
    return game && game->ads && game->ads->rewarded_available();
}

void request_triple_reward(engine::World& world) {
    // Checked again here, so a caller without a video changes no reward type.
    if (!rewarded_video_available(world)) return;
    framework::reward_ctrl* payout = world.first<framework::reward_ctrl>();
    framework::mediation* mediator = world.first<framework::mediation>();
    if (!payout || !mediator) {
        engine::log_error("no ad mediator or reward controller: the triple reward cannot be requested");
        return;
    }
    payout->reward_type = std::string(framework::reward_ctrl::kMultiplier);
    world.send(mediator->id(), framework::mediation::kShowRewarded);
}

InterstitialGate interstitial_gate(const engine::World& world) {
    const framework::mediation* mediator = world.first<framework::mediation>();
    // The default gate is 0 and 0, which win_end::decide reads as no ad to show, so the splash
    // simply goes on.
    if (!mediator) return {};
    return {mediator->time_inter, mediator->int_load};
}

void load_interstitial_soon(engine::World& world) {
    // Setting the alarm again restarts the wait.
    if (framework::mediation* mediator = world.first<framework::mediation>())
        mediator->alarm[framework::mediation::kLoadTimer] = framework::mediation::kReload;
}

void show_interstitial(engine::World& world, engine::InstanceId requester, int ev) {
    framework::mediation* mediator = world.first<framework::mediation>();
    // The requester gets no answer in this case; win_end sets its own alarm before calling, so it
    // does not depend on one.
    if (!mediator) return;
    world.send(mediator->id(), framework::mediation::kShowInterstitial);
    mediator->cb_obj = requester;
    mediator->cb_ev = ev;
}

void stop_waiting_for_interstitial(engine::World& world) {
    if (framework::mediation* mediator = world.first<framework::mediation>()) mediator->forget_interstitial();
}

}  // namespace battle
