#pragma once

#include <memory>
#include <string>
#include <vector>

#include "devtools/editor/overlay_btn.h"
#include "framework/data/game_data.h"
#include "framework/touch/touchable.h"

namespace devtools {

class ed_object;
class ed_tower;

struct WindowRow {
    double offset;  // from the window's origin
    std::string field;
};

// A row's text, "field : value"; whole values show without a fraction.
std::string row_text(const std::string& field, double value);

// The parameter window of a unit, wall or tower, or of the reward button. It edits the parent's
// stats record in place; user message 1 loads it, 0 writes back and closes.
class parameter_window : public framework::touchable {
  public:
    engine::InstanceId parent = engine::none;
    std::vector<WindowRow> rows;
    double row_height = 48;

    void create() override;
    void step() override;
    void user(int message) override;
    void press() override;
    void global_press() override;
    void draw() override;
    std::optional<framework::Box> box() const;
    std::optional<framework::Box> touch_box() const override { return box(); }
    // The row under the point, or nothing.
    const WindowRow* row_at(double px, double py) const;
    // Prompts for the row's field and stores the answer.
    virtual void edit(const WindowRow& row);
    // Where the level label and a row's text are drawn (nothing without a renderer). A row's text
    // shrinks rather than run over the arrows or the label.
    std::optional<framework::Box> level_label_box() const;
    std::optional<framework::Box> row_text_box(const WindowRow& row) const;

  protected:
    // The rows' texts, with the row under the pointer shaded.
    void draw_rows(engine::PointD pointer) const;
    virtual double value_of(const std::string& field) const;
    virtual void store(const std::string& field, double value);
    virtual void follow_parent();
    void level_by(int delta);
    ed_object* object() const;
    bool opened_this_frame() const;
    std::int64_t opened_at_ = -1;
};

class parameter_window_wall final : public parameter_window {
  public:
    void create() override;
};

class parameter_window_tower final : public parameter_window {
  public:
    void create() override;
    void press() override;
    void draw() override;
    bool fill_shown() const;
    framework::Box fill_box() const;
    // Every empty slot from the second on gets a copy of the first slot's unit.
    void fill();
};

class ed_reward_btn;

// The reward window, in the screen overlay beside its button.
class parameter_window_reward final : public parameter_window {
  public:
    void create() override;
    void step() override;
    void user(int message) override;
    void press() override {}
    void global_press() override;
    void draw() override {}
    void draw_gui() override;
    // Top-most over the scene where it covers it, so a press on it selects nothing below.
    std::optional<framework::Box> touch_box() const override;

  protected:
    double value_of(const std::string& field) const override;
    void store(const std::string& field, double value) override;
    void follow_parent() override {}
    ed_reward_btn* button() const;
};

class ed_reward_btn final : public ed_overlay_btn {
  public:
    std::shared_ptr<framework::level_rewards> saved_params = std::make_shared<framework::level_rewards>();
    engine::InstanceId param_win = engine::none;
    // Once a save has made this record the level's rewards, later edits reach the level table too.
    int linked_lvl = -1;

    void create() override;
    void press() override;
    // After an edit: the level table follows when linked.
    void changed();
};

class ed_timer_btn final : public ed_overlay_btn {
  public:
    double time = 1;

    void create() override;
    void press() override;
};

// A list of names in the middle of the overlay: a press on a row picks it, any press closes it.
class name_chooser : public framework::touchable {
  public:
    engine::InstanceId parent = engine::none;
    std::vector<std::string> names;

    void global_press() override;
    void draw_gui() override;
    std::optional<framework::Box> touch_box() const override;
    framework::Box overlay_box() const;
    int row_at(engine::PointD overlay) const;

  protected:
    virtual void chosen(const std::string& name) = 0;
    std::int64_t opened_at_ = -1;

  public:
    void create() override;
};

// Garrison chooser of an empty tower slot.
class parameter_window_tower2 final : public name_chooser {
  public:
    int slot_idx = 0;
    void create() override;

  protected:
    void chosen(const std::string& name) override;
};

class parameter_window_bg final : public name_chooser {
  public:
    void user(int message) override;

  protected:
    void chosen(const std::string& name) override;
};

// The level's backgrounds: the strip shows them as the battle lays them, "-" and "+" edit the
// record's list in place, "BG" chooses the name "+" appends.
class editor_bg_ctrl final : public framework::touchable {
  public:
    std::vector<std::string> arr_bgs;
    std::string selected = "cemetery";
    int lvl = -1;  // the record whose `backgrounds` this edits

    void create() override;
    void global_press() override;
    void draw() override;
    void draw_end() override;
    void draw_gui() override;
    std::optional<framework::Box> touch_box() const override { return std::nullopt; }
    // The record's list itself; null without that record.
    std::vector<std::string>* selected_bgs() const;
    // Overlay box of the strip button i (0 "-", 1 "BG", 2 "+").
    framework::Box button_box(int i) const;
    void remove_last();
    void append_selected();
};

inline constexpr const char* kTimerCaption = "level timer(sec)";

// Opens the parameter window of a unit, wall or tower at (x + 300, y), loaded.
void open_parameter_window(ed_object& obj);
// Closes every open unit, wall, tower and reward window; each writes back first.
void close_parameter_windows(engine::World& world);
void open_garrison_chooser(ed_tower& tower, int slot);

}  // namespace devtools
