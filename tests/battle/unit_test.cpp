#include "battle/units/unit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "battle/rules/unit_tables.h"
#include "battle_harness.h"
#include "engine/core/log.h"

namespace {

using battle::unit;
using battle::UnitState;
using battle_test::BattleHarness;

// Sounds that keep playing until stopped, so the cap on copies shows.
class CountingSounds final : public battle::SoundPlayer {
  public:
    battle::SoundId play(std::string_view name, int, bool) override {
        live[++next] = std::string(name);
        ++started[std::string(name)];
        return next;
    }
    void stop(battle::SoundId id) override { live.erase(id); }
    bool is_playing(battle::SoundId id) const override { return live.count(id) != 0; }
    int get_play_cnt(std::string_view name) const override {
        int n = 0;
        for (const auto& [id, s] : live) n += s == name;
        return n;
    }
    std::map<battle::SoundId, std::string> live;
    std::map<std::string, int> started;
    battle::SoundId next = 0;
};

// One ally swordsman at level 0 against one enemy swordsman at level 0, on the shipped numbers:
// ally 120 hp, 14 a swing every 60 frames; enemy 100 hp, 10 a swing every 72 frames. The ally needs
// ceil(100 / 14) = 8 swings; the enemy would need 12, and lands at most 8 before the ally's 8th.
TEST(UnitDuel, MeleeDuelEndsAsComputedByHand) {
    BattleHarness h;
    unit* a = h.ally("swordsman", 1000, 340);
    unit* e = h.enemy("swordsman", 1300, 340);
    ASSERT_EQ(a->max_hp, 120);
    ASSERT_EQ(a->damage, 14);
    ASSERT_EQ(a->attack_cd, 60);
    ASSERT_EQ(e->max_hp, 100);
    ASSERT_EQ(e->attack_cd, 72);
    const double xp = 100.0 / 10 * (10 / 1.2) * 0.0330155;
    EXPECT_NEAR(e->death_xp, xp, 1e-12);
    const engine::InstanceId eid = e->id();
    int frames = 0;
    while (!e->destroyed && frames < 2000) {
        h.run(1);
        ++frames;
    }
    ASSERT_TRUE(e->destroyed) << "no winner after " << frames << " frames";
    EXPECT_FALSE(a->destroyed);
    EXPECT_DOUBLE_EQ(h.state.strct_unit_damage["swordsman"], 8 * 14);
    const double taken = 120 - a->cur_hp;
    EXPECT_GE(taken, 60);
    EXPECT_LE(taken, 80);
    EXPECT_DOUBLE_EQ(std::fmod(taken, 10), 0);
    EXPECT_NEAR(h.state.xp_pool, xp, 1e-12);
    EXPECT_FALSE(a->target);  // the dying enemy took its attacker's target away
    h.run(200);               // the death animation ends and the enemy is removed
    EXPECT_FALSE(h.world.exists(eid));
}

TEST(UnitSlots, ThreeAttackersTakeTheSlotsAndAFreedSlotIsTakenAgain) {
    BattleHarness h;
    unit* e = h.enemy("swordsman", 1300, 340);
    e->vision_radius = 0;  // it stands; only the allies move
    std::vector<unit*> allies;
    for (double y : {300.0, 340.0, 380.0, 340.0}) allies.push_back(h.ally("swordsman", 1000, y));
    h.run(2);  // off the cart, then the search
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(allies[static_cast<std::size_t>(i)]->target) << i;
        EXPECT_EQ(allies[static_cast<std::size_t>(i)]->target->slot, i);
        EXPECT_EQ(e->attack_slots[static_cast<std::size_t>(i)].occupant,
                  allies[static_cast<std::size_t>(i)]->id());
    }
    EXPECT_FALSE(allies[3]->target);
    EXPECT_EQ(allies[3]->action, UnitState::move_find_target);
    allies[1]->user(0);
    EXPECT_EQ(e->attack_slots[1].free, 1);
    EXPECT_EQ(e->attack_slots[1].occupant, engine::none);
    h.run(1);
    ASSERT_TRUE(allies[3]->target);
    EXPECT_EQ(allies[3]->target->slot, 1);
}

