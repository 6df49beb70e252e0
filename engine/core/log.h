#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { info, warning, error };

// One line to the console; tests may install a sink to read what was logged.
void log(LogLevel level, std::string_view message);
inline void log_info(std::string_view m) { log(LogLevel::info, m); }
inline void log_warning(std::string_view m) { log(LogLevel::warning, m); }
inline void log_error(std::string_view m) { log(LogLevel::error, m); }
// Logs a message only the first time this exact text is seen, so a fault in a loop stays readable.
void log_once(LogLevel level, std::string_view message);

using LogSink = std::function<void(LogLevel, std::string_view)>;
// Replaces the console sink; an empty sink restores it. Returns the previous sink.
LogSink set_log_sink(LogSink sink);

}  // namespace engine
