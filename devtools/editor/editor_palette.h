#pragma once

#include <string>

#include "devtools/editor/overlay_btn.h"

namespace devtools {

// Palette items: a press makes a new object of the item's kind in the middle of the view.
class ed_unit_img final : public ed_overlay_btn {
  public:
    std::string type;  // a unit type or "boss"
    void create() override;
    void press() override;
    // Call once `type` is set.
    void load_image();
};

class ed_wall_img final : public ed_overlay_btn {
  public:
    void create() override;
    void press() override;
};

class ed_tower_img final : public ed_overlay_btn {
  public:
    void create() override;
    void press() override;
};

// Saves on a press, and every 60 seconds saves the units and rewards by itself.
class ed_save_btn final : public ed_overlay_btn {
  public:
    void create() override;
    void press() override;
    void on_alarm(int index) override;
};

inline constexpr int kAutosaveSeconds = 60;

// The palette along the bottom of the overlay, in this order.
void place_unit_palette(engine::World& world);

}  // namespace devtools
