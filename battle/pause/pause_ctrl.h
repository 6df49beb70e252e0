#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/instance.h"
#include "framework/touch/touchable.h"

namespace engine {
class World;
}

namespace battle {

// The pause's messages.
inline constexpr int kGoBack = 0;
inline constexpr int kContinue = 1;

// What the pause brings the player back to.
namespace pause_mode {
inline constexpr int none = 0;
inline constexpr int resume = 1;
inline constexpr int restart = 2;
inline constexpr int retreat = 3;
}  // namespace pause_mode

// The pause: it keeps the battle scene frozen, shows the pause scene over a blurred picture of the
// battle, and on the way back continues, restarts or leaves the kept battle. It lives across the
// trip and removes itself at the first scene start back in the battle.
class pause_ctrl final : public engine::Instance, public framework::BackKeyOwner {
  public:
    void create() override;
    // kGoBack: back to the battle scene; kContinue: resume it as it was.
    void user(int message) override;
    // The repause timer pauses again the sounds started since the pause.
    void on_alarm(int index) override;
    void room_start() override;
    void room_end() override;
    void draw() override;
    void clean_up() override;
    void back_key() override;

    int mode = pause_mode::none;
    int goto_room = -1;
    std::int64_t screenshot = -1;
    std::int64_t blurred = -1;
    std::int64_t title = -1;
    engine::InstanceId backdrop = engine::none;

  private:
    void build_pause_screen();
    void remove_pause_screen();
    void back_in_battle();
    void go_back();
    void free_pictures();
    std::vector<engine::InstanceId> controls_;
    bool leaving_ = false;
};

// Opens the pause unless one is open; false when one was open already.
bool open_pause(engine::World& world);

}  // namespace battle
