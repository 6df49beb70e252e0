/*
 * Turns the worn items saved in the user parameters into battle effects: stat multipliers, granted
 * skills and the visible pieces of the commander's rig. Each of these walks the slots in
 * kEquipSlotOrder and reads them through worn_item, which alone decides whether a saved value is a
 * usable index into the item pool. Nothing is cached here, so a change of equipment shows only
 * when the functions are called again.
 */
#include "battle/equipment/equipment.h"

#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/files/saved_map.h"
#include "engine/skeleton/skeleton_instance.h"

namespace battle {
namespace {

constexpr std::string_view kBare = "bare";

// Calls f with the slot and its pool record for each filled slot. The index needs no check here,
// as worn_item returns only kNone or a position inside the pool.
template <class F>
void each_worn(const engine::SavedMap& user_params, const std::vector<framework::item_record>& item_pool,
               F&& f) {
    for (std::string_view slot : kEquipSlotOrder) {
        const int id = worn_item(user_params, slot, item_pool);
        if (id != framework::kNone) f(slot, item_pool[static_cast<std::size_t>(id)]);
    }
}

}  // namespace

// Both ends count: 26 and 29 are staffs, 25 and 30 are not.
bool is_staff(int item_id) {
    return item_id >= kFirstStaffItem && item_id <= kLastStaffItem;
}

double equip_params::value(std::string_view key) const {
    if (key == "health") return health;
    if (key == "damage") return damage;
    if (key == "magical_damage") return magical_damage;
    if (key == "magical_support") return magical_support;
    // One is the neutral factor, so multiplying by an unknown stat changes nothing.
    return 1;
}

int worn_item(const engine::SavedMap& user_params, std::string_view slot,
              const std::vector<framework::item_record>& item_pool) {
    // A slot missing from the save reads as kNone, the same as an empty one.
    const double v = user_params.number(slot, framework::kNone);
    if (v == framework::kNone) return framework::kNone;
    // Saved numbers are doubles, so they are checked before the cast, which is undefined for NaN
    // or values an int cannot hold. With a pool of 30 items, 0 to 29 pass, while 30, -5 and 2.5
    // count as empty, unless the value is kNone itself.
    if (!std::isfinite(v) || v < 0 || v != std::floor(v) || v >= static_cast<double>(item_pool.size())) {
        engine::log_once(engine::LogLevel::warning, "worn " + std::string(slot) + " holds " +
                                                        std::to_string(v) +
                                                        ", which is no item: the slot counts as empty");
        return framework::kNone;
    }
    return static_cast<int>(v);
}

equip_params get_equip_params(const engine::SavedMap& user_params,
                              const std::vector<framework::item_record>& item_pool) {
    equip_params p;
    each_worn(user_params, item_pool, [&](std::string_view, const framework::item_record& item) {
        for (const auto& [key, percent] : item.params) {
            // One NaN or infinite percentage would spoil the whole sum, so it is passed over.
            if (!std::isfinite(percent)) continue;
            // Percentages add up and do not compound: items of 10 and 15 percent health give 1.25,
            // not 1.265. Keys other than the four are ignored.
            const double add = percent / 100;
            if (key == "health")
                p.health += add;
            else if (key == "damage")
                p.damage += add;
            else if (key == "magical_damage")
                p.magical_damage += add;
            else if (key == "magical_support")
                p.magical_support += add;
        }
    });
    return p;
}

std::vector<int> get_equip_skills(const engine::SavedMap& user_params,
                                  const std::vector<framework::item_record>& item_pool) {
    std::vector<int> skills;
    each_worn(user_params, item_pool, [&](std::string_view, const framework::item_record& item) {
        // Only skills 0 to 2 are granted; an item with another number adds no entry.
        if (item.skill >= 0 && item.skill <= 2) skills.push_back(item.skill);
    });
    return skills;
}

// These lists are all that remove_sk_equip_slots can hide, so a new set must be added to its slot
// here or its pieces stay visible on every rig that has them. The lists are static, so the
// returned reference stays valid; an unknown slot gets an empty list.
const std::vector<std::string_view>& sk_set_groups(std::string_view slot) {
    static const std::vector<std::string_view> head{"ent", "imp", kBare, "noble_sir", "spires"};
    static const std::vector<std::string_view> right_hand{
        "ent",          "imp",         "bare",    "glass",   "eternal",      "snake",
        "lightpaladin", "darkpaladin", "bronze",  "steel",   "iron",         "spires",
        "darkmadman",   "druid",       "warlock", "volcano", "punctusdagger"};
    static const std::vector<std::string_view> left_hand{
        "ent", "imp", "bare", "tovask", "spires", "magicbook", "goldenglove", "lighthorn", "darkhorn"};
    static const std::vector<std::string_view> body{"ent", "imp", kBare, "tea_enjoyer", "spires"};
    static const std::vector<std::string_view> legs{"ent", "imp", kBare, "spires"};
    static const std::vector<std::string_view> empty;
    if (slot == "head") return head;
    if (slot == "right_hand") return right_hand;
    if (slot == "left_hand") return left_hand;
    if (slot == "body") return body;
    if (slot == "legs") return legs;
    return empty;
}

// For example "head" and "imp" give "head:imp", which must match the rig's group name exactly.
std::string sk_group_name(std::string_view slot, std::string_view set) {
    std::string name(slot);
    name += ':';
    name += set;
    return name;
}

void remove_sk_equip_slots(engine::SkeletonInstance& rig, const engine::SavedMap& user_params,
                           const std::vector<framework::item_record>& item_pool) {
    for (std::string_view slot : kEquipSlotOrder) {
        const int id = worn_item(user_params, slot, item_pool);
        // Points into the pool record; null stands for an empty slot.
        const std::string* worn_set =
            id == framework::kNone ? nullptr : &item_pool[static_cast<std::size_t>(id)].set;
        for (std::string_view set : sk_set_groups(slot)) {
            // The bare group follows the slot being filled alone: an empty slot keeps it.
            const bool hide = set == kBare ? worn_set != nullptr : (!worn_set || *worn_set != set);
            // Which pieces a set has is the rig's art; a set without pieces here has nothing to hide.
            const std::string group = sk_group_name(slot, set);
            if (hide && rig.data().find_group(group)) rig.hide_group(group);
        }
    }
}

}  // namespace battle
