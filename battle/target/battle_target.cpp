#include "battle/target/battle_target.h"

#include "battle/target/hit_area.h"

namespace battle {

std::optional<Box> BattleTarget::hit_box() const {
    return pose_box(*this);
}

int BattleTarget::first_free_slot() const {
    for (std::size_t i = 0; i < attack_slots.size(); ++i)
        if (attack_slots[i].free == 1) return static_cast<int>(i);
    return -1;
}

void BattleTarget::claim_slot(int index, engine::InstanceId occupant) {
    if (index < 0 || index >= static_cast<int>(attack_slots.size())) return;
    auto& s = attack_slots[static_cast<std::size_t>(index)];
    s.free = 0;
    s.occupant = occupant;
}

void BattleTarget::release_slot(int index, engine::InstanceId occupant) {
    if (index < 0 || index >= static_cast<int>(attack_slots.size())) return;
    auto& s = attack_slots[static_cast<std::size_t>(index)];
    // Only the holder frees its slot, so a stale claim never frees another attacker's place.
    if (s.occupant != occupant) return;
    s.free = 1;
    s.occupant = engine::none;
}

std::vector<attack_slot> unit_attack_slots() {
    return {{0, 0}, {0, 30}, {0, -30}};
}

std::vector<attack_slot> construction_attack_slots() {
    return std::vector<attack_slot>(6);
}

}  // namespace battle
