#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/instance.h"
#include "framework/ads/reward_ctrl.h"

namespace progression {

inline constexpr int kCardDepth = -10000;
inline constexpr int kCardBuild = 1;
inline constexpr int kCardRebuild = 0;

// Text images every card shows, made once by the screen controller, which frees them.
struct RosterTexts {
    std::int64_t squad = -1;
    std::int64_t forever = -1;
    std::int64_t try_text = -1;
    std::int64_t trial = -1;
};

// One card of the army screen: an ally kind, owned, on trial, for sale, granted by progress, or none.
class sq_upgr_btn final : public engine::Instance, public framework::unit_card_target {
  public:
    enum class State { empty, owned, blocked, on_trial, for_sale };

    void user(int message) override;
    void draw() override;
    void destroy() override { free_images(); }
    void clean_up() override { free_images(); }
    std::string_view card_unit_type() const override { return type; }

    State state() const;
    // The level index shown on the card.
    int shown_level() const;
    void set_squad_cnt(int n);

    std::string type;  // empty: none
    int bought = 0;
    int trial = 0;
    int blocked = 0;
    int inited = 0;
    int bought_lvl = 0;
    double lvl_prog = 0;
    int squad_cnt = 1;
    RosterTexts texts;

    std::int64_t frame_spr = -1;
    std::int64_t icon_spr = -1;
    std::int64_t lvl_img = -1;
    std::int64_t squad_spr = -1;
    std::int64_t xp_base = -1;
    std::int64_t xp_full = -1;
    std::int64_t reach_img = -1;
    engine::InstanceId btn_upgr = engine::none;
    engine::InstanceId btn_buy = engine::none;
    engine::InstanceId btn_try = engine::none;

  private:
    void build();
    void reset();
    void free_images();
    void make_buttons();
};

}  // namespace progression
