#pragma once

#include "engine/core/instance.h"
#include "framework/touch/touchable.h"
#include "progression/currency/currency_bar.h"

namespace engine {
class World;
}

namespace progression {

inline constexpr int kCartDepth = -10000;
inline constexpr int kBackDepth = -15000;
inline constexpr double kStartFromRight = 130;
inline constexpr double kStartFromBottom = 50;
inline constexpr double kCartBottomMargin = 82;

// The army selection screen's controller: the cart on the left, the reserve on the right, Start and
// back, and the currency bar. Takes every press as global for the crystal tap.
class selector_ctrl final : public framework::touchable {
  public:
    void create() override;
    void destroy() override { bar.close(); }
    void clean_up() override { bar.close(); }
    void step() override;
    void draw() override;
    void draw_end() override;
    void global_press() override;
    void on_alarm(int index) override;

    currency_bar bar;

    // Height of the cart and the reserve: midway between the bar and 82 px above the bottom.
    double row_y() const;
};

// Scene `unit_sel` with its controller.
void register_unit_sel_scene(engine::World& world);

}  // namespace progression
