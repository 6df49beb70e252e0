#pragma once

#include "engine/app/runtime.h"
#include "engine/core/instance.h"

namespace framework {

// Async event types the global controller answers.
inline constexpr const char* kAfterResumeEvent = engine::kResumeEvent;  // the app is back in the foreground
// The update prompt's result: data {"event": "Flexible_close" | "Immediate_close" | "Last_ver"}.
inline constexpr const char* kUpdateEvent = "Update";

// What the battle does when the app comes back from the background during a battle: open its pause
// unless one is open already. The battle controller implements it.
class after_resume_target {
  public:
    virtual ~after_resume_target() = default;
    virtual void after_resume() = 0;
};

// Global controller: texts, previous scene, resume, update-prompt replies, desktop window keys.
// Reloads the texts and the shared text images in the current language.
inline constexpr int kReloadTexts = 2;

class global_ctrl final : public engine::Instance {
  public:
    void create() override;
    void user(int message) override;
    void room_start() override;
    void room_end() override;
    void async(const engine::AsyncEvent& event) override;
    void step() override;
    void clean_up() override;

  private:
    void update_result(const std::string& result);
};

}  // namespace framework
