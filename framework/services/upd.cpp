/*
 * Each start of the world map sets a short alarm; when it fires, the saved last-closed time and
 * prompt count decide whether an update prompt is requested.
 */
#include "framework/services/upd.h"

#include <chrono>

#include "engine/core/world.h"
#include "framework/game.h"
#include "framework/saved/saved_keys.h"
#include "framework/saved/saved_state.h"
#include "framework/scenes/scenes.h"
#include "platform/update_prompt.h"

namespace framework {

void upd::create() {
    reload_upd_map(game_of(*this));
}

void upd::room_start() {
    if (world().scene_number() == room::menu) alarm[0] = kDelay;
}

void upd::on_alarm(int index) {
    if (index != 0) return;
    Game& game = game_of(*this);
    const double last_closed = keys::last_showFlex.get(game.fw).seconds;
    const double now =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    // The gap is 172800 seconds; the default of last_showFlex lies years back, so a new player
    // passes it at once.
    if (last_closed + kGapSeconds < now && keys::flexible_start.get(game.fw) < kMaxFlexible)
        game.update_prompt->request(world(), platform::kFlexibleUpdate);
}

}  // namespace framework
