/*
 * Checks the commander's stat screen: the numbers derived from base values, trained stats and worn
 * items, the spending of upgrade points, and where the right plate puts spell cards or the
 * no-spell message. Tests call commander() first, which writes the state straight into the
 * framework maps, then add worn items, and then either call the progression functions directly or
 * open the scene and tap its buttons. Items must be in their slots before open(), because the
 * scene builds its cards and set-up buttons from them. Spending is checked both in memory and in
 * the saved maps on disk.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/files/saved_map.h"
#include "framework/global/global_ctrl.h"
#include "framework/saved/saved_state.h"
#include "progression/stats/stat_values.h"
#include "progression/stats/stats_upgr_ctrl.h"
#include "tests/progression/progression_fixture.h"

namespace {

using progression::get_skill_stats;
using progression::get_stat_value;
using progression::stats_plus_btn;
using progression::stats_set_up_btn;
using progression::stats_upgr_ctrl;

// Item ids of the shipped pool: 18 (left hand) and 27 (right hand, a staff) carry the heal, 20 (left
// hand, +12 % magic) the laugh; 18 is the lowest id with the heal.
constexpr int kHealLeft = 18;
constexpr int kLaughLeft = 20;
constexpr int kHealStaff = 27;

// Holds the state setup and the lookups shared by the tests. The finders give null when the scene
// has no match, so tests that are not sure of one assert it before use.
class StatsTest : public progtest::GameFixture {
  protected:
    // hp and dmg are base values; h, d and m are trained stats that scale the base by their square
    // root, so 1000 hp with h = 4 shows 2000. All five slots are emptied, so a worn item has to be
    // set after this call or it is lost.
    void commander(double hp, double dmg, double h, double d, double m, double points) {
        fw().user_params.set("skeleton_hp", hp);
        fw().user_params.set("skeleton_damage", dmg);
        for (const char* slot : {"head", "body", "left_hand", "right_hand", "legs"})
            fw().user_params.set(slot, framework::kNone);
        fw().user_params.set("upgr_points", points);
        fw().sk_stats.set("health", h);
        fw().sk_stats.set("damage", d);
        fw().sk_stats.set("magic", m);
    }
    stats_upgr_ctrl* open() {
        enter("sk_stats_upgr");
        return world().first<stats_upgr_ctrl>();
    }
    // Null when no plus button carries that stat name. click() dereferences its argument, so pass
    // only a stat that the open scene has a button for.
    stats_plus_btn* plus(const std::string& stat) {
        for (stats_plus_btn* b : world().each<stats_plus_btn>())
            if (b->stat == stat) return b;
        return nullptr;
    }
    // Twelve frames give the press time to take effect before the caller looks at the result.
    void click(const framework::btn* b) {
        tap(b->x, b->y);
        frames(12);
    }
    // Reads the map back from its save file, so a change that stayed in memory does not show here.
    engine::SavedMap on_disk(framework::Saved which) {
        return engine::load_saved_map(game->paths.save_path(framework::saved_file(which))).map;
    }
    // at() throws on an unknown spell or a short list, which fails the test instead of reading
    // past the end. For spells 1 and 2 entry 0 is the range word and entry 1 the figure.
    std::string pair_value(int spell, std::size_t i) { return get_skill_stats(fw(), spell).at(i).second; }
};

TEST_F(StatsTest, DerivedValuesFollowTheBattleFormulas) {
    struct Case {
        double h, d, m;
        int right_hand;
        const char* health;
        const char* damage;
        const char* magic;
        const char* distance;
    };
    // With base damage 40.6, d = 9 gives 40.6 x 3 = 121.8, shown as 122, and m = 4 gives 40.6 x 2
    // = 81.2, shown as 81. The staff makes that 81.2 x 1.15 = 93.38, shown as 93. Item 25 lifts
    // magic from 41 to 48 yet stays MELEE, so a magic bonus alone does not make the commander
    // ranged.
    for (const Case c : {Case{1, 1, 1, framework::kNone, "1000", "41", "41", "MELEE"},
                         Case{4, 9, 4, framework::kNone, "2000", "122", "81", "MELEE"},
                         // +15 % magic from the staff
                         Case{1, 1, 4, kHealStaff, "1000", "41", "93", "RANGE"},
                         Case{1, 1, 1, 25, "1000", "41", "48", "MELEE"}}) {
        commander(1000, 40.6, c.h, c.d, c.m, 0);
        fw().user_params.set("right_hand", c.right_hand);
        EXPECT_EQ(get_stat_value(fw(), "health"), c.health) << c.h;
        EXPECT_EQ(get_stat_value(fw(), "damage"), c.damage) << c.d;
        EXPECT_EQ(get_stat_value(fw(), "magic"), c.magic) << c.m;
        EXPECT_EQ(get_stat_value(fw(), "distance"), c.distance) << c.right_hand;
        // A name that is no stat gives an empty text, not a zero.
        EXPECT_EQ(get_stat_value(fw(), "speed"), "");
    }
}

TEST_F(StatsTest, SpellNumbersFollowMagicAndItsBonus) {
    // Magic 4 has the root 2, so with base damage 10 spell 1 shows 10 x 4 x 2 = 80 and spell 2
    // shows 10 x 3 x 2 = 60.
    commander(1000, 10, 1, 1, 4, 0);
    EXPECT_EQ(pair_value(0, 1), "33%");
    EXPECT_EQ(pair_value(1, 1), "80");
    EXPECT_EQ(pair_value(2, 1), "60");
    EXPECT_EQ(pair_value(1, 0), "MELEE");
    EXPECT_EQ(pair_value(2, 0), "RANGE");
    // Ids above or below the known spells give an empty list, so a caller must check before
    // indexing.
    EXPECT_TRUE(get_skill_stats(fw(), 7).empty());
    EXPECT_TRUE(get_skill_stats(fw(), -1).empty());
    fw().user_params.set("left_hand", kLaughLeft);  // +12 %: 80 x 1.12
    // 89.6 is rounded to the nearest whole number, not cut to 89.
    EXPECT_EQ(pair_value(1, 1), "90");
    EXPECT_EQ(pair_value(0, 1), "33%");  // the heal ignores the bonus
}

TEST_F(StatsTest, CardsFollowSlotOrderKeepRepeatsAndShowTheLowestItem) {
    commander(1000, 10, 1, 1, 1, 0);
    // The lookup goes by spell and not by what is worn, so it answers while all slots are empty. A
    // spell that no item carries gives nullopt.
    EXPECT_EQ(progression::get_skill_item(fw(), 0), kHealLeft);
    EXPECT_EQ(progression::get_skill_item(fw(), 9), std::nullopt);
    fw().user_params.set("right_hand", kHealStaff);
    fw().user_params.set("left_hand", kLaughLeft);
    std::vector<progression::skill_card> cards = progression::get_skills_arr(world());
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0].spell, 1);  // left hand comes before the right
    EXPECT_EQ(cards[1].spell, 0);
    EXPECT_EQ(cards[1].item, kHealLeft);  // not the worn staff
    EXPECT_EQ(cards[1].stats.size(), 2u);
    // This set is handed back before the next call overwrites the vector; the second set is freed
    // the same way at the end.
    progression::free_skill_cards(world(), cards);
    // 18 on the left and 27 on the right now both carry the heal. Repeats are not merged: two
    // cards come out, alike in spell and in the item shown.
    fw().user_params.set("left_hand", kHealLeft);
    cards = progression::get_skills_arr(world());
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0].spell, cards[1].spell);
    EXPECT_EQ(cards[0].item, cards[1].item);
    progression::free_skill_cards(world(), cards);
}

TEST_F(StatsTest, SpendingTheLastPointSavesBothMapsAndRefreshesTheScreen) {
    // There is just one point, so the first click brings the count to zero and the rest of the
    // test runs without any.
    commander(1000, 10, 1, 1, 1, 1);
    fw().user_params.set("left_hand", kLaughLeft);
    stats_upgr_ctrl* ctrl = open();
    ASSERT_NE(ctrl, nullptr);
    // One worn spell is enough to keep the set-up buttons away.
    EXPECT_EQ(world().count<stats_set_up_btn>(), 0);
    ASSERT_EQ(ctrl->cards.size(), 1u);
    const std::string health_before = get_stat_value(fw(), "health");
    click(plus("magic"));
    EXPECT_EQ(fw().sk_stats.number("magic", 0), 2);
    EXPECT_EQ(fw().user_params.number("upgr_points", -1), 0);
    // Both maps must reach the disk: with only one written, a restart would either give back the
    // spent point or lose the trained stat.
    EXPECT_EQ(on_disk(framework::Saved::sk_stats).number("magic", 0), 2);
    EXPECT_EQ(on_disk(framework::Saved::user_params).number("upgr_points", -1), 0);
    EXPECT_EQ(get_stat_value(fw(), "health"), health_before);
    ASSERT_EQ(ctrl->cards.size(), 1u);  // built again with the new magic
    EXPECT_EQ(pair_value(1, 1), "63");  // 10 x 4 x sqrt(2) x 1.12

    // no point left: the plus buttons take no press and a click changes nothing
    ASSERT_FALSE(progression::can_spend_point(fw()));
    click(plus("health"));
    EXPECT_EQ(fw().sk_stats.number("health", 0), 1);
    EXPECT_EQ(plus("health")->btn_frozen, 0);
    // The click message goes straight to the button, past its press handling, so the handler
    // itself has to refuse as well.
    plus("health")->user(framework::kClickMessage);
    EXPECT_EQ(fw().sk_stats.number("health", 0), 1);
    EXPECT_EQ(fw().user_params.number("upgr_points", -1), 0);
}

TEST_F(StatsTest, SpendingNeedsPointsAboveZeroAndNeverTrainsDamagedValues) {
    struct Case {
        double points;
        const char* stat;
        double before;
        bool spent;
        double after_stat;
        double after_points;
    };
    // A whole point is taken each time: 1.5 leaves 0.5, and 0.5 leaves -0.5, after which nothing
    // more can be spent. A damaged stat is mended before it is trained, so damage -7 ends at 2, as
    // if it had been 1. The name speed is refused and the 2 points stay.
    for (const Case c : {Case{0.5, "magic", 1, true, 2, -0.5}, Case{0, "magic", 1, false, 1, 0},
                         Case{-3, "magic", 1, false, 1, -3},
                         Case{2, "speed", 1, false, 1, 2}, Case{2, "damage", -7, true, 2, 1},
                         Case{1.5, "health", 3, true, 4, 0.5}}) {
        commander(1000, 10, 1, 1, 1, c.points);
        // Has to follow commander(), which writes 1 to health, damage and magic and would
        // overwrite the starting value.
        fw().sk_stats.set(c.stat, c.before);
        EXPECT_EQ(progression::spend_point(*game, c.stat), c.spent) << c.points << c.stat;
        EXPECT_EQ(fw().sk_stats.number(c.stat, 0), c.after_stat) << c.stat;
        EXPECT_EQ(fw().user_params.number("upgr_points", 0), c.after_points) << c.points;
    }
}

// Any point above zero shows the points plate and the plus buttons, and a press spends it.
TEST_F(StatsTest, AFractionOfAPointShowsThePlusButtonsAndSpendsThroughThem) {
    commander(1000, 10, 1, 1, 1, 0.5);
    ASSERT_NE(open(), nullptr);
    click(plus("magic"));
    EXPECT_EQ(fw().sk_stats.number("magic", 0), 2);
    EXPECT_EQ(fw().user_params.number("upgr_points", 0), -0.5);
}

// A card's name once overlapped its description and the Spells title above the first card.
TEST_F(StatsTest, SpellCardTextsStandApartInsideTheirCardsUnderTheTitle) {
    commander(1000, 10, 1, 1, 1, 0);
    fw().user_params.set("right_hand", kHealStaff);
    fw().user_params.set("left_hand", kLaughLeft);
    stats_upgr_ctrl* ctrl = open();
    ASSERT_NE(ctrl, nullptr);
    ASSERT_EQ(ctrl->cards.size(), 2u);
    const stats_upgr_ctrl::RightPlate plate = ctrl->right_plate();
    ASSERT_TRUE(plate.title);
    for (const char* lang : {"en", "ru"}) {
        if (std::string(lang) != "en") {
            // The language is switched before the messages go out, because the texts are built
            // while they are handled. The controller stays the same object, and its cards are read
            // afresh below.
            fw().current_mod = lang;
            world().send_all<framework::global_ctrl>(2);
            world().send(ctrl->id(), 2);  // the cards are built again in the new language
            frames();
        }
        for (std::size_t i = 0; i < ctrl->cards.size(); ++i) {
            const double cy = ctrl->card_y(i);
            const double rx = ctrl->right_x();
            const double half = stats_upgr_ctrl::kCardHeight / 2;
            // A card is 360 px wide and kCardHeight high, centred on right_x and card_y.
            const framework::Box card{rx - 180, cy - half, rx + 180, cy + half};
            if (i == 0) {
                EXPECT_LE(plate.title->bottom, card.top);
            }
            // Parts without a box are skipped; asking for at least five keeps the checks below
            // from passing on an empty list.
            std::vector<framework::Box> boxes;
            for (const auto& p : ctrl->card_texts(ctrl->cards[i], cy))
                if (const auto b = ctrl->placed_box(p)) boxes.push_back(*b);
            ASSERT_GE(boxes.size(), 5u);
            for (std::size_t a = 0; a < boxes.size(); ++a) {
                EXPECT_GE(boxes[a].top, card.top) << lang << " part " << a;
                EXPECT_LE(boxes[a].bottom, card.bottom) << lang << " part " << a;
                for (std::size_t b = a + 1; b < boxes.size(); ++b) {
                    // Two parts are apart when they clear each other on either axis. Vertically 1
                    // px of overlap is let through: a bottom at 100 passes with a top at 99 but
                    // not with one at 98.
                    const bool apart = boxes[a].bottom <= boxes[b].top + 1 || boxes[b].bottom <= boxes[a].top + 1 ||
                                       boxes[a].right <= boxes[b].left || boxes[b].right <= boxes[a].left;
                    EXPECT_TRUE(apart) << lang << " card " << i << ": parts " << a << " and " << b << " overlap: "
                                       << boxes[a].top << ".." << boxes[a].bottom << " and " << boxes[b].top << ".."
                                       << boxes[b].bottom;
                }
            }
        }
    }
}

// The no-spell plate once stood over the right plate's frame and title and cut through a button.
TEST_F(StatsTest, TheNoSpellPlateHoldsItsMessageAndButtonsUnderTheTitle) {
    // Both hands are empty, so the plate carries the message and two buttons in place of cards.
    commander(1000, 10, 1, 1, 1, 0);
    stats_upgr_ctrl* ctrl = open();
    ASSERT_NE(ctrl, nullptr);
    const stats_upgr_ctrl::RightPlate p = ctrl->right_plate();
    // All four boxes are optional and have to exist before they are dereferenced below.
    ASSERT_TRUE(p.base && p.title && p.set_up && p.message);
    // Shared edges count as inside.
    auto inside = [](const framework::Box& in, const framework::Box& out) {
        return in.left >= out.left && in.right <= out.right && in.top >= out.top && in.bottom <= out.bottom;
    };
    EXPECT_TRUE(inside(*p.set_up, *p.base));
    EXPECT_LE(p.title->bottom, p.set_up->top);
    EXPECT_TRUE(inside(*p.message, *p.set_up));
    ASSERT_EQ(world().count<stats_set_up_btn>(), 2);
    for (const stats_set_up_btn* b : world().each<stats_set_up_btn>()) {
        const std::optional<framework::Box> t = b->touch_box();
        ASSERT_TRUE(t);
        EXPECT_TRUE(inside(*t, *p.set_up)) << b->type;
        EXPECT_LE(p.message->bottom, t->top) << b->type;
    }
}

TEST_F(StatsTest, WithoutSpellsTheSetUpButtonsLeadToEquipmentAndShop) {
    commander(1000, 10, 1, 1, 1, 0);
    open();
    ASSERT_EQ(world().count<stats_set_up_btn>(), 2);
    // The button is picked by its type, so the order of the two in the world does not matter.
    const stats_set_up_btn* shop = nullptr;
    for (const stats_set_up_btn* b : world().each<stats_set_up_btn>())
        if (b->type == "shop") shop = b;
    ASSERT_NE(shop, nullptr);
    tap(shop->x, shop->y);
    frames(11);
    EXPECT_TRUE(reach("crystal_shop")) << world().scene_name() << " " << heading_to();
}

}  // namespace
