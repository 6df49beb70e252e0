/*
 * Steps a commander frame by frame and compares exact positions, frames, sounds and damage, from
 * his walk-in through melee chains and staff bolts to his death and spells. Most tests call make()
 * and then set x to 1000 or more, which puts him past the walk-in goal at 340. Where a test calls
 * attack() itself it first runs a frame or refills the regions, so that the attack finds what was
 * just placed. Rolled damage is checked against a range of 0.8 to 1.2 times the base, the rest
 * against single values.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "battle/commander/sk_projectile.h"
#include "battle/target/damage_numbers.h"
#include "commander_fixture.h"

namespace {

using battle::BoltState;
using battle::sk_projectile;
using battle_test::CommanderFixture;

// Gives the tests their suite name; all they use is inherited.
class Commander : public CommanderFixture {};

TEST_F(Commander, CreationTakesStatsSlotsAndTheCameraStart) {
    user.set("head", 0);
    // A leftover camera position that creation has to bring back to 0, as checked at the end.
    h.state.camera_x = 777;
    battle::skeleton* c = make();
    EXPECT_EQ(h.state.commander, c->id());
    EXPECT_EQ(c->unit_type, "skeleton");
    EXPECT_DOUBLE_EQ(c->max_hp, 1200);
    EXPECT_DOUBLE_EQ(c->cur_hp, 1200);
    EXPECT_DOUBLE_EQ(c->stats.damage, 44);
    EXPECT_DOUBLE_EQ(c->eq_params_map.health, 1.2);
    EXPECT_EQ(c->attack_type, "melee");
    // He starts 200 px left of the view, out of sight, and walks to walk_in_x.
    EXPECT_DOUBLE_EQ(c->x, h.state.view_x - 200);
    EXPECT_DOUBLE_EQ(c->walk_in_x, 340);
    EXPECT_EQ(c->depth, -2000);
    EXPECT_EQ(c->anim_name(), "idle");
    ASSERT_EQ(c->attack_slots.size(), 3u);
    // The three slots lie at 32.5, 62.5 and 2.5, a quarter of the box height with 30 px added or
    // taken away.
    EXPECT_DOUBLE_EQ(c->attack_slots[0].dy, 130 / 4.0);
    EXPECT_DOUBLE_EQ(c->attack_slots[1].dy, 130 / 4.0 + 30);
    EXPECT_DOUBLE_EQ(c->attack_slots[2].dy, 130 / 4.0 - 30);
    EXPECT_DOUBLE_EQ(h.state.camera_x, 0);
    EXPECT_DOUBLE_EQ(h.state.mg_cam_beg, 0);
    EXPECT_DOUBLE_EQ(h.state.mg_cam_end, h.state.game_width);
}

TEST_F(Commander, WalksInWithoutMovingTheCameraThenTheCameraFollows) {
    h.state.cart_inited = false;
    std::vector<double> moves;
    h.state.move_camera = [&](double cx) { moves.push_back(cx); };
    battle::skeleton* c = make();
    // Drops anything creation reported, so that moves holds only what the steps below cause.
    moves.clear();
    // 72 steps of 7.5 px make 540 px, exactly the way from -200 to 340.
    for (int i = 0; i < 72; ++i) {
        const double before = c->x;
        h.run(1);
        EXPECT_DOUBLE_EQ(c->x - before, 7.5);
        EXPECT_EQ(c->anim_name(), "walk");
    }
    EXPECT_DOUBLE_EQ(c->x, 340);
    h.run(20);
    EXPECT_DOUBLE_EQ(c->x, 340);
    EXPECT_EQ(c->anim_name(), "idle");
    EXPECT_TRUE(moves.empty());
    EXPECT_DOUBLE_EQ(h.state.camera_x, 0);

    h.state.cart_inited = true;
    // The camera keeps him 340 px from its left edge, so its goal is now 1000. Each step covers a
    // tenth of the gap: 1000 / 10 = 100, then 900 / 10 = 90, which gives 190.
    c->x = 1340;
    h.run(1);
    EXPECT_DOUBLE_EQ(h.state.camera_x, 100);
    h.run(1);
    EXPECT_DOUBLE_EQ(h.state.camera_x, 190);
    EXPECT_DOUBLE_EQ(h.state.mg_cam_beg, 190);
    EXPECT_DOUBLE_EQ(h.state.mg_cam_end, 190 + h.state.game_width);
    EXPECT_EQ(moves, (std::vector<double>{100, 190}));
    h.run(200);
    EXPECT_DOUBLE_EQ(h.state.camera_x, 1000);  // from the left it arrives exactly
    // From the right it stops up to 9 px short.
    h.state.set_camera_x(1009);
    // The goal is still 1000. Both ends fit a step of a tenth of the gap rounded up: 9 px left of
    // the goal gives a step of 1, 9 px right of it gives 0.
    h.run(3);
    EXPECT_DOUBLE_EQ(h.state.camera_x, 1009);
    h.state.set_camera_x(1500);
    // With a gap of 500 px the camera would move, so standing still shows that this flag holds it.
    h.state.boss_camera_move = true;
    h.run(3);
    EXPECT_DOUBLE_EQ(h.state.camera_x, 1500);
}

// The direction grows by 0.1 a step up to the size of the command, and a full 1 is worth 15 px a
// step. The animation follows the command and not the speed reached so far, so it is right from
// the first step.
TEST_F(Commander, WalkRampsToItsSpeedsInExactTenths) {
    struct Case {
        double command;
        int ramp_steps;
        double speed;
        const char* anim;
    };
    for (const Case& k :
         std::vector<Case>{{0.5, 5, 7.5, "walk"}, {-0.8, 8, 12, "slow_run"}, {1, 10, 15, "run"}}) {
        battle::skeleton* c = make();
        // Past the walk-in goal, so that the next frame leaves him idle and open to commands.
        c->x = 5000;
        h.run(1);
        c->move_direction_x = k.command;
        double before = c->x;
        h.run(1);
        EXPECT_DOUBLE_EQ(c->x, before) << "the first step out of idle does not move";
        EXPECT_EQ(c->anim_name(), k.anim);
        // Two steps more than the ramp needs, to see that the speed then holds. For -0.8, step 3
        // moves -4.5 px and steps 8 to 10 move -12 px each.
        for (int i = 1; i <= k.ramp_steps + 2; ++i) {
            before = c->x;
            h.run(1);
            const double expect = std::min(i, k.ramp_steps) * 1.5 * (k.command > 0 ? 1 : -1);
            EXPECT_DOUBLE_EQ(c->x - before, expect) << k.anim << " step " << i;
        }
        // The ramp value carries no sign; for -0.8 it ends at 0.8.
        EXPECT_DOUBLE_EQ(c->cur_direction_x, std::abs(k.command));
        h.world.destroy(c);
        h.run(1);
    }
}

// Walks him against a wall, a left border and a pair of crossed borders, and checks that a freeze
// stops his steps but not his turning.
TEST_F(Commander, ProbeBordersAndFacingWhileFrozen) {
    battle::skeleton* c = make();
    c->x = 1000;
    battle::wall* w = wall_at(1080, 350);  // its outline starts at 1040, under the probe at x + 70
    c->move_direction_x = 1;
    h.run(20);
    EXPECT_DOUBLE_EQ(c->x, 1000);
    c->move_direction_x = -1;
    h.run(20);
    EXPECT_DOUBLE_EQ(c->x, 1000) << "the probe looks right whichever way he walks";
    EXPECT_EQ(c->mirror_x, -1);
    h.world.destroy(w);

    h.state.border_left = 980;
    // Even a ramp from a standstill covers the 20 px to the border in time, as 1.5 + 3 + 4.5 + 6 +
    // 7.5 is 22.5. The last step is cut so that he stands exactly on it.
    h.run(12);
    EXPECT_DOUBLE_EQ(c->x, 980);

    // He turns to the right at once, though he may not step yet.
    c->freeze_cntr = 5;
    c->move_direction_x = 1;
    h.run(1);
    EXPECT_EQ(c->mirror_x, 1);
    EXPECT_DOUBLE_EQ(c->x, 980);
    // A right border left of the left one holds him at the left border instead of failing.
    h.state.border_right = h.state.border_left - 100;
    // 15 steps outlast the freeze set above, so he really tries to walk right and it is the
    // borders that hold him.
    h.run(15);
    EXPECT_DOUBLE_EQ(c->x, h.state.border_left);
}

// Steps (counted from the swing's start) at which the wall in front lost health, and the sounds.
struct Chain {
    std::vector<int> hits;
    std::vector<std::string> sounds;
    int idle_at = -1;
};

// Starts attack_1 in front of a wall and records, by step index from 0, when the wall loses health
// and when he is first idle again. He must face right, since the wall goes 150 px to that side.
// Its health of 1e9 keeps it standing through the whole chain.
Chain run_chain(CommanderFixture& f, battle::skeleton* c, int steps) {
    battle::wall* w = f.wall_at(c->x + 150, 350, 1e9);
    // Lets the world take in the new wall before the swing; the sounds of this frame are then
    // thrown away.
    f.h.run(1);
    f.sounds.played.clear();
    c->set_anim("attack_1", false);
    Chain out;
    for (int i = 0; i < steps; ++i) {
        const double hp = w->cur_hp;
        f.h.run(1);
        // Ends the short sounds after each step, so that none from one swing is still live when
        // the next one starts.
        f.sounds.end_short();
        if (w->cur_hp < hp) out.hits.push_back(i);
        // Only the first idle step counts; idle_at stays -1 if he does not get there within the
        // given steps.
        if (out.idle_at < 0 && c->anim_name() == "idle") out.idle_at = i;
    }
    out.sounds = f.sounds.played;
    return out;
}

TEST_F(Commander, ComboChainsThreeSwingsAtTheTableFrames) {
    battle::skeleton* c = make();
    c->x = 1000;
    int asked = 0;
    // Asked at the decision frame of a swing; true chains the next one.
    c->combo_window_open = [&] {
        ++asked;
        return true;
    };
    // In steps: the first swing decides at 15, so attack_2 starts there at frame 3 and hits 4
    // steps later, at 19. It decides 8 steps after its start, at 23. The third swing starts there
    // at frame 7 and hits 6 steps later, at 29. Its remaining 15 frames end at index 37.
    const Chain chain = run_chain(*this, c, 45);
    // attack_1 hits at 13 and decides at 15; attack_2 from 3 hits at 7 and decides at 11;
    // attack_1 from 7 hits at 13 and, the chain being full, ends.
    EXPECT_EQ(chain.hits, (std::vector<int>{13, 19, 29}));
    // The third swing does not ask, because the chain is already full.
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(chain.idle_at, 37);
    EXPECT_EQ(c->combo_cnt, 0);
    EXPECT_EQ(chain.sounds,
              (std::vector<std::string>{"snd_attack_1", "snd_impact_attack_1", "snd_attack_2",
                                        "snd_impact_attack_2", "snd_attack_1", "snd_impact_attack_1"}));
}

TEST_F(Commander, ClosedWindowEndsTheSwingAndFreezesTheWalk) {
    // The mace changes only the sound names expected here; the swing hits at the same frame 13.
    user.set("right_hand", 3);
    battle::skeleton* c = make();
    c->x = 1000;
    c->combo_window_open = [] { return false; };
    const Chain chain = run_chain(*this, c, 30);
    EXPECT_EQ(chain.hits, (std::vector<int>{13}));
    EXPECT_EQ(chain.idle_at, 21);
    EXPECT_EQ(chain.sounds, (std::vector<std::string>{"snd_mace_attack_1", "snd_mace_impact_attack_1"}));

    // attack_2 lasts 16 frames and here starts from its first, so 16 steps bring him just back to
    // idle with the whole freeze still ahead.
    c->set_anim("attack_2", false);
    h.run(16);
    ASSERT_EQ(c->anim_name(), "idle");
    EXPECT_EQ(c->freeze_cntr, 5);
    c->move_direction_x = 1;
    const double x0 = c->x;
    h.run(5);
    EXPECT_DOUBLE_EQ(c->x, x0) << "frozen for 5 frames after a swing";
    // One frame would not do: the first step out of idle does not move, and only the ones after it
    // do.
    h.run(3);
    EXPECT_GT(c->x, x0);
}

// Places one target on each side of every rule for a swing to the right with a reach of 250: 39 px
// behind counts and 40 does not, 300 px ahead is too far, and allies and mounted units are left
// out. The unit at 1200 is within reach but stands behind the wall, whose outline covers 1110 to
// 1190.
TEST_F(Commander, SwingPicksItsTargetsInTheBand) {
    battle::skeleton* c = make();
    c->x = 1000;
    c->y = 350;
    battle::unit* behind_40 = still_enemy(960, 350);
    battle::unit* behind_39 = still_enemy(961, 350);
    battle::unit* facing_him = still_enemy(1100, 300);
    facing_him->mirror_x = -1;
    battle::unit* mounted = still_enemy(1050, 250);
    mounted->parent = h.commander->id();  // on something that stands
    battle::unit* ally = h.ally("swordsman", 1050, 350);
    battle::unit* far = still_enemy(1300, 350);
    battle::wall* w = wall_at(1150, 350);
    battle::unit* hidden = still_enemy(1200, 350);
    // No frame runs before attack(), so the regions are refilled by hand to hold the units just
    // placed.
    battle::refill_regions(h.state, h.world);
    c->set_anim("attack_1", false);
    c->attack();

    const double d = c->stats.damage;
    // With no gear d is 40, so a plain roll lies between 32 and 48. A crit would break that range,
    // hence the stop here.
    ASSERT_GT(behind_39->future_damage, 0) << "this seed must roll no crit";
    EXPECT_GE(behind_39->future_damage, 0.8 * d);
    EXPECT_LT(behind_39->future_damage, 1.2 * d);
    // An enemy that faces him takes one and a half times the roll: 0.8 and 1.2 become 1.2 and 1.8,
    // or 48 to 72.
    EXPECT_GE(facing_him->future_damage, 1.2 * d);
    EXPECT_LT(facing_him->future_damage, 1.8 * d);
    // The hit is only stored in future_damage, and alarm 0 is set to deliver it 1 to 5 frames
    // later.
    EXPECT_GE(behind_39->alarm[0], 1);
    EXPECT_LE(behind_39->alarm[0], 5);
    // Both values are checked, so that neither a stored hit nor an immediate one can slip through.
    for (battle::unit* u : {behind_40, mounted, ally, far, hidden}) {
        EXPECT_EQ(u->future_damage, 0);
        EXPECT_EQ(u->cur_hp, u->max_hp);
    }
    EXPECT_DOUBLE_EQ(w->cur_hp, w->max_hp - d) << "constructions take the plain swing";
    // The total counts unit damage when the swing is made, while it is still pending, together
    // with the 40 the wall has already lost.
    EXPECT_DOUBLE_EQ(h.state.strct_unit_damage["skeleton"],
                     behind_39->future_damage + facing_him->future_damage + d);
    EXPECT_EQ(sounds.count("snd_impact_attack_1"), 1);
}

TEST_F(Commander, WallOnlySwingStillSoundsAndNothingInReachStaysSilent) {
    battle::skeleton* c = make();
    c->x = 1000;
    battle::refill_regions(h.state, h.world);
    c->set_anim("attack_2", false);
    c->attack();
    EXPECT_EQ(sounds.count("snd_impact_attack_2"), 0);
    // The outline starts at 1160, 160 px ahead and inside the reach of 250.
    battle::wall* w = wall_at(1200, 350);
    battle::refill_regions(h.state, h.world);
    c->attack();
    EXPECT_EQ(sounds.count("snd_impact_attack_2"), 1);
    EXPECT_LT(w->cur_hp, w->max_hp);
}

// Staff bolts ---------------------------------------------------------------------------------

TEST_F(Commander, BoltFiredAwayFromAWallTurnsRoundAndBurstsOnIt) {
    // Item 27 is a staff, so attack() sends out a bolt instead of swinging.
    user.set("right_hand", 27);
    sk.set("magic", 4);
    battle::skeleton* c = make();
    c->x = 1000;
    c->y = 350;
    c->mirror_x = -1;
    battle::wall* w = wall_at(1300, 350);
    h.run(1);
    c->attack();
    auto* bolt = h.world.first<sk_projectile>();
    ASSERT_NE(bolt, nullptr);
    // The bolt starts 70 px in front of him and 70 px above his feet; he faces left, so 1000 - 70
    // = 930.
    EXPECT_DOUBLE_EQ(bolt->x, 930);
    EXPECT_DOUBLE_EQ(bolt->y, 280);
    EXPECT_EQ(bolt->type, "druid_effect");
    EXPECT_DOUBLE_EQ(bolt->attack_radius, 75);
    // That is 92: the saved damage of 40, doubled at magic 4, plus the staff's 15 percent.
    EXPECT_DOUBLE_EQ(bolt->damage, 40 * 2 * 1.15);
    EXPECT_EQ(sounds.get_play_cnt("snd_attack_wand_move_27"), 1);
    // The bolt is gone after its burst, so later checks go by id and leave the pointer alone.
    const engine::InstanceId id = bolt->id();

    h.run(1);
    EXPECT_EQ(bolt->bolt_state, BoltState::homing);
    EXPECT_EQ(bolt->target, w->id());
    EXPECT_DOUBLE_EQ(bolt->x, 870) << "a search step flies on even when it finds";
    h.run(1);
    // The turn comes one step after the find: the first step still carried it 60 px to the left.
    EXPECT_EQ(bolt->mirror_x, 1);
    // The cap of 100 frames makes a bolt that does not burst fail the test instead of hanging it.
    for (int frames = 0; h.world.exists(id) && frames < 100; ++frames) h.run(1);
    EXPECT_FALSE(h.world.exists(id));
    const double dealt = w->max_hp - w->cur_hp;
    // Unlike a melee swing, a bolt rolls its damage on constructions too: 73.6 up to 110.4 here.
    EXPECT_GE(dealt, 0.8 * 92);
    EXPECT_LT(dealt, 1.2 * 92);
    // dealt comes from subtracting healths, so it may differ from the running total in the last
    // digits.
    EXPECT_NEAR(h.state.strct_unit_damage["skeleton"], dealt, 1e-9);
    EXPECT_EQ(sounds.get_play_cnt("snd_attack_wand_move_27"), 0);
    EXPECT_EQ(sounds.count("snd_attack_wand_explosion_27"), 1);
}

TEST_F(Commander, BoltSearchPrefersTowersThenUnitsThenWalls) {
    // Every bolt starts from the same point, so only the changes to the world decide what it
    // picks.
    auto fire = [&] { return h.world.create<sk_projectile>(1000, 300, -10000, h.state, 26, 100, 1); };
    wall_at(700, 350);  // 300 px behind: walls count on either side
    battle::unit* first = still_enemy(1250, 350);
    // Made later than the other one and also farther away, and this is the one the search settles
    // on.
    battle::unit* last = still_enemy(1280, 350);
    still_enemy(915, 350);  // behind the point 80 px behind the bolt
    auto* b1 = fire();
    h.run(1);
    EXPECT_EQ(b1->target, last->id());
    (void)first;

    // The tower takes precedence even though two units ahead are nearer.
    auto* t = h.construction<battle::tower>(1300, 350, battle::Box{1270, 120, 1330, 350});
    t->is_solid = 1;
    auto* b2 = fire();
    h.run(1);
    EXPECT_EQ(b2->target, t->id());

    // Only the wall behind it: it turns round to that.
    h.world.destroy(t);
    // Message 0 starts the units' deaths, and a dying unit no longer counts as a target, which
    // leaves the wall.
    for (battle::unit* u : h.world.each<battle::unit>()) u->user(0);
    auto* b3 = fire();
    h.run(1);
    ASSERT_NE(b3->target, engine::none);
    EXPECT_NE(h.world.get<battle::wall>(b3->target), nullptr);
}

TEST_F(Commander, BoltWhoseTargetDiesSearchesAgainFromWhereItIs) {
    // 390 px ahead, far enough for the bolt to be still homing after two steps.
    battle::unit* e = still_enemy(1390, 350);
    auto* b = h.world.create<sk_projectile>(1000, 300, -10000, h.state, 28, 100, 1);
    h.run(2);
    ASSERT_EQ(b->bolt_state, BoltState::homing);
    e->user(0);
    const double x = b->x;
    // Losing the target uses up this whole step: the bolt goes back to searching without moving,
    // and a new search can only come in the next one.
    h.run(1);
    EXPECT_EQ(b->bolt_state, BoltState::search);
    EXPECT_EQ(b->target, engine::none);
    EXPECT_DOUBLE_EQ(b->x, x);
}

// The two staffs differ in radius. b lies 60 px across and 50 px down from the burst, about 78 px
// away: outside the 75 px of item 27 but inside the radius of item 26.
TEST_F(Commander, BurstHitsWhatItsRadiusMeetsAndCanSee) {
    for (int item : {27, 26}) {
        battle::unit* a = still_enemy(1000, 350);
        battle::unit* b = still_enemy(1060, 350);  // 78 px from the burst point
        battle::unit* ally = h.ally("swordsman", 1010, 350);
        for (battle::unit* u : {a, b, ally}) u->damage = 0;  // only the bolt hurts here
        auto* bolt = h.world.create<sk_projectile>(1000, 300, -10000, h.state, item, 100, 1);
        // Target and state are set by hand to skip the search step, which would carry the bolt
        // away from the point the distances are measured from.
        bolt->target = a->id();
        bolt->bolt_state = BoltState::homing;
        const engine::InstanceId id = bolt->id();
        const double radius = bolt->attack_radius;
        h.run(25);
        EXPECT_FALSE(h.world.exists(id));
        EXPECT_LT(a->cur_hp, a->max_hp);
        // 80 is the lowest roll for a bolt of 100 damage.
        EXPECT_GE(a->max_hp - a->cur_hp, 80);
        EXPECT_EQ(b->cur_hp < b->max_hp, item == 26) << "radius " << radius;
        EXPECT_EQ(ally->cur_hp, ally->max_hp);
        // Removes the survivors of this round, so that the second staff meets only fresh units at
        // full health.
        for (battle::unit* u : h.world.each<battle::unit>()) h.world.destroy(u);
        h.run(1);
    }
}

TEST_F(Commander, LostBoltIsRemovedAndItsLoopStops) {
    still_enemy(100, 350);  // far behind
    auto* lost = h.world.create<sk_projectile>(3000, 300, -10000, h.state, 29, 100, 1);
    const engine::InstanceId id = lost->id();
    EXPECT_EQ(sounds.get_play_cnt("snd_attack_wand_move_29"), 1);
    // One search step is enough: it finds nothing it may aim at, so the bolt goes and takes its
    // looping sound with it.
    h.run(1);
    EXPECT_FALSE(h.world.exists(id));
    EXPECT_EQ(sounds.get_play_cnt("snd_attack_wand_move_29"), 0);

    // One with something far ahead flies on to it.
    battle::unit* ahead = still_enemy(5000, 350);
    // Only the id is kept, because the bolt no longer exists when it is checked.
    const engine::InstanceId bolt =
        h.world.create<sk_projectile>(3000, 300, -10000, h.state, 29, 100, 1)->id();
    // Covers the 2000 px of flight and the burst at the end.
    h.run(60);
    EXPECT_FALSE(h.world.exists(bolt));
    EXPECT_LT(ahead->cur_hp, ahead->max_hp);
}

// Damage and death ----------------------------------------------------------------------------

TEST_F(Commander, HitsFlashShowTheNumberAndStopOnceThePalisadeFalls) {
    battle::skeleton* c = make();
    // Health loses the exact amount, while the number shown is rounded to 100.
    c->take_damage(100.4);
    EXPECT_DOUBLE_EQ(c->cur_hp, 899.6);
    EXPECT_EQ(c->red_cntr, 15);
    EXPECT_EQ(sounds.count("snd_damage_taken"), 1);
    auto* n = h.world.first<battle::damage_numbers>();
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->text, "- 100");
    EXPECT_EQ(n->size, 20);
    EXPECT_DOUBLE_EQ(n->y, c->y - 250);
    h.run(1);
    // The flash fades with its counter: 140 fits ten for each count, with one of the 15 used up.
    EXPECT_DOUBLE_EQ(c->red_saturation(), 140);

    // Three hits that must change nothing, each with the other conditions switched off again. A
    // NaN let through would stay in cur_hp for good, and since comparisons with NaN are false, a
    // death check on it could not work.
    h.state.boss_camera_move = true;
    c->take_damage(100);
    h.state.boss_camera_move = false;
    h.state.game_ended = true;
    c->take_damage(100);
    h.state.game_ended = false;
    c->take_damage(std::nan(""));
    EXPECT_DOUBLE_EQ(c->cur_hp, 899.6);
}

TEST_F(Commander, DeathAtZeroTakesTheSquadsAndLosesOnce) {
    battle::skeleton* c = make();
    battle::unit* a1 = h.ally("swordsman", 600, 350);
    battle::unit* a2 = h.ally("archer", 700, 350);
    battle::unit* foe = still_enemy(3000, 350);
    c->take_damage(c->cur_hp);  // exactly 0 kills
    EXPECT_EQ(c->destroyed, 1);
    EXPECT_EQ(c->anim_name(), "death");
    EXPECT_EQ(a1->destroyed, 1);
    EXPECT_EQ(a2->destroyed, 1);
    EXPECT_EQ(foe->destroyed, 0);
    EXPECT_EQ(sounds.count("snd_skeleton_death"), 1);
    // A second death message and a late hit both meet a commander who is already dying; the sound
    // is not repeated and health stays at 0.
    c->user(0);
    c->take_damage(50);
    EXPECT_EQ(sounds.count("snd_skeleton_death"), 1);
    EXPECT_EQ(c->cur_hp, 0);
    // The death animation has 50 frames: after 49 steps nothing is sent, and the 50th sends
    // message 1.
    h.run(49);
    EXPECT_TRUE(ctrl->messages.empty());
    h.run(1);
    EXPECT_EQ(ctrl->messages, std::vector<int>{1});
    // Runs well past the end of the animation to show that the message is not sent again.
    h.run(120);
    EXPECT_EQ(ctrl->messages, std::vector<int>{1});
    EXPECT_TRUE(h.world.exists(c->id())) << "he stays until the level end removes him";
}

// An ally already dying dies again with him: its death starts over, heard once more; an archer's
// death happens once only.
TEST_F(Commander, DeathRestartsTheDeathOfAlliesAlreadyDying) {
    battle::skeleton* c = make();
    battle::unit* sword = h.ally("swordsman", 600, 350);
    battle::unit* bow = h.ally("archer", 700, 350);
    h.run(1);  // both see they are in the camera zone
    sword->user(battle::kDeathMessage);
    bow->user(battle::kDeathMessage);
    // Takes the swordsman's death past frame 7, so that a frame between 1 and 6 afterwards can
    // only come from a restart.
    h.run(20);
    ASSERT_EQ(sword->anim_name(), "death");
    ASSERT_GT(sword->anim_frame(), 7);
    const double bow_frame = bow->anim_frame();
    c->take_damage(c->cur_hp);
    EXPECT_EQ(sword->anim_name(), "death");
    EXPECT_GE(sword->anim_frame(), 1);
    EXPECT_LE(sword->anim_frame(), 6);
    EXPECT_EQ(sounds.count("snd_ally_swordsman_death"), 2);
    // The archer's frame is compared with the one saved just before, so even a restart that ends
    // on another frame would show.
    EXPECT_EQ(bow->anim_frame(), bow_frame);
    EXPECT_EQ(sounds.count("snd_ally_archer_death"), 1);
}

TEST_F(Commander, SpellCastsAtItsFrameThenFreezes) {
    battle::skeleton* c = make();
    c->x = 1000;
    std::vector<std::pair<std::string, double>> casts;
    // The callback gets the commander himself, so it can note the frame at which the cast comes.
    c->do_spell = [&](battle::skeleton& s, std::string_view name) {
        casts.emplace_back(name, s.anim_frame());
    };
    c->set_anim("laugh_radius_spell", false);
    // The animation is 16 frames long, so this plays it to its end. The list then holds a single
    // entry, which shows one cast, at frame 7, and no second one.
    h.run(16);
    EXPECT_EQ(casts, (std::vector<std::pair<std::string, double>>{{"laugh_radius_spell", 7}}));
    EXPECT_EQ(c->anim_name(), "idle");
    EXPECT_EQ(c->freeze_cntr, 5);
}

}  // namespace
