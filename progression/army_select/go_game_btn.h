#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/touch/btn.h"

namespace progression {

inline constexpr int kStartButtonDepth = -14000;

// The types of the squads resting on a cell, in the order the screen keeps its squads.
std::vector<std::string> placed_unit_types(const engine::World& world);

// Start: fills `selected_units` from the cart and opens the battle. With nothing on the cart it is
// grey and ignores presses.
class go_game_btn final : public framework::btn {
  public:
    void create() override;
    void destroy() override;
    void clean_up() override { free_images(); }
    void press() override;
    void user(int message) override;
    void draw() override;

    std::int64_t label_img = -1;

  private:
    // Clears `selected_units`, saves the placement and lists the placed squads; true if any.
    bool fill_selected_units();
    void free_images();
};

}  // namespace progression
