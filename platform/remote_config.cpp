/*
 * Provides configuration values from a local file, or leaves the outcome to a test.
 * LocalRemoteConfig::start takes the parsed defaults first, lays the file's values over them and
 * reports through post_fetch; ScriptedRemoteConfig::start just keeps its arguments, and deliver
 * posts the same event later.
 */
#include "platform/remote_config.h"

#include "engine/core/log.h"
#include "engine/files/json_file.h"
#include "platform/events.h"

namespace platform {
namespace {

void post_fetch(engine::World& world, bool fetched) {
    world.post_async(
        {std::string(kRemoteConfigEvent), {{"id", kRemoteConfigEvent}, {"fetch", fetched ? 1 : 0}}});
}

}  // namespace

std::map<std::string, std::string> parse_remote_defaults(std::string_view defaults) {
    std::vector<std::string> parts;
    std::size_t begin = 0;
    // The <= keeps a last empty part: "a;1;b;" gives four parts, so b gets an empty value instead
    // of being dropped.
    while (begin <= defaults.size()) {
        std::size_t end = defaults.find(';', begin);
        if (end == std::string_view::npos) end = defaults.size();
        parts.emplace_back(defaults.substr(begin, end - begin));
        begin = end + 1;
    }
    std::map<std::string, std::string> out;
    // Pairs with an empty key are skipped, and a repeated key keeps its last value.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2)
        if (!parts[i].empty()) out[parts[i]] = parts[i + 1];
    return out;
}

void LocalRemoteConfig::start(engine::World& world, std::string_view defaults, int /*flags*/) {
    values_ = parse_remote_defaults(defaults);
    const auto file = paths_.find("remote_config.json");
    if (!file) {
        post_fetch(world, false);
        return;
    }
    std::string error;
    const auto doc = engine::json::parse_file(*file, &error);
    if (!doc || !doc->is_object()) {
        engine::log_error("remote configuration " + file->string() + " is not a JSON object" +
                          (error.empty() ? "" : ": " + error));
        post_fetch(world, false);
        return;
    }
    // Strings are stored without their quotes; other values become JSON text, so 5 is kept as "5"
    // and true as "true".
    for (const auto& [key, value] : doc->items())
        values_[key] = value.is_string() ? value.get<std::string>() : value.dump();
    post_fetch(world, true);
}

void ScriptedRemoteConfig::start(engine::World& world, std::string_view d, int f) {
    ++starts;
    defaults = std::string(d);
    flags = f;
    world_ = &world;
}

void ScriptedRemoteConfig::deliver(bool fetched) {
    if (world_) post_fetch(*world_, fetched);
}

}  // namespace platform
