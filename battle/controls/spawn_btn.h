#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "framework/touch/touchable.h"

namespace battle {

struct BattleState;

inline constexpr int kCardWidth = 110;
inline constexpr int kCardHeight = 130;

// A squad card: spawns its kind's squad when its cooldown has run out, by itself the first time
// and by a tap after that.
class spawn_btn final : public framework::touchable {
  public:
    explicit spawn_btn(BattleState& state) : state_(&state) {}

    void end_step() override;
    void press() override;
    void draw_end() override;
    void clean_up() override;
    std::optional<framework::Box> touch_box() const override;

    // The composed card image: picture, count badge, count and level; -1 without a renderer.
    std::int64_t create_spawn_btn_sprite();
    // Pixel row of the card's own image below which it is drawn grey (the cooldown still to run).
    double grey_line() const;

    std::string type;
    int lvl = 0;
    int squad_cnt = 1;
    int spawn_cd = 0;  // frames
    int cur_cd = 0;
    int first_spawn = 0;
    double xstart = 0;
    double scale = 1;  // the press pulse
    double fit = 1;    // below 1 in a row too long for the screen
    std::int64_t card_image = -1;

  private:
    BattleState* state_;
};

}  // namespace battle
