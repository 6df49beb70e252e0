#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/world.h"

namespace platform {

// The store's in-app update prompt. Its results arrive in a later frame as an "Update" event with
// data {"event": "Flexible_close" | "Immediate_close" | "Last_ver"}.
inline constexpr std::string_view kUpdateEvent = "Update";
inline constexpr int kFlexibleUpdate = 0;
inline constexpr int kImmediateUpdate = 1;

class UpdatePrompt {
  public:
    virtual ~UpdatePrompt() = default;
    virtual void request(engine::World& world, int kind) = 0;
};

engine::AsyncEvent update_event(std::string_view result);

// Desktop: there is no store; the prompt is logged and reported closed by the player a frame later.
class DesktopUpdatePrompt final : public UpdatePrompt {
  public:
    void request(engine::World& world, int kind) override;
    int requests = 0;
};

// Test double: records each request; the test delivers the results it wants.
class ScriptedUpdatePrompt final : public UpdatePrompt {
  public:
    void request(engine::World& world, int kind) override;
    void deliver(std::string_view result);
    std::vector<int> requests;

  private:
    engine::World* world_ = nullptr;
};

}  // namespace platform
