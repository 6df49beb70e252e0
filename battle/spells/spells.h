#pragma once

#include <string_view>

namespace battle {

class skeleton;

// The commander's spells by their number (an item's skill): 0 heal, 1 laugh, 2 skull.
inline constexpr int kSpellCount = 3;
// The spell's name, which is also the commander's animation; empty for any other number.
std::string_view spell_name(int number);
// Cooldown of every spell, in frames.
int spell_cooldown_frames();

// The numbers the battle and the stats screen show. m is the trained magic points (sk_stats magic),
// magic the commander's magic stat.
inline constexpr double kHealSelfShare = 0.25;
inline double heal_ally_percent(double m) {
    return 25 + 2 * m;
}
inline double laugh_damage(double magic) {
    return 4 * magic;
}
inline double skull_damage(double magic) {
    return 3 * magic;
}
inline constexpr double kLaughLift = 100;         // the circle's centre above his feet
inline constexpr double kLaughRadiusShare = 1.5;  // of his attack radius
inline constexpr double kHealRadiusShare = 3;

// Casts the named spell in the commander's scope, at the cast frame of its animation. m is the
// trained magic points; another name does nothing.
void do_spell(skeleton& caster, std::string_view name, double m);

}  // namespace battle
