#pragma once

#include <cstdint>

#include "framework/settings/settings.h"
#include "framework/touch/btn.h"

namespace framework {
struct FrameworkState;
}

namespace progression {

inline constexpr int kMapButtonDepth = -13000;
// User message that renders a button's label again (after a change of language).
inline constexpr int kRelabelMessage = 1;

// What makes a button's badge show.
bool commander_badge(const framework::FrameworkState& fw);
bool army_badge_flag(const framework::FrameworkState& fw);
bool shop_badge_flag(const framework::FrameworkState& fw);

// A bottom button of the world map: its picture, its label under it and the badge over its
// top-right part.
class menu_btn : public framework::btn, public framework::MapBottomButton {
  public:
    void create() override;
    void clean_up() override;
    void user(int message) override;
    void draw() override;

    // Sets y so the picture's bottom edge lies on `bottom`.
    void seat_on(double bottom);

    std::int64_t label = -1;

  protected:
    struct Look {
        const char* path;
        const char* cache;
        const char* key;
        int size;
        int box_w;
        int box_h;
        double label_dy;
    };
    virtual Look look() const = 0;
    virtual void click() = 0;
    virtual bool badge() const { return false; }
    virtual bool greyed() const { return false; }
    virtual bool labelled() const { return true; }
    virtual bool badge_on_corner() const { return false; }
    void relabel();
};

// Commander: the equipment screen.
class btn_skeleton final : public menu_btn {
  protected:
    Look look() const override;
    void click() override;
    bool badge() const override;
};

// Army: the squad upgrades.
class btn_squads final : public menu_btn {
  public:
    void create() override;
    bool can_buy = false;  // computed once, when the button is made

  protected:
    Look look() const override;
    void click() override;
    bool badge() const override;
};

// Shop: also on the equipment screen, where it has its own picture and no label.
class btn_shop final : public menu_btn {
  public:
    void create() override;
    bool affordable = false;  // computed once, when the button is made

  protected:
    Look look() const override;
    void click() override;
    bool badge() const override { return affordable; }
    bool labelled() const override { return !equip_look(); }
    bool badge_on_corner() const override { return equip_look(); }

  private:
    bool equip_look() const;
};

// Start: toward the next battle; grey and inert once every level is won.
class btn_game final : public menu_btn {
  protected:
    Look look() const override;
    void click() override;
    bool greyed() const override;
};

// The four bottom buttons, left to right, along the view's bottom edge.
void place_map_buttons(engine::World& world);

}  // namespace progression
