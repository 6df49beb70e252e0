/*
 * Hands out a target's attack slots and keeps the strip's count of units with a free slot in step
 * with them. Claiming and releasing both note whether a slot was free before the change, then let
 * count_free_slot compare.
 */
#include "battle/target/battle_target.h"

#include "battle/target/hit_area.h"

namespace battle {

std::optional<Box> BattleTarget::hit_box() const {
    return pose_box(*this);
}

// Moves the shared count only when the answer flips: with three slots the first two claims leave
// it alone, the third takes 1 off, and the next release adds it back.
void BattleTarget::count_free_slot(bool had_free) {
    const bool has_free = first_free_slot() >= 0;
    if (filed_free_slots && has_free != had_free) *filed_free_slots += has_free ? 1 : -1;
}

void BattleTarget::claim_slot(int index, engine::InstanceId occupant) {
    // An index of -1, a target held without a slot, ends here.
    if (index < 0 || index >= static_cast<int>(attack_slots.size())) return;
    const bool had_free = first_free_slot() >= 0;
    auto& s = attack_slots[static_cast<std::size_t>(index)];
    s.free = 0;
    s.occupant = occupant;
    count_free_slot(had_free);
}

void BattleTarget::release_slot(int index, engine::InstanceId occupant) {
    if (index < 0 || index >= static_cast<int>(attack_slots.size())) return;
    auto& s = attack_slots[static_cast<std::size_t>(index)];
    // Only the holder frees its slot, so a stale claim never frees another attacker's place.
    if (s.occupant != occupant) return;
    const bool had_free = first_free_slot() >= 0;
    s.free = 1;
    s.occupant = engine::none;
    count_free_slot(had_free);
}

std::vector<attack_slot> unit_attack_slots() {
    return {{0, 0}, {0, 30}, {0, -30}};
}

std::vector<attack_slot> construction_attack_slots() {
    return std::vector<attack_slot>(6);
}

}  // namespace battle
