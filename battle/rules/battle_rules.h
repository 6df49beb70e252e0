#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace framework {
struct FrameworkState;
}

namespace battle {

// Pure rules of the battle controller, kept apart so tests and tools can use them alone.

// Spawn-cooldown factor of a squad size: a squad of one waits the plain cooldown, a full squad of
// a kind with a larger maximum twice as long.
double get_unit_cd_factor(int squads_cnt, int max_squad_cnt);
// The same for a kind, from `squads_cnt` and the kind's maximum.
double get_unit_cd_factor(const framework::FrameworkState& fw, std::string_view type);
// A card cooldown in whole frames (seconds x frame rate x factor), so it reaches 0 exactly.
int card_cooldown_frames(double seconds, double factor);

// x of card i in a row of n kinds, around the scene centre x.
double spawn_card_x(double centre_x, int n, int i);

// The card row between the joystick and the attack button (card edges left..right, in scene
// units): the row above where it fits; slid, then made smaller, only as far as it must.
// Between two cards' middles: a card (110) and the squad badge that stands out past its corner,
// turned up to 5 degrees, with air between.
inline constexpr double kCardSpacing = 132;
// The closest a row that does not fit packs its cards: apart, their badges aside.
inline constexpr double kCardCloseSpacing = 116;
struct CardRow {
    double first_x = 0;
    double spacing = kCardSpacing;
    double scale = 1;
};
CardRow fit_card_row(double centre_x, int n, double card_w, double left, double right);

struct Offset {
    double ox = 0;
    double oy = 0;
};
// The formation of a squad of n; empty for any n outside 1 to 9.
const std::vector<Offset>& squad_offsets(int n);

// "MM:SS" with leading zeros; a negative time shows 00:00.
std::string format_timer(int seconds);

// v held inside [a, b] whichever of the two is larger, so inverted bounds (a level without a boss
// and one background, or a boss placed left of the start) never make an undefined clamp.
double clamp_ordered(double v, double a, double b);

// The cart moves on only when the commander is far ahead, no ally is near it and no enemy near.
bool cart_may_advance(double commander_ahead, double nearest_ally, double nearest_enemy);
inline constexpr double kCartStep = 200;
inline constexpr double kNobodyThere = 999999999;

// The boss kind of a level: one per 20 levels; empty past the third.
std::string boss_kind(int cur_lvl);

}  // namespace battle
