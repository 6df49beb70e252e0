#pragma once

#include <cstdint>
#include <vector>

#include "framework/touch/btn.h"

namespace progression {

inline constexpr int kItemInfoDepth = -14000;
inline constexpr int kItemInfoClose = 0;
inline constexpr int kItemInfoBuild = 1;
inline constexpr int kItemInfoEquip = 2;

// The modal item panel: name, set line, picture, stat columns, spell block and description.
class item_info final : public engine::Instance {
  public:
    // Makes the modal backdrop under the panel.
    void create() override;
    void destroy() override;
    // 0 close, 1 build, 2 equip the item and close.
    void user(int message) override;
    void room_end() override { user(kItemInfoClose); }
    void draw() override;

    int item_idx = -1;
    int need_equip_btn = 0;

    std::int64_t name_text = -1;
    std::int64_t set_text = -1;
    std::int64_t desc_text = -1;
    std::int64_t spell_name_text = -1;
    std::int64_t spell_desc_text = -1;
    std::vector<std::int64_t> stat_labels;  // one per column, -1 where the item has no such bonus
    std::vector<std::int64_t> stat_values;
    engine::InstanceId btn_continue = engine::none;
    engine::InstanceId btn_equip = engine::none;
    engine::InstanceId backdrop = engine::none;

  private:
    void build();
    void close();
    bool built_ = false;
};

// A panel button: its click answers the callback pair; it owns its label image.
class item_info_btn final : public framework::btn_close {
  public:
    void destroy() override;
    void draw() override;
    std::int64_t spr_text = -1;
};

// The panel for an item at the scene's centre, built; null when the id is no item of the pool.
item_info* open_item_info(engine::World& world, int item, bool need_equip_btn);

}  // namespace progression
