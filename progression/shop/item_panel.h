#pragma once

#include <cstdint>

#include "framework/touch/btn.h"
#include "framework/touch/touchable.h"

namespace engine {
class World;
}

namespace progression {

inline constexpr int kItemPanelDepth = -14000;

// A small item panel for the shop until the equipment screen's full one takes its place: the
// item's picture with Continue, and Equip after a purchase. Modal: a backdrop under it takes every
// press and a tap on it closes the panel.
class shop_item_info final : public framework::touchable {
  public:
    static constexpr int kClose = 0;
    static constexpr int kEquip = 1;

    int item_idx = -1;
    int need_equip_btn = 0;
    engine::InstanceId backdrop = engine::none;
    engine::InstanceId equip_btn = engine::none;
    engine::InstanceId continue_btn = engine::none;

    // Call once the fields are set.
    void build();
    void user(int message) override;
    void draw() override;
    void clean_up() override;

  private:
    void close();
    std::int64_t equip_label_ = -1;
    std::int64_t continue_label_ = -1;
};

// The button of the panel: the picture and a label drawn on it.
class shop_item_info_btn final : public framework::btn_close {
  public:
    std::int64_t label = -1;
    void draw() override;
};

// The shop reaches the item panel only through these two.
void open_item_panel(engine::World& world, int item_idx, bool need_equip_btn);
bool item_panel_open(const engine::World& world);

}  // namespace progression
