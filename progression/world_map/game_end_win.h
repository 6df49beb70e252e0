#pragma once

#include <cstdint>

#include "engine/core/instance.h"

namespace progression {

// The game-completed overlay the world map shows after the last level: the logo, a title and a
// line, over a backdrop whose tap closes it.
class game_end_win final : public engine::Instance {
  public:
    void create() override;
    void draw() override;
    void user(int message) override;
    void clean_up() override;

    engine::InstanceId backdrop = engine::none;
    std::int64_t title = -1;
    std::int64_t line = -1;
};

// A settings window, a dialog or this overlay: every modal window lies over a backdrop.
bool modal_window_open(const engine::World& world);

}  // namespace progression
