/*
 * Passes each message to the installed sink or, while that is empty, writes it to standard error
 * behind a level prefix.
 */
#include "engine/core/log.h"

#include <iostream>
#include <mutex>
#include <set>

namespace engine {
namespace {

LogSink& sink() {
    static LogSink s;
    return s;
}

const char* prefix(LogLevel level) {
    switch (level) {
        case LogLevel::info: return "";
        case LogLevel::warning: return "warning: ";
        case LogLevel::error: return "error: ";
    }
    return "";
}

}  // namespace

void log(LogLevel level, std::string_view message) {
    if (sink()) {
        sink()(level, message);
        return;
    }
    std::cerr << prefix(level) << message << '\n';
}

void log_once(LogLevel level, std::string_view message) {
    static std::mutex m;
    static std::set<std::string, std::less<>> seen;
    {
        // The lock covers the set alone and is released before log runs, so a sink that itself
        // calls log_once does not deadlock.
        std::lock_guard lock(m);
        if (seen.find(message) != seen.end()) return;
        seen.emplace(message);
    }
    log(level, message);
}

LogSink set_log_sink(LogSink s) {
    LogSink old = std::move(sink());
    sink() = std::move(s);
    return old;
}

}  // namespace engine
