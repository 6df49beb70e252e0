#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/gfx/view.h"
#include "framework/data/game_data.h"
#include "framework/touch/touchable.h"

namespace devtools {

inline constexpr double kUnitScale = 0.7;
inline constexpr double kGroundTop = 260;
inline constexpr double kGroundBottom = 420;
inline constexpr double kWallY = 310;
inline constexpr double kSlotRadius = 32;
inline constexpr double kVisionRange = 900;
inline constexpr int kWindowDepth = -15000;
inline constexpr int kChooserDepth = -12000;
inline constexpr int kDeleteMessage = 0;
inline constexpr int kApplyLevelMessage = 1;

// An editor object's own stats, written as its entry's `params`. Shared with its parameter window,
// which edits it in place.
using EdParams = framework::placement_params;

// Base of the three editor objects: selection, group drag, the parameter window, the cross-hair.
class ed_object : public framework::touchable {
  public:
    std::string type;
    int lvl = 0;
    std::vector<framework::unit_level_stats> parameters;
    int max_lvl = -1;
    std::shared_ptr<EdParams> saved_params;
    engine::InstanceId param_win = engine::none;
    bool pressed = false;
    double grab_dx = 0;
    double grab_dy = 0;

    void create() override;
    void press() override;
    void global_release() override;
    void draw() override;

    // The type's configuration (parameters, max_lvl); an unknown type gets none.
    void take_config(const std::string& config_key);
    // The element `lvl` of parameters, with lvl held inside the levels there are; null when none.
    const framework::unit_level_stats* level_stats();

    // Right-button press while the pointer, at (px, py), lies on this object.
    virtual void right_press(double px, double py);
    // The box that takes presses, joins bands and is outlined when selected.
    virtual std::optional<framework::Box> box() const;
    std::optional<framework::Box> touch_box() const override { return box(); }
    bool selected() const;

  protected:
    virtual bool draggable() const { return true; }
    // Follows the pointer while pressed; the axes decide which coordinates move.
    void drag_step();
    void open_window();
    virtual void draw_selection();
};

class ed_unit final : public ed_object {
  public:
    engine::InstanceId parent = engine::none;  // the tower whose garrison holds it

    void create() override;
    void step() override;
    void user(int message) override;
    void right_press(double px, double py) override;
    std::optional<framework::Box> box() const override;
    bool is_boss() const { return type == "boss"; }
    bool in_garrison() const;
    // Image of the level: origin at the bottom centre, 0.7 scale; the gear for the boss marker.
    void set_level_image(int level);

  protected:
    bool draggable() const override { return !in_garrison(); }
    void draw_selection() override;
};

class ed_wall final : public ed_object {
  public:
    void create() override;
    void step() override;
    void user(int message) override;
    void press() override;
    void draw() override;
    std::optional<framework::Box> box() const override;
    void set_level_image(int level);
};

class ed_tower final : public ed_object {
  public:
    std::vector<engine::InstanceId> childs;  // one per slot; none for an empty slot

    void create() override;
    void step() override;
    void end_step() override;
    void user(int message) override;
    void global_press() override;
    void right_press(double px, double py) override;
    void draw() override;
    std::optional<framework::Box> box() const override;
    void set_level_image(int level);
    // A new garrison unit of `type` in an empty slot; a bad or filled slot is left alone.
    ed_unit* create_slot_unit(const std::string& unit_type, int slot);
    // Where the garrison unit of a slot stands.
    engine::PointD slot_point(int slot) const;
    int slot_count() const;
};

// The difficulty the generator scales applied stats by (1 without one).
double editor_difficulty(const engine::World& world);
// Any editor unit's box holds the point.
bool over_any_unit(const engine::World& world, double px, double py);

}  // namespace devtools
