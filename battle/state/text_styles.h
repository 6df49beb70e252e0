#pragma once

namespace battle {

// The battle's white texts over the field and the screens: bold with a strong black edge.
inline constexpr int kBattleTextStyle = 6;
// Texts drawn tinted black on light plates, cards and buttons. Tinted black, the edge of the battle
// style turns black too and fills the letters in at small sizes ("1 lvl" reads as a blot), so they
// take the bold style without an edge.
inline constexpr int kInkTextStyle = 2;

}  // namespace battle
