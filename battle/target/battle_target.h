#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/instance.h"

namespace battle {

using engine::Box;

struct BattleState;

// A place for one melee attacker: the attacker stands at the target's position + (dx, dy).
struct attack_slot {
    double dx = 0;
    double dy = 0;
    int free = 1;
    engine::InstanceId occupant = engine::none;
};

// A melee unit's target: the standing point is the target's position + (dx, dy).
struct slot_target {
    double dx = 0;
    double dy = 0;
    engine::InstanceId target = engine::none;
    int slot = -1;
};

// User messages of the targets.
inline constexpr int kDeathMessage = 0;
// A garrison unit whose tower fell: it drops to the ground and fights on standing.
inline constexpr int kTowerFellMessage = 1;

enum class TargetKind : unsigned char { unit, construction, other };

// What the battle can target and hit: units, walls, towers and the commander.
class BattleTarget : public engine::Instance {
  public:
    BattleTarget(BattleState& state, TargetKind kind) : kind(kind), state_(&state) {}

    virtual void take_damage(double amount, bool crit = false) = 0;
    // The box an area hit meets: the pose's box (the origin alone without a pose to show) unless
    // the kind says otherwise.
    virtual std::optional<Box> hit_box() const;

    // Index of the first free slot, -1 when all are taken. Inline: the search asks it of nearly
    // every candidate.
    int first_free_slot() const {
        for (std::size_t i = 0; i < attack_slots.size(); ++i)
            if (attack_slots[i].free == 1) return static_cast<int>(i);
        return -1;
    }
    void claim_slot(int index, engine::InstanceId occupant);
    void release_slot(int index, engine::InstanceId occupant);

    BattleState& state() const { return *state_; }

    const TargetKind kind;
    std::string unit_type;
    int destroyed = 0;
    double max_hp = 100;
    double cur_hp = 100;
    double mirror_x = 1;
    std::vector<attack_slot> attack_slots;
    // What search and shots read of any target: its side, how far it sees, and the tower it
    // stands on (none on the ground).
    int is_ally = 1;
    double vision_radius = 900;
    engine::InstanceId parent = engine::none;
    // The free-slot count of the strip this target was filed in this frame, null when unfiled.
    int* filed_free_slots = nullptr;

  private:
    void count_free_slot(bool had_free);

    BattleState* state_;
};

// The three slots of a unit: (0, 0), (0, 30), (0, -30).
std::vector<attack_slot> unit_attack_slots();
// Walls and towers: six, all (0, 0).
std::vector<attack_slot> construction_attack_slots();

}  // namespace battle
