#pragma once

#include <functional>

#include "framework/touch/btn.h"

namespace progression {

inline constexpr double kBackInset = 36;

// The back button in the top-left corner of the progression screens; it holds the back key, which
// clicks it at once, without the press pulse. Where it leads depends on the scene it is in.
class btnBack final : public framework::btn, public framework::BackKeyOwner {
  public:
    // At the view's top-left corner inset by 36 px, at the screen's depth.
    static btnBack* open(engine::World& world, int depth);

    void create() override;
    void user(int message) override;
    void back_key() override { user(framework::kClickMessage); }
    void draw_end() override;

    // Runs before the change of scene (army selection saves its cart placement here).
    std::function<void()> before_leave;
};

// The scene the back button of `scene` leads to; `room_pre` is the previous real scene.
int back_target(int scene, int room_pre);

}  // namespace progression
