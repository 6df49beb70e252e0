#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/instance.h"
#include "framework/touch/touchable.h"

namespace engine {
class World;
}

namespace progression {

inline constexpr int kEquipButtonDepth = -13000;

// The equipment screen's controller and the commander's preview rig, drawn at its own place.
class sk_equip_ctrl final : public engine::Instance {
  public:
    void create() override;
    void destroy() override { free_labels(); }
    void room_end() override { free_labels(); }
    void draw() override;

    // Re-dresses the rig for what is worn now: every slot back to its default attachment first,
    // so a slot emptied since shows the bare skeleton again.
    void dress();
    // Where one of the two level labels stands (by its centre, beside the bar).
    std::optional<framework::Box> label_box(std::int64_t label) const;

    std::int64_t lvl_text_left = -1;
    std::int64_t lvl_text_right = -1;
    double xp_fill = 0;  // 0..1

  private:
    void free_labels();
    void make_level_bar();
    void make_rolls();
};

// Scene `skeleton_equip` with its controller.
void register_skeleton_equip_scene(engine::World& world);

}  // namespace progression
