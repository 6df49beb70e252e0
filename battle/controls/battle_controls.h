#pragma once

#include <vector>

namespace engine {
class SavedMap;
class World;
}  // namespace engine

namespace battle {

struct BattleState;
class skeleton;
class joystick2;
class skelet_attack_btn;
class skeleton_skill_btn;

// The battle's controls at their screen places (from the state's view), at depth -15000. In a
// game they load their images and read the game's keys; without one they still work by touch.
// The joystick, bottom left.
joystick2* create_joystick(engine::World& world, BattleState& state);
// The attack button, bottom right, with the look of what the commander's right hand holds (make
// the commander first).
skelet_attack_btn* create_attack_btn(engine::World& world, BattleState& state);
// One spell button per spell, stacked above the attack button in the given order.
std::vector<skeleton_skill_btn*> create_skill_btns(engine::World& world, BattleState& state,
                                                   const std::vector<int>& skills);

// Lets the commander cast with the trained magic of sk_stats and continue his combos while the
// attack button's window is open.
void connect_commander(engine::World& world, skeleton& commander, const engine::SavedMap& sk_stats);

// The pause lets go of the joystick (sending it home) and the attack button.
void release_battle_controls(engine::World& world);

}  // namespace battle
