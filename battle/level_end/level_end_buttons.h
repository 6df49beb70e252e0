#pragma once

#include <cstdint>
#include <optional>

#include "battle/level_end/screen_draw.h"
#include "framework/touch/btn.h"
#include "framework/touch/touchable.h"

namespace framework {
struct FrameworkState;
}

namespace battle {

inline constexpr int kLevelEndButtonDepth = -11100;

// Where the level end's ways on lead; cur_lvl is the value after the level end.
int next_target(const framework::FrameworkState& fw);
int restart_target(const framework::FrameworkState& fw);
int army_target(const framework::FrameworkState& fw);

// A level-end button: its picture from the cache, and a scene change on its click.
class lvl_end_btn : public framework::btn {
  public:
    void user(int message) override;

  protected:
    void set_look(const char* path, const char* cache);
    virtual void click() = 0;
};

// Next: the following level with the same army, army selection, or the world map after the last.
class lvl_end_next_btn final : public lvl_end_btn {
  public:
    void create() override;

  protected:
    void click() override;
};

// Start again: the same level with the same army, or army selection when the army is gone.
class lvl_end_restart_btn final : public lvl_end_btn {
  public:
    void create() override;
    void draw() override;
    void clean_up() override;
    OwnedText label;

  protected:
    void click() override;
};

// Army selection; its badge shows while a granted unit kind has not been seen.
class lvl_end_army_btn final : public lvl_end_btn {
  public:
    void create() override;
    void draw() override;

  protected:
    void click() override;
};

// Home (victory) or Leave (defeat): the world map; it holds the back key.
class lvl_end_back_btn final : public lvl_end_btn, public framework::BackKeyOwner {
  public:
    static constexpr int kChooseLook = 1;
    void user(int message) override;
    void back_key() override;
    void draw() override;
    void clean_up() override;
    int win = 1;
    OwnedText label;

  protected:
    void click() override;
};

// The commander icon: the commander stats screen.
class lvl_end_shield final : public lvl_end_btn {
  public:
    void create() override;

  protected:
    void click() override;
};

// Three times the level's money and crystals for a rewarded video.
class lvl_end_reward final : public lvl_end_btn {
  public:
    void create() override;
    void draw() override;
    std::optional<framework::Box> touch_box() const override;

  protected:
    void click() override;
};

// OK of a popup: answers its callback pair, or removes itself when the pair leads nowhere.
class lvl_end_ok_btn final : public framework::btn {
  public:
    void user(int message) override;
    void draw() override;
    void clean_up() override;
    engine::InstanceId obj = engine::none;
    int ev = -1;
    OwnedText spr_text;
    double text_add_x = 0;
    double text_add_y = 0;
    std::uint32_t text_col = 0x000000;
};

}  // namespace battle
