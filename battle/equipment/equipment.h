#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "framework/data/game_data.h"

namespace engine {
class SavedMap;
class SkeletonInstance;
}  // namespace engine

namespace battle {

// Item ids with a meaning of their own in the battle.
inline constexpr int kMaceItem = 3;
inline constexpr int kFirstStaffItem = 26;
inline constexpr int kLastStaffItem = 29;
bool is_staff(int item_id);

// The worn-item slots in the order every equipment rule walks them.
inline constexpr std::array<std::string_view, 5> kEquipSlotOrder{"head", "left_hand", "right_hand", "legs",
                                                                 "body"};

// The stat multipliers of the worn items: 1 + the sum of their percentages / 100, unclamped.
struct equip_params {
    double health = 1;
    double damage = 1;
    double magical_damage = 1;
    double magical_support = 1;
    // By key name; 1 for a name that is none of the four.
    double value(std::string_view key) const;
};

// The item id worn in an equipment slot, or framework::kNone when the slot is empty or holds
// something that is no item of the pool (logged once).
int worn_item(const engine::SavedMap& user_params, std::string_view slot,
              const std::vector<framework::item_record>& item_pool);

equip_params get_equip_params(const engine::SavedMap& user_params,
                              const std::vector<framework::item_record>& item_pool);
// The spells the worn items grant, in slot order; an item per entry, repeats kept.
std::vector<int> get_equip_skills(const engine::SavedMap& user_params,
                                  const std::vector<framework::item_record>& item_pool);
// Hides every rig group a slot does not show: the other sets' pieces, and the bare skeleton's
// own once the slot holds anything. It never shows a group again; re-dressing resets the rig first.
void remove_sk_equip_slots(engine::SkeletonInstance& rig, const engine::SavedMap& user_params,
                           const std::vector<framework::item_record>& item_pool);

// The set groups of one equipment slot in the order they are walked, "bare" among them.
const std::vector<std::string_view>& sk_set_groups(std::string_view slot);
// The rig group name of a slot's set: "<slot>:<set>".
std::string sk_group_name(std::string_view slot, std::string_view set);

}  // namespace battle
