/*
 * Counts frames for the run and for the current scene and turns them into analytics events. Two
 * repeating alarms report every ten seconds, room_end reports the visit that closes and room_start
 * opens the next; being persistent, one instance carries the counts across scenes.
 */
#include "framework/services/metrica_ctrl.h"

#include <string>

#include "engine/core/world.h"
#include "framework/game.h"
#include "framework/saved/saved_keys.h"
#include "framework/saved/saved_state.h"
#include "framework/services/analytics_event.h"

namespace framework {

std::int64_t metrica_ctrl::run_minute(std::int64_t t) {
    // 59 seconds of frames give 1, 60 seconds give 2.
    return t / (60 * engine::kFps) + 1;
}

std::int64_t metrica_ctrl::scene_tens(std::int64_t t) {
    constexpr std::int64_t kTen = 10 * engine::kFps;
    // 0 frames give 0, a single frame gives 1, and exactly ten seconds still give 1.
    return (t + kTen - 1) / kTen;
}

void metrica_ctrl::create() {
    persistent = true;
    time_cntr = 0;
    room_time_cntr = 0;
    room_cntr = 1;
    born_frame_ = world().frame();
    born_scene_ = world().scene_name();
    analytics_event(game_of(*this), "new_session");
    alarm[0] = kPeriod;
    alarm[1] = kPeriod;
}

void metrica_ctrl::step() {
    ++time_cntr;
    ++room_time_cntr;
}

void metrica_ctrl::on_alarm(int index) {
    Game& game = game_of(*this);
    if (index == 0) {
        analytics_event(game, "session");
        alarm[0] = kPeriod;
    } else if (index == 1) {
        analytics_event(game, "10_counter", {world().scene_name()});
        alarm[1] = kPeriod;
    }
}

void metrica_ctrl::room_end() {
    Game& game = game_of(*this);
    const std::string& scene = world().scene_name();
    // Only the scene's alarm stops here; the session alarm runs on, so its period does not restart
    // with a scene.
    alarm[1] = -1;
    analytics_event(game, "user_flow",
                    {std::to_string(game.fw.run_count), std::to_string(room_cntr), scene,
                     std::to_string(scene_tens(room_time_cntr))});
    analytics_event(game, "funnel", {scene, "end", std::to_string(run_minute(time_cntr))});
}

void metrica_ctrl::room_start() {
    // Made while its first scene was being built: that scene is already the one counted as 1.
    if (world().frame() == born_frame_ && world().scene_name() == born_scene_ && room_cntr == 1) return;
    Game& game = game_of(*this);
    const std::string& scene = world().scene_name();
    alarm[1] = kPeriod;
    room_time_cntr = 0;
    ++room_cntr;
    analytics_event(game, "funnel", {scene, "enter", std::to_string(run_minute(time_cntr))});
    // The saved map remembers visited scenes, so a known one sends no second Discovered; saving
    // right away carries that over a restart.
    if (!keys::discovered.has(game.fw, scene)) {
        analytics_event(game, "Discovered", {scene});
        keys::discovered.set(game.fw, scene, 1);
        save(game, Saved::discovered);
    }
}

}  // namespace framework
