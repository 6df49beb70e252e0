#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/files/saved_map.h"
#include "framework/data/game_data.h"

namespace progression {

// The rolls stand left to right in this order.
inline constexpr std::array<std::string_view, 5> kRollSlotOrder{"head", "right_hand", "body", "left_hand", "legs"};
// Cells of a roll lie this far apart; the selected one is centred at this y of the reference area.
inline constexpr double kCellStep = 112;
inline constexpr double kSelectY = 224;

// "item_name_<n>": the pieces of each of the three five-piece sets (ids 0-4, 5-9, 10-14) share
// the name of their first piece.
std::string item_name_key(int id);
// The set line: "set" + slot for the set pieces (ids below 15), the plain slot otherwise.
std::string item_set_key(int id, std::string_view slot);
// "+n%", or "-n%" for a bonus that lowers the stat.
std::string percent_text(double percent);

// The inventory ids whose item goes in `slot`, in inventory order, repeats kept. Entries that are
// no item of the pool are left out (logged), so a stale save cannot reach past the pool.
std::vector<int> slot_items(const engine::SavedList& inventory, const std::vector<framework::item_record>& pool,
                            std::string_view slot);
// The first entry equal to the worn value, or 0 (none) when the roll does not hold it.
int worn_index(const std::vector<int>& list, double worn);

// Whole cell steps of a drag offset (toward zero), with the ends holding: no step past the first
// or the last entry's side. `offset` is also returned with the end rule applied.
struct DragSteps {
    int steps = 0;
    double offset = 0;
};
DragSteps drag_steps(double offset, int sel, int size);
// The same at release, rounded to the nearest step (halves away from zero).
DragSteps release_steps(double offset, int sel, int size);
// A tap at `release_y`: the steps from the selection frame to the cell tapped.
int tap_steps(double release_y);

int clamp_index(int i, int size);

}  // namespace progression
