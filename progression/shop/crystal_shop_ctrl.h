#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "framework/touch/touchable.h"
#include "progression/currency/currency_bar.h"

namespace engine {
class World;
}

namespace progression {

inline constexpr double kGlideLimit = 80;
inline constexpr double kGlideBrake = 3;

// The shop's controller: builds the strip, drags it and lets it glide, opens the two pages of the
// links under it, and draws the currency bar (both counters blink; no shop link, no plus sign).
class crystal_shop_ctrl final : public framework::touchable {
  public:
    double scroll_value = 0;
    double max_scroll_w = 0;
    double pulse = 0;
    bool pressed = false;
    double pres_x = 0;
    currency_bar bar{currency_bar::Options{.plus_sign = false, .fit_w = 140}};
    std::array<std::int64_t, 2> links{-1, -1};
    engine::InstanceId slider = engine::none;

    void create() override;
    void step() override;
    void draw() override;
    void global_press() override;
    void global_release() override;
    void destroy() override { free_images(); }
    void clean_up() override { free_images(); }

    // The "not enough" signal of the counter of `currency`.
    void blink(const std::string& currency);

  private:
    void free_images();
    void place_strip();
};

// Scene `crystal_shop` with its controller.
void register_crystal_shop_scene(engine::World& world);

}  // namespace progression
