#include "platform/analytics.h"

#include "engine/core/log.h"

namespace platform {

void RecordingAnalytics::event(std::string_view name, std::string_view value) {
    events_.push_back({std::string(name), std::string(value)});
    engine::log_info("analytics: " + std::string(name) + " " + std::string(value));
}

}  // namespace platform
