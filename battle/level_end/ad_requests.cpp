#include "battle/level_end/ad_requests.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace battle {

// The ad service is not part of the game yet: no video and no interstitial is ever ready, so the
// triple reward is never requested and the end splash goes on at once.

bool rewarded_video_available(const engine::World&) {
    return false;
}

void request_triple_reward(engine::World&) {
    engine::log_once(engine::LogLevel::warning, "no ad service: the triple reward cannot be requested");
}

InterstitialGate interstitial_gate(const engine::World&) {
    return {};
}

void load_interstitial_soon(engine::World&) {}

void show_interstitial(engine::World&, engine::InstanceId, int) {}

void clear_interstitial_callback(engine::World&) {}

}  // namespace battle