TEST(UnitHit, LandsOnTheHitFrameOfTheTable) {
    for (std::uint64_t seed : {1u, 2u, 3u}) {
        BattleHarness h(seed);
        unit* a = h.ally("swordsman", 1000, 340);
        unit* e = h.enemy("swordsman", 1060, 340);
        e->max_hp = e->cur_hp = 1e6;
        e->vision_radius = 0;
        int started = -1;
        int hits = 0;
        std::string prev;
        for (int f = 0; f < 200 && hits < 2; ++f) {
            const double hp = e->cur_hp;
            h.run(1);
            if (prev != "attack_1" && a->anim_name() == "attack_1") started = f;
            prev = a->anim_name();
            if (e->cur_hp < hp) {
                ++hits;
                // In the step the hit landed the frame position p had just reached 21.
                const double p = a->anim_frame() - a->anim_speed();
                EXPECT_GE(p, 21 - 1e-9) << seed;
                EXPECT_LT(p, 21 + a->anim_speed()) << seed;
                EXPECT_EQ(f - started, static_cast<int>(std::ceil(21 / a->base_img_speed - 1e-9))) << seed;
            }
        }
        EXPECT_EQ(hits, 2) << seed;
    }
}

TEST(UnitHit, TargetDyingBeforeTheHitFrameGivesNoCredit) {
    BattleHarness h;
    unit* a = h.ally("swordsman", 1000, 340);
    unit* e = h.enemy("swordsman", 1060, 340);
    e->vision_radius = 0;
    while (a->anim_name() != "attack_1") h.run(1);
    e->user(0);
    h.run(40);
    EXPECT_EQ(h.state.strct_unit_damage["swordsman"], 0);
    EXPECT_EQ(a->action, UnitState::move_find_target);
}

TEST(UnitDamage, DelayedHitLandsOneToFiveFramesLaterAndOnlyTheLaterOfTwo) {
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        BattleHarness h(seed);
        unit* e = h.enemy("swordsman", 3000, 340);
        e->vision_radius = 0;
        e->take_damage_final(30);
        int f = 0;
        while (e->cur_hp == 100 && f < 10) {
            h.run(1);
            ++f;
        }
        EXPECT_GE(f, 1);
        EXPECT_LE(f, 5);
        EXPECT_EQ(e->cur_hp, 70);

        e->take_damage_final(20);
        h.run(1);
        e->take_damage_final(7);  // within five frames of the first: only this one lands
        h.run(6);
        EXPECT_TRUE(e->cur_hp == 63 || e->cur_hp == 43) << seed;  // 20 may have landed after 1 frame
        const double before = e->cur_hp;
        h.run(10);
        EXPECT_EQ(e->cur_hp, before);
    }
}

TEST(UnitDamage, BackStabAndMissingRatio) {
    BattleHarness h;
    unit* a = h.ally("swordsman", 1000, 340);
    unit* e = h.enemy("swordsman", 1060, 340);
    e->vision_radius = 0;
    e->mirror_x = -1;  // facing away from its attacker
    e->damage_ratio.clear();
    std::vector<std::string> logged;
    auto old = engine::set_log_sink([&](engine::LogLevel, std::string_view m) { logged.emplace_back(m); });
    e->target = battle::slot_target{0, 0, a->id(), 0};
    e->make_attack();  // no ratio for the ally's type: a factor of 1, logged
    engine::set_log_sink(old);
    EXPECT_EQ(a->cur_hp, 120 - 10 * 1.5);
    EXPECT_FALSE(logged.empty());
}

