#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "battle/level_end/screen_draw.h"
#include "engine/core/instance.h"

namespace engine {
class SkeletonData;
}

namespace battle {

inline constexpr int kPopupDepth = -15000;

// "New unit!": the granted kind's picture in a glow, closed by its OK button or a tap anywhere.
class lvl_end_new_unit final : public engine::Instance {
  public:
    static constexpr int kClose = 0;
    void create() override;
    void user(int message) override;
    void room_end() override;
    void draw() override;
    void clean_up() override;

    engine::InstanceId ok_btn = engine::none;
    engine::InstanceId backdrop = engine::none;
    OwnedText title;
};

// A unit kind on the results row: its picture, its level and a bar of the experience it gained;
// a kind that levelled up glows behind and sparkles over it.
class lvl_end_unit_icon final : public engine::Instance {
  public:
    void create() override;
    void animation_end(int track) override;
    void room_end() override;
    void draw() override;
    void clean_up() override;

    std::string type;
    std::int64_t spr_unit = -1;
    int lvl = 0;
    int lvl_upped = 0;
    OwnedText spr_lvl;
    double lvl_prog = 0;
    double lvl_prog_old = 0;

  private:
    std::shared_ptr<const engine::SkeletonData> fg_;
};

// The victory plate with the title and the level won; the texts belong to the level end.
class lvl_end_win_panel final : public engine::Instance {
  public:
    void create() override;
    void animation_end(int track) override;
    void draw() override;

    std::int64_t spr_text = -1;
    std::int64_t spr_text2 = -1;
};

}  // namespace battle
