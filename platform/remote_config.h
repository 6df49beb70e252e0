#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/world.h"
#include "engine/files/paths.h"

namespace platform {

// Remote configuration. `start` takes the defaults as one text of alternating keys and values
// separated by semicolons; the outcome arrives later as a kRemoteConfigEvent on the world.
class RemoteConfig {
  public:
    virtual ~RemoteConfig() = default;
    virtual void start(engine::World& world, std::string_view defaults, int flags) = 0;
};

// "a;1;b;2" -> {a: 1, b: 2}; a trailing key without a value is dropped.
std::map<std::string, std::string> parse_remote_defaults(std::string_view defaults);

// Desktop: the configuration is a local JSON object "remote_config.json" (save area, then the
// shipped data). Its values go over the defaults; fetch is 1 when the file was read, else 0.
class LocalRemoteConfig final : public RemoteConfig {
  public:
    explicit LocalRemoteConfig(const engine::Paths& paths) : paths_(paths) {}
    void start(engine::World& world, std::string_view defaults, int flags) override;
    const std::map<std::string, std::string>& values() const { return values_; }

  private:
    const engine::Paths& paths_;
    std::map<std::string, std::string> values_;
};

// Test double: records the start call; the test decides when (and whether) the fetch arrives.
class ScriptedRemoteConfig final : public RemoteConfig {
  public:
    void start(engine::World& world, std::string_view defaults, int flags) override;
    // Posts the fetch report; it reaches the instances in the next frame's async phase.
    void deliver(bool fetched = true);

    int starts = 0;
    std::string defaults;
    int flags = -1;

  private:
    engine::World* world_ = nullptr;
};

}  // namespace platform
