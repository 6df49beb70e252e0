#pragma once

#include "framework/data/game_data.h"
#include "framework/touch/btn.h"
#include "framework/touch/touchable.h"

namespace engine {
class World;
}

namespace devtools {

inline constexpr const char* kChooseLevelText = "Выбери уровень...";
inline constexpr int kPickerFrameDepth = -14000;
inline constexpr int kPickerButtonDepth = -14500;
inline constexpr int kPlusLevel = -1;  // lvl_num of the button that adds a level

// Opens the editor on the current level.
class btn_editor final : public framework::btn {
  public:
    void create() override;
    void user(int message) override;
};

// Opens and closes the level picker; shows the current level's index.
class sel_lvl_btn final : public framework::touchable {
  public:
    void create() override;
    void press() override;
    void draw() override;
};

inline constexpr int kWriteAndCloseMessage = 0;

class lvl_menu_frame final : public framework::touchable {
  public:
    void create() override;
    void draw() override;
    void global_press() override;
    void user(int message) override;
};

class lvl_btn final : public framework::touchable {
  public:
    int lvl_num = 0;  // or kPlusLevel
    void create() override;
    void press() override;
    void draw() override;
};

// The level a "+" adds: no units, 240 seconds, rewards 50, 20, 20 and no item, no backgrounds.
framework::level_record new_level_record();

// The editor scene (`generator`), desktop builds only.
void register_editor_scene(engine::World& world);

}  // namespace devtools
