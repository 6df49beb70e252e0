/*
 * Forwards an event to the game's analytics service after trimming its value list; without a
 * service the event is dropped, though an oversized list is still logged.
 */
#include "framework/services/analytics_event.h"

#include "engine/core/log.h"
#include "framework/game.h"

namespace framework {

void analytics_event(Game& game, std::string_view name, std::vector<std::string> values) {
    if (values.size() > platform::Analytics::kMaxValues) {
        engine::log_error("analytics event " + std::string(name) + " has " + std::to_string(values.size()) +
                          " values; only the first four are sent");
        values.resize(platform::Analytics::kMaxValues);
    }
    if (game.analytics) game.analytics->event(name, values);
}

}  // namespace framework
