/*
 * Answers update requests with an event built by update_event: the desktop prompt reports itself
 * closed, while the scripted one keeps the world from request and posts when deliver is called.
 */
#include "platform/update_prompt.h"

#include "engine/core/log.h"

namespace platform {

engine::AsyncEvent update_event(std::string_view result) {
    return {std::string(kUpdateEvent), {{"id", kUpdateEvent}, {"event", result}}};
}

void DesktopUpdatePrompt::request(engine::World& world, int kind) {
    ++requests;
    // Any kind other than kFlexibleUpdate counts as immediate.
    const bool flexible = kind == kFlexibleUpdate;
    engine::log_info(std::string("update prompt: ") + (flexible ? "flexible" : "immediate") +
                     " update offered (no store on the desktop)");
    world.post_async_later(update_event(flexible ? "Flexible_close" : "Immediate_close"));
}

void ScriptedUpdatePrompt::request(engine::World& world, int kind) {
    world_ = &world;
    requests.push_back(kind);
}

void ScriptedUpdatePrompt::deliver(std::string_view result) {
    if (world_) world_->post_async(update_event(result));
}

}  // namespace platform
