#pragma once

#include "engine/core/instance.h"

namespace engine {
class World;
}

namespace battle {

// The ad mediator as the level end and the end splash use it; the one place they reach it.

// Whether the ad service has a rewarded video to show now.
bool rewarded_video_available(const engine::World& world);
// Asks for the video that pays the level's money and crystals twice more: the reward controller
// is told the reward type first, then the mediator shows the video. Nothing without a video.
void request_triple_reward(engine::World& world);

// What the end splash reads before it asks for an interstitial.
struct InterstitialGate {
    int time_inter = 0;  // 0 during the cool-down after the last one
    int int_load = 0;    // 1 while one is loaded
};
InterstitialGate interstitial_gate(const engine::World& world);
// Has the mediator load an interstitial two seconds from now.
void load_interstitial_soon(engine::World& world);
// Shows the interstitial; the mediator answers `requester` with message `ev` when it closes.
void show_interstitial(engine::World& world, engine::InstanceId requester, int ev);
// Forgets whom the mediator answers, and gives back the sound a show paused.
void stop_waiting_for_interstitial(engine::World& world);

}  // namespace battle