TEST(UnitKnockback, MovesForExactlyItsKnockFramesThenActsAgain) {
    BattleHarness h;
    unit* e = h.enemy("swordsman", 100, 300);
    e->vision_radius = 0;
    e->knockback(0, 350, 250, 1, false);
    ASSERT_TRUE(e->knockback_pnt);
    EXPECT_NEAR(e->knockback_pnt->x, 323.607, 1e-3);
    EXPECT_NEAR(e->knockback_pnt->y, 244.098, 1e-3);
    EXPECT_NEAR(e->knockback_speed, 2 * 230.49 / 40, 1e-2);
    EXPECT_EQ(e->anim_name(), "kicked_long");
    h.run(39);
    EXPECT_GT(e->knockback_speed, 0);
    h.run(1);
    EXPECT_EQ(e->knockback_speed, 0);
    EXPECT_NEAR(e->x, 323.607, 1e-3);
    EXPECT_EQ(e->anim_name(), "kicked_long");  // still playing, yet it acts again
    h.run(3);                                  // leaves its first state, starts to run, moves
    EXPECT_LT(e->x, 323.6);                    // walks home
}

TEST(UnitKnockback, SourceOnTheUnitAndAWallAhead) {
    BattleHarness h;
    unit* e = h.enemy("swordsman", 500, 340);
    e->vision_radius = 0;
    e->knockback(500, 340, 250, 1, false);  // no direction: pushed along 0 degrees, never NaN
    EXPECT_NEAR(e->knockback_pnt->x, 750, 1e-9);
    h.construction(700, 340, {650, 100, 700, 500});
    h.run(40);
    EXPECT_TRUE(std::isfinite(e->x) && std::isfinite(e->y));
    EXPECT_LT(e->x + 100, 650 + 20);  // stopped where the probe 100 px ahead met the wall
    EXPECT_GT(e->x, 500);
}

TEST(UnitDeath, SoundsAreCappedAndOnlyInTheCameraZone) {
    BattleHarness h;
    CountingSounds sounds;
    h.state.sm = &sounds;
    h.state.mg_cam_beg = 0;
    h.state.mg_cam_end = 1024;
    std::vector<unit*> near;
    for (int i = 0; i < 7; ++i) near.push_back(h.ally("swordsman", 500 + i, 340));
    unit* far = h.ally("swordsman", 5000, 340);
    h.run(1);  // in_camera is taken in the step
    for (unit* u : near) u->user(0);
    far->user(0);
    EXPECT_EQ(sounds.started["snd_ally_swordsman_death"], 5);
}

// Sounds that end on their own after a fixed time, as a blow's sound does.
class TimedSounds final : public battle::SoundPlayer {
  public:
    explicit TimedSounds(int frames) : frames_(frames) {}
    battle::SoundId play(std::string_view name, int, bool) override {
        live[++next] = {std::string(name), frames_};
        started.emplace_back(name);
        return next;
    }
    void stop(battle::SoundId id) override { live.erase(id); }
    bool is_playing(battle::SoundId id) const override { return live.count(id) != 0; }
    int get_play_cnt(std::string_view name) const override {
        return static_cast<int>(std::count_if(live.begin(), live.end(), [&](const auto& v) { return v.second.first == name; }));
    }
    void tick() {
        for (auto& [id, v] : live) --v.second;
        std::erase_if(live, [](const auto& v) { return v.second.second <= 0; });
    }
    std::map<battle::SoundId, std::pair<std::string, int>> live;
    std::vector<std::string> started;
    battle::SoundId next = 0;

  private:
    int frames_;
};

