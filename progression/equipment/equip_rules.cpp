/*
 * Holds the lookups and arithmetic behind the item rolls and the item panel: text keys, the ids
 * that fit a slot, and the conversion of finger offsets into cell steps. The functions keep no
 * state of their own, so callers pass the selection and list size each time.
 */
#include "progression/equipment/equip_rules.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace progression {

std::string item_name_key(int id) {
    // Integer division falls back to the first id of the set: 7 / 5 * 5 = 5.
    const int shown = id >= 0 && id < 15 ? id / 5 * 5 : id;
    return "item_name_" + std::to_string(shown);
}

std::string item_set_key(int id, std::string_view slot) {
    std::string key = id >= 0 && id < 15 ? "set" : "";
    key += slot;
    return key;
}

std::string percent_text(double percent) {
    const long long n = std::llround(percent);
    return (n < 0 ? "-" : "+") + std::to_string(n < 0 ? -n : n) + "%";
}

std::vector<int> slot_items(const engine::SavedList& inventory, const std::vector<framework::item_record>& pool,
                            std::string_view slot) {
    std::vector<int> ids;
    for (const engine::SavedValue& v : inventory) {
        // A non-number becomes -1 and fails the range test. The cast to int further down relies on
        // these tests having passed.
        const double d = v.is_number() ? v.number() : -1;
        if (!std::isfinite(d) || d < 0 || d != std::floor(d) || d >= static_cast<double>(pool.size())) {
            engine::log_once(engine::LogLevel::warning, "inventory holds an entry that is no item: left out");
            continue;
        }
        const int id = static_cast<int>(d);
        if (pool[static_cast<std::size_t>(id)].type == slot) ids.push_back(id);
    }
    return ids;
}

int worn_index(const std::vector<int>& list, double worn) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == worn) return static_cast<int>(i);
    return 0;
}

namespace {

// The first entry ignores a downward pull and the last an upward one; a list of one entry holds
// both ways.
double hold_ends(double offset, int sel, int size) {
    if (sel <= 0 && offset > 0) return 0;
    if (sel >= size - 1 && offset < 0) return 0;
    return offset;
}

}  // namespace

DragSteps drag_steps(double offset, int sel, int size) {
    const double o = hold_ends(offset, sel, size);
    return {static_cast<int>(std::trunc(o / kCellStep)), o};
}

DragSteps release_steps(double offset, int sel, int size) {
    const double o = hold_ends(offset, sel, size);
    return {static_cast<int>(std::round(o / kCellStep)), o};
}

int tap_steps(double release_y) {
    return static_cast<int>(std::round((release_y - kSelectY) / kCellStep));
}

int clamp_index(int i, int size) {
    // The inner max keeps the upper bound at 0 for an empty list, as std::clamp needs its bounds
    // in order.
    return std::clamp(i, 0, std::max(0, size - 1));
}

}  // namespace progression
