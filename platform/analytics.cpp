/*
 * Reports analytics events either as JSON lines appended to a file or as records kept in memory
 * and logged. The file is opened by the first event and stays open for the later ones.
 */
#include "platform/analytics.h"

#include <chrono>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace platform {
namespace {

std::string joined(std::string_view name, const std::vector<std::string>& values) {
    std::string line(name);
    for (const auto& v : values) line += " " + v;
    return line;
}

}  // namespace

void FileAnalytics::event(std::string_view name, const std::vector<std::string>& values) {
    if (failed_) return;
    if (!out_.is_open()) {
        std::error_code ec;
        // An error here is ignored because a missing folder makes the open below fail, which is
        // handled.
        std::filesystem::create_directories(file_.parent_path(), ec);
        out_.open(file_, std::ios::app);
        if (!out_) {
            // One failed open is final, so the error is logged once and not for every event.
            failed_ = true;
            engine::log_error("analytics log cannot be opened: " + file_.string() + "; events are dropped");
            return;
        }
    }
    const double now =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    nlohmann::ordered_json line = {{"time", now}, {"event", name}, {"values", values}};
    // Invalid UTF-8 in a name or value is replaced; the default handler would throw.
    out_ << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    out_.flush();
}

void RecordingAnalytics::event(std::string_view name, const std::vector<std::string>& values) {
    events_.push_back({std::string(name), values.empty() ? std::string() : values.front(), values});
    engine::log_info("analytics: " + joined(name, values));
}

std::vector<RecordingAnalytics::Event> RecordingAnalytics::named(std::string_view name) const {
    std::vector<Event> out;
    for (const auto& e : events_)
        if (e.name == name) out.push_back(e);
    return out;
}

}  // namespace platform
