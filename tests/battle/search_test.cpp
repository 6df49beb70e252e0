#include <gtest/gtest.h>

#include "battle/search/target_search.h"
#include "battle_harness.h"

namespace {

using battle::SearchFlags;
using battle::unit;
using battle_test::BattleHarness;

// A searcher with unlimited sight, so only the strips limit what it sees.
struct SearchFixture : ::testing::Test {
    BattleHarness h;
    unit* searcher = nullptr;

    // Nothing steps: the searches see the world exactly as placed.
    SearchFixture() { h.state.cart_inited = false; }

    unit* place_searcher(double x) {
        searcher = h.ally("swordsman", x, 340);
        searcher->vision_radius = 1e9;
        return searcher;
    }
    // Needs place_searcher first, as it dereferences searcher. Refilling here lets a test add or
    // move things between two searches.
    battle::BattleTarget* search(const SearchFlags& f = {}) {
        battle::refill_regions(h.state, h.world);
        return battle::find_nearest_enemy(*searcher, f);
    }
    // True only when the probe enemy itself is returned. It is destroyed and a frame run before
    // returning, so that it cannot answer the next probe.
    bool sees_only(double ex) {
        unit* e = h.enemy("swordsman", ex, 340);
        const bool seen = search() == e;
        h.world.destroy(e);
        h.world.run_frame();
        return seen;
    }
};

// Strips are 900 px wide. At x = 3000 the searcher is in strip 3 (2700 to 3600), so its reach runs
// from 1800 up to but not including 4500: 1800 and 4499 are seen, 1799 and 4500 are not.
TEST_F(SearchFixture, ReachIsTheSearchersStripAndItsTwoNeighbours) {
    const double k = 3, f = 300;
    place_searcher(900 * k + f);
    const double x = searcher->x;
    EXPECT_TRUE(sees_only(x - (f + 900)));
    EXPECT_FALSE(sees_only(x - (f + 900) - 1));
    EXPECT_TRUE(sees_only(x + (1800 - f) - 1));
    EXPECT_FALSE(sees_only(x + (1800 - f)));
}

TEST_F(SearchFixture, FilingAndSearchAgreeAtBothEnds) {
    h.state.set_regions(2700);  // four strips, the last from 2700
    ASSERT_EQ(h.state.reg_cnt, 4);
    EXPECT_EQ(battle::region_of(-50, 4), 0);
    EXPECT_EQ(battle::region_of(99999, 4), 3);
    place_searcher(6000);  // beyond the last strip: searches the last one
    EXPECT_TRUE(sees_only(2800));
    h.state.set_regions(-5000);
    EXPECT_EQ(h.state.reg_cnt, 1);
}

TEST_F(SearchFixture, VisionBoundariesAndStraightLineRanking) {
    place_searcher(1000);
    searcher->vision_radius = 900;
    unit* edge = h.enemy("swordsman", 1900, 340);  // exactly at vision horizontally: not seen
    EXPECT_EQ(search(), nullptr);
    unit* high = h.enemy("swordsman", 1500, 220);  // nearer in a straight line than a level one
    // From (1000, 340), high is about 514 px away (500 across, 120 up) and level is 600, so high
    // wins.
    unit* level = h.enemy("swordsman", 1600, 340);
    EXPECT_EQ(search(), high);
    (void)edge;
    (void)level;
}

TEST_F(SearchFixture, TowersAndTheCommanderAtExactlyVisionDistance) {
    place_searcher(1000);
    searcher->vision_radius = 900;
    auto* t = h.construction<battle::tower>(1900, 340, {1850, 100, 1950, 340});
    EXPECT_EQ(search(), nullptr);  // a tower with no garrison is never a target
    unit* archer = h.enemy("archer", 1900, 200);
    archer->parent = t->id();
    // The link is made from both sides: with its parent set the archer is passed over by
    // unmounted_only, and the non-empty childs makes the tower a target in its place.
    t->childs.push_back(archer->id());
    EXPECT_EQ(search(SearchFlags{.unmounted_only = true}), t);  // exactly at vision: seen
    EXPECT_EQ(search(SearchFlags{.unmounted_only = true, .no_towers = true}), nullptr);
    t->is_solid = 1;
    EXPECT_EQ(search(SearchFlags{.unmounted_only = true}), nullptr);

    unit* e = h.enemy("swordsman", 3000, 350);
    e->vision_radius = 900;
    h.commander->x = 3900;
    h.commander->y = 350;
    battle::refill_regions(h.state, h.world);
    EXPECT_EQ(battle::find_nearest_enemy(*e), nullptr);  // the commander exactly at vision: not seen
    h.commander->x = 3899;
    // There is no refill after the move, so the search has to read the commander's current x.
    EXPECT_EQ(battle::find_nearest_enemy(*e), h.commander);
}

TEST_F(SearchFixture, FullSlotsAndTheBossPan) {
    place_searcher(1000);
    unit* e = h.enemy("swordsman", 1300, 340);
    for (auto& s : e->attack_slots) s.free = 0;
    EXPECT_EQ(search(SearchFlags{.need_free_slot = true}), nullptr);
    EXPECT_EQ(search(), e);  // ranged searchers still find it
    h.state.boss_camera_move = true;
    EXPECT_EQ(search(), nullptr);
}

// Claims and releases between two refills: a strip whose last free slot is taken is skipped, and
// found again the moment one is released.
TEST_F(SearchFixture, SlotsTakenAndFreedWithinAFrame) {
    place_searcher(1000);
    unit* far = h.enemy("swordsman", 2000, 340);  // the next strip
    unit* near = h.enemy("swordsman", 1300, 340);
    const SearchFlags slot{.need_free_slot = true};
    EXPECT_EQ(search(slot), near);
    const engine::InstanceId taker = far->id();
    for (int k = 0; k < 3; ++k) near->claim_slot(k, taker);
    EXPECT_EQ(battle::find_nearest_enemy(*searcher, slot), far);
    for (int k = 0; k < 3; ++k) far->claim_slot(k, taker);
    EXPECT_EQ(battle::find_nearest_enemy(*searcher, slot), nullptr);
    near->release_slot(1, taker);
    EXPECT_EQ(battle::find_nearest_enemy(*searcher, slot), near);
    near->release_slot(1, taker);  // released twice: counted once
    near->claim_slot(1, taker);
    EXPECT_EQ(battle::find_nearest_enemy(*searcher, slot), nullptr);
}

TEST_F(SearchFixture, AWallHidesTargetsUntilItFalls) {
    place_searcher(1000);
    unit* e = h.enemy("swordsman", 1600, 340);
    auto* w = h.construction(1250, 340, {1200, 100, 1300, 500});
    const SearchFlags sight{.need_sight = true};
    EXPECT_EQ(search(sight), nullptr);
    EXPECT_EQ(search(), e);
    w->bounds.reset();  // first frame, outline unknown: hides nothing
    EXPECT_EQ(search(sight), e);
    w->bounds = battle::Box{1200, 100, 1300, 200};  // above the line of sight
    EXPECT_FALSE(battle::check_collision_wall(h.state, e->x, e->y, searcher->x, searcher->y));
    w->bounds = battle::Box{1200, 100, 1300, 500};
    EXPECT_TRUE(battle::check_collision_wall(h.state, e->x, e->y, searcher->x, searcher->y));
    w->user(0);
    EXPECT_FALSE(battle::check_collision_wall(h.state, e->x, e->y, searcher->x, searcher->y));
    EXPECT_EQ(search(sight), e);
}

TEST(UnitWalls, SevenAlliesAtAWallSixClaimAndTheSeventhWaits) {
    BattleHarness h;
    auto* w = h.construction(1400, 340, {1300, 100, 1500, 500}, 1e6);
    std::vector<unit*> allies;
    for (int i = 0; i < 7; ++i) allies.push_back(h.ally("swordsman", 1200, 320 + 6 * i));
    h.run(2);
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(allies[static_cast<std::size_t>(i)]->target) << i;
    EXPECT_FALSE(allies[6]->target);
    EXPECT_EQ(allies[6]->anim_name(), "idle");
    // Ally 2's death frees slot 2, and the waiting seventh must take that very slot within one
    // frame.
    allies[2]->user(0);
    h.run(1);
    ASSERT_TRUE(allies[6]->target);
    EXPECT_EQ(allies[6]->target->slot, 2);
    EXPECT_EQ(w->attack_slots[2].occupant, allies[6]->id());
}

}  // namespace