// Two squads in a melee: each kind's blows stay within its budget all along, and a squad's blows
// play different takes instead of one sample over and over.
TEST(UnitSound, BlowsOfAKindShareABudgetAndVaryTheirTake) {
    BattleHarness h;
    TimedSounds sounds(18);  // 0.3 s
    h.state.sm = &sounds;
    for (int i = 0; i < 8; ++i) {
        h.ally("swordsman", 1000 - 12 * i, 300 + 10 * i);
        h.enemy("spearman", 1150 + 12 * i, 300 + 10 * i);
    }
    int most_ally = 0, most_enemy = 0;
    for (int f = 0; f < 900; ++f) {
        h.run(1);
        sounds.tick();
        most_ally = std::max(most_ally, battle::hits_playing(sounds, "snd_ally_swordsman_attack_"));
        most_enemy = std::max(most_enemy, battle::hits_playing(sounds, "snd_enemy_spearman_attack_"));
    }
    EXPECT_EQ(most_ally, battle::kMaxHitsPerKind);
    EXPECT_EQ(most_enemy, battle::kMaxHitsPerKind);
    std::map<std::string, int> started;
    for (const auto& n : sounds.started) ++started[n];
    for (const char* attack : {"snd_ally_swordsman_attack_1", "snd_enemy_spearman_attack_1", "snd_enemy_spearman_attack_2"})
        for (int t = 0; t < battle::kHitTakes; ++t)
            EXPECT_GT(started[battle::hit_take_name(attack, t)], 0) << attack << " take " << t;
}

TEST(UnitSound, TakeNamesAndTheBudgetOfOneKind) {
    EXPECT_EQ(battle::hit_take_name("snd_ally_archer_attack_1", 0), "snd_ally_archer_attack_1");
    EXPECT_EQ(battle::hit_take_name("snd_ally_archer_attack_1", 2), "snd_ally_archer_attack_1_t3");
    CountingSounds sounds;
    const std::string_view kind = "snd_enemy_swordsman_attack_";
    ASSERT_NE(battle::play_hit(&sounds, kind, 1, 3), battle::kNoSound);
    ASSERT_NE(battle::play_hit(&sounds, kind, 2, -1), battle::kNoSound);
    EXPECT_EQ(battle::play_hit(&sounds, kind, 1, 1), battle::kNoSound) << "the kind's budget is full";
    EXPECT_EQ(sounds.started,
              (std::map<std::string, int>{{"snd_enemy_swordsman_attack_1", 1}, {"snd_enemy_swordsman_attack_2_t3", 1}}));
    // another kind has its own budget; a take already sounding gives way to the next
    EXPECT_NE(battle::play_hit(&sounds, "snd_ally_swordsman_attack_", 1, 0), battle::kNoSound);
    EXPECT_NE(battle::play_hit(&sounds, "snd_ally_swordsman_attack_", 1, 0), battle::kNoSound);
    EXPECT_EQ(sounds.started["snd_ally_swordsman_attack_1"], 1);
    EXPECT_EQ(sounds.started["snd_ally_swordsman_attack_1_t2"], 1);
    EXPECT_EQ(battle::play_hit(nullptr, "snd_ally_swordsman_attack_", 1, 0), battle::kNoSound);
}

TEST(UnitCreate, UnknownTypeIsABaseUnitThatDoesNotCrash) {
    BattleHarness h;
    auto old = engine::set_log_sink([](engine::LogLevel, std::string_view) {});
    unit* u = h.ally("dragon", 1000, 340);
    unit* e = h.enemy("swordsman", 1060, 340);
    e->vision_radius = 0;
    h.run(300);
    engine::set_log_sink(old);
    EXPECT_EQ(u->unit_type, "dragon");
    EXPECT_GE(u->attack_cd, 1);
}

TEST(UnitDraw, HopAndFlashAfterAHit) {
    BattleHarness h;
    unit* e = h.enemy("swordsman", 500, 340);
    h.run(1);
    e->take_damage(5);
    std::vector<double> hops;
    for (int i = 0; i < 8; ++i) {
        hops.push_back(e->look().hop);
        e->draw();
    }
    EXPECT_EQ(hops, (std::vector<double>{1, 6, 9, 10, 9, 6, 1, 0}));
    EXPECT_EQ(e->red_cntr, 7);
    EXPECT_NEAR(e->look().bar_width, 79 * 0.95, 1e-9);
}

}  // namespace
