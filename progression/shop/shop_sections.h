#pragma once

#include <cstdint>
#include <vector>

#include "framework/touch/touchable.h"
#include "progression/shop/shop_layout.h"

namespace progression {

inline constexpr int kShopSectionDepth = -5000;
inline constexpr int kShopTopDepth = -13000;
inline constexpr double kSliderTrack = 870;

// Three-slice plate: left cap, stretched middle, right cap; top-left at (x, top).
void draw_shop_plate(engine::World& world, double x, double top, double w);

// The section of the video pack.
class shop_section_crystal final : public engine::Instance {
  public:
    double start_x = 0;
    std::int64_t title = -1;
    void build();
    void draw() override;
    void clean_up() override;
};

// The section of every item not owned yet, one plate per equipment slot.
class shop_section_items final : public engine::Instance {
  public:
    double start_x = 0;
    ShopLayout layout;  // in coordinates of the section's start position
    std::int64_t title = -1;
    std::vector<std::int64_t> slot_titles;
    // Creates the item buttons; false, and the section removes itself, when every item is owned.
    bool build();
    void draw() override;
    void clean_up() override;
};

// The strip's slider under the sections: shown only when the strip is wider than the screen.
class crystal_shop_slider final : public framework::touchable {
  public:
    double value = 0;
    bool pressed = false;
    void create() override;
    std::optional<framework::Box> touch_box() const override;
    void press() override;
    void global_release() override { pressed = false; }
    void step() override;
    void draw() override;
};

}  // namespace progression
