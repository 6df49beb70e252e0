#pragma once

#include <optional>
#include <string>

#include "engine/gfx/view.h"
#include "framework/touch/touchable.h"

namespace devtools {

// A button of the screen overlay: x and y are overlay coordinates, and it takes the presses that
// land on it in the overlay as the top-most target, so nothing in the scene below gets them.
class ed_overlay_btn : public framework::touchable {
  public:
    void draw_gui() override;
    std::optional<framework::Box> overlay_box() const;
    std::optional<framework::Box> touch_box() const override;
    bool hovered() const;

  protected:
    // The button's image from the editor's art, with its origin where the layout wants it.
    void use_image(const std::string& path, const std::string& name, bool bottom_origin = false);
};

// Overlay <-> scene through the current view; unchanged without one.
engine::PointD overlay_to_scene(const engine::World& world, engine::PointD p);
double overlay_width(const engine::World& world);
double overlay_height(const engine::World& world);
// Where the pointer is now, in the overlay and in the scene (far away without a window).
engine::PointD pointer_overlay(const engine::World& world);
engine::PointD pointer_scene(const engine::World& world);

}  // namespace devtools

namespace devtools {
// The scene rectangle an overlay box covers now.
framework::Box overlay_box_in_scene(const engine::World& world, const framework::Box& overlay);
}  // namespace devtools
