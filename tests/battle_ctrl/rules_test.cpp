#include <gtest/gtest.h>

#include "battle/rules/battle_rules.h"
#include "battle/rules/levels.h"
#include "engine/core/time.h"

namespace {

using namespace battle;

TEST(CardRules, CooldownFactorBySquadSizeAndMaximum) {
    struct Case {
        const char* type;
        std::vector<double> factors;  // for squads of 1, 2, ...
    };
    // Lists with more than one entry climb evenly from 1 to 2: five entries step by 0.25, three by
    // 0.5 and two by 1. A lone entry stays at 1.
    const Case cases[] = {{"swordsman", {1, 1.25, 1.5, 1.75, 2}},
                          {"archer", {1, 1.25, 1.5, 1.75, 2}},
                          {"scarecrow", {1, 1.5, 2}},
                          {"mud", {1, 2}},
                          {"rider", {1}},
                          {"catapult", {1}}};
    for (const Case& c : cases)
        for (std::size_t n = 0; n < c.factors.size(); ++n)
            EXPECT_DOUBLE_EQ(get_unit_cd_factor(static_cast<int>(n) + 1, get_max_squad_cnt(c.type)),
                             c.factors[n])
                << c.type << " squad of " << n + 1;
}

TEST(CardRules, CooldownsAreWholeFramesThatReachZero) {
    // 2.05 s x 60 x 1.75 is 215.25 frames: a counter that steps by 1 would never meet 0.
    EXPECT_EQ(card_cooldown_frames(2.05, 1.75), 215);
    EXPECT_EQ(card_cooldown_frames(4.15, 1), 249);
    EXPECT_EQ(card_cooldown_frames(10, 1.25), 750);
    // Zero, negative and NaN times all give 0 frames, so a countdown can't start below zero.
    EXPECT_EQ(card_cooldown_frames(0, 2), 0);
    EXPECT_EQ(card_cooldown_frames(-3, 1), 0);
    EXPECT_EQ(card_cooldown_frames(std::nan(""), 1), 0);
}

TEST(CardRules, RowOfCardsFollowsItsFormula) {
    // centred 37 right of the middle, kCardSpacing (132) a card: apart, badges and all
    EXPECT_DOUBLE_EQ(spawn_card_x(512, 1, 0), 549);
    EXPECT_DOUBLE_EQ(spawn_card_x(512, 3, 0), 417);
    EXPECT_DOUBLE_EQ(spawn_card_x(512, 3, 2), 681);
    EXPECT_DOUBLE_EQ(spawn_card_x(512, 10, 0), 549 - 4.5 * 132);
    EXPECT_DOUBLE_EQ(spawn_card_x(512, 10, 9), 549 + 4.5 * 132);
    EXPECT_GT(battle::kCardSpacing, 110 + 14);
}

// Between the joystick and the attack button (card edges 228..836 at 1024 wide, -125..1189 at 1730):
// the formula's row where it fits, else slid and made smaller just enough.
TEST(CardRules, ALongRowFitsBetweenTheJoystickAndTheAttackButton) {
    struct Case {
        int n;
        double left, right;
        bool as_formula;
    } cases[] = {{3, 228, 836, true}, {4, 228, 836, true}, {5, 228, 836, false}, {10, 228, 836, false},
                 {9, -125, 1189, true}, {10, -125, 1189, false}};
    for (const Case& c : cases) {
        const battle::CardRow row = battle::fit_card_row(512, c.n, 110, c.left, c.right);
        const double first_edge = row.first_x - 55 * row.scale;
        const double last_edge = row.first_x + row.spacing * (c.n - 1) + 55 * row.scale;
        EXPECT_GE(first_edge, c.left - 1e-9) << c.n;
        EXPECT_LE(last_edge, c.right + 1e-9) << c.n;
        EXPECT_EQ(row.first_x == spawn_card_x(512, c.n, 0) && row.scale == 1, c.as_formula) << c.n;
        // apart (a card and some air) and never further than a full row's spacing
        EXPECT_GE(row.spacing, battle::kCardCloseSpacing * row.scale - 1e-9) << c.n;
        EXPECT_LE(row.spacing, battle::kCardSpacing * row.scale + 1e-9) << c.n;
        EXPECT_GT(row.spacing, 110 * row.scale) << c.n;
        // smaller only when even the closest spacing leaves no room
        EXPECT_EQ(row.scale < 1, (c.n - 1) * battle::kCardCloseSpacing + 110 > c.right - c.left) << c.n;
    }
}

TEST(CardRules, FormationsForOneToNineAndNothingElse) {
    for (int n = 1; n <= 9; ++n) EXPECT_EQ(squad_offsets(n).size(), static_cast<std::size_t>(n)) << n;
    for (int n : {-1, 0, 10, 1000}) EXPECT_TRUE(squad_offsets(n).empty()) << n;
    EXPECT_DOUBLE_EQ(squad_offsets(5)[3].oy, 25);
    EXPECT_DOUBLE_EQ(squad_offsets(9)[0].ox, -300);
}

TEST(TimerRules, MinutesAndSecondsWithLeadingZeros) {
    EXPECT_EQ(format_timer(65), "01:05");
    EXPECT_EQ(format_timer(0), "00:00");
    EXPECT_EQ(format_timer(124), "02:04");
    EXPECT_EQ(format_timer(-5), "00:00");
}

TEST(CartRules, AdvanceNeedsAllThreeDistances) {
    // Each distance must be strictly above its limit of 1200, 500 or 1700; the next three lines
    // put one at a time exactly on it.
    EXPECT_TRUE(cart_may_advance(1201, 501, 1701));
    EXPECT_FALSE(cart_may_advance(1200, 501, 1701));
    EXPECT_FALSE(cart_may_advance(1201, 500, 1701));
    EXPECT_FALSE(cart_may_advance(1201, 501, 1700));
    EXPECT_FALSE(cart_may_advance(1201, -50, 1701));  // an ally behind the cart holds it too
    EXPECT_TRUE(cart_may_advance(1201, kNobodyThere, kNobodyThere));
}

TEST(BorderRules, InvertedBoundsHoldTheValueBetweenThem) {
    // The bounds may come in either order: 300 and 0 still mean 0..300, where std::clamp would be
    // undefined.
    EXPECT_DOUBLE_EQ(clamp_ordered(500, 300, 0), 300);  // one background, no boss: right border 0
    EXPECT_DOUBLE_EQ(clamp_ordered(-20, 300, 0), 0);
    EXPECT_DOUBLE_EQ(clamp_ordered(150, 300, 0), 150);
    EXPECT_DOUBLE_EQ(clamp_ordered(150, 0, 300), 150);
}

TEST(LevelRules, BossKindByTwentyLevels) {
    EXPECT_EQ(boss_kind(0), "sergant");
    // Levels 19 and 20 sit on either side of a change, and 59 is the last level of the third
    // block.
    EXPECT_EQ(boss_kind(19), "sergant");
    EXPECT_EQ(boss_kind(20), "leiutenant");
    EXPECT_EQ(boss_kind(40), "nobleman");
    EXPECT_EQ(boss_kind(59), "nobleman");
    EXPECT_EQ(boss_kind(60), "");
    EXPECT_EQ(boss_kind(-1), "");
}

}  // namespace
