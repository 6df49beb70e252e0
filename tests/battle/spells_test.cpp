/*
 * Casts the commander's spells and checks who is healed, hurt, pushed away or left alone. The
 * first test goes through the skill button to time the cast; the other casts call do_spell
 * directly, so their effect comes at once. Only the skull acts on after its cast: it hits at
 * launch, flies, hits units on the way and ends in a burst. Because hits can be random, the damage
 * totals of the laugh and the skull are compared with the health actually lost.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "battle/spells/effect.h"
#include "controls_fixture.h"

namespace {

using battle::tovask_skull;
using battle_test::ControlsFixture;

class Spells : public ControlsFixture {
  public:
    battle::unit* enemy_at(double x, double y) { return sturdy(still_enemy(x, y)); }
    // Needs a unit that was at full health and hit once: the random factor from 0.8 to 1.2 lets a
    // base of 10 land between 8 and 12.
    void expect_hit(const battle::unit* u, double base, const char* what) {
        const double d = u->max_hp - u->cur_hp;
        EXPECT_GE(d, 0.8 * base) << what;
        EXPECT_LE(d, 1.2 * base) << what;
    }
    static double lost(const battle::BattleTarget* t) { return t->max_hp - t->cur_hp; }
    // The list keeps the world's order, which the heal test relies on when it takes the first
    // entry for the effect behind the units.
    std::vector<battle::effect*> effects_on(const battle::unit* u) {
        std::vector<battle::effect*> out;
        for (battle::effect* e : h.world.each<battle::effect>())
            if (e->target_obj == u->id()) out.push_back(e);
        return out;
    }
    tovask_skull* skull() { return h.world.first<tovask_skull>(); }
};

TEST_F(Spells, HealCastsAtItsFrameForTheCommanderAndAlliesInReach) {
    sk.set("magic", 1);
    battle::skeleton* c = commander_at(1000);
    c->cur_hp = c->max_hp * 0.5;
    auto near_ally = [&](double x) {
        battle::unit* u = h.ally("swordsman", x, 350);
        // At zero speed the allies stay exactly 750 and 751 px from the commander until the cast,
        // on either side of the heal's reach.
        u->move_speed = u->max_move_speed = 0;
        u->cur_hp = u->max_hp * 0.5;
        return u;
    };
    battle::unit* at_750 = near_ally(1750);
    battle::unit* at_751 = near_ally(1751);
    battle::unit* full = near_ally(400);
    full->cur_hp = full->max_hp * 0.9;
    battle::unit* dead = near_ally(1100);
    dead->user(0);
    dead->skeleton->set_speed(0, 0);  // still dying at the cast
    battle::unit* foe = enemy_at(1400, 350);
    foe->cur_hp = foe->max_hp * 0.5;
    const double foe_hp = foe->cur_hp;

    auto b = battle::create_skill_btns(h.world, h.state, {0});
    // With the cooldown cleared, the first touch casts. One frame starts the animation, 56 more
    // leave health unchanged, and the next one heals.
    b[0]->cur_cd = 0;
    touch_down(0, b[0]->x, b[0]->y);
    run(1);
    ASSERT_EQ(c->anim_name(), "heal_spell");
    run(56);
    EXPECT_DOUBLE_EQ(c->cur_hp, c->max_hp * 0.5) << "not before frame 57";
    run(1);
    EXPECT_DOUBLE_EQ(c->cur_hp, c->max_hp * 0.75);
    EXPECT_DOUBLE_EQ(at_750->cur_hp, at_750->max_hp * 0.77) << "25 + 2 x 1 percent";
    EXPECT_DOUBLE_EQ(at_751->cur_hp, at_751->max_hp * 0.5);
    EXPECT_DOUBLE_EQ(full->cur_hp, full->max_hp) << "capped";
    EXPECT_DOUBLE_EQ(dead->cur_hp, 0);
    EXPECT_DOUBLE_EQ(foe->cur_hp, foe_hp);

    // Two effects on each healed ally: one behind the units, one just over its unit.
    const auto on = effects_on(at_750);
    ASSERT_EQ(on.size(), 2u);
    EXPECT_EQ(on[0]->depth, -1);
    EXPECT_EQ(on[1]->depth, at_750->depth - 1);
    EXPECT_TRUE(effects_on(at_751).empty());
    EXPECT_TRUE(effects_on(dead).empty());
    // Two each for at_750 and full: an ally gets its effects even when the cap cuts the heal
    // short, and the commander gets none.
    EXPECT_EQ(h.world.count<battle::effect>(), 4);
}

TEST_F(Spells, HealGivesTheCommanderAQuarterWhateverTheMagic) {
    for (double m : {1.0, 9.0}) {
        sk.set("magic", m);
        battle::skeleton* c = commander_at(1000);
        battle::unit* a = h.ally("swordsman", 1200, 350);
        a->cur_hp = 1;
        c->cur_hp = c->max_hp * 0.9;
        c->do_spell(*c, "heal_spell");
        EXPECT_DOUBLE_EQ(c->cur_hp, c->max_hp) << m;
        // Magic 1 gives the ally 25 + 2 = 27 percent of max_hp and magic 9 gives 43, while the
        // commander goes from 10 to 35 percent both times.
        EXPECT_DOUBLE_EQ(a->cur_hp, std::min(a->max_hp, 1 + a->max_hp * (25 + 2 * m) / 100)) << m;
        c->cur_hp = c->max_hp * 0.1;
        c->do_spell(*c, "heal_spell");
        EXPECT_DOUBLE_EQ(c->cur_hp, c->max_hp * 0.35) << m;
        h.world.destroy(c);
        h.world.destroy(a);
        h.run(1);
    }
}

TEST_F(Spells, LaughHitsKnocksBackAndSparesWhatItShould) {
    battle::skeleton* c = commander_at(1000);
    const double base = 4 * c->stats.magic;
    battle::unit* ground = enemy_at(1200, 350);
    battle::unit* behind_him = enemy_at(800, 300);
    // At the centre's own height the distance is purely horizontal, so 374 and 376 px bracket the
    // radius.
    battle::unit* edge = enemy_at(1000 + 374, 250);  // the circle's centre is at (1000, 250)
    battle::unit* outside = enemy_at(1000 + 376, 250);
    battle::wall* w = wall_at(1400, 350);  // its outline begins 360 px from the centre
    battle::wall* w2 = wall_at(700, 350);
    battle::unit* hidden = enemy_at(660, 250);  // behind w2 as seen from his feet
    battle::unit* mounted = enemy_at(650, 250);
    // The parent is what makes this unit count as mounted: it stands behind w2 like hidden, yet it
    // is hit, and it isn't knocked back.
    mounted->parent = w2->id();
    battle::unit* ally = h.ally("swordsman", 1100, 350);
    run(1);  // the walls are gathered for the sight test

    c->do_spell(*c, "laugh_radius_spell");
    expect_hit(ground, base, "ground");
    expect_hit(behind_him, base, "every direction");
    expect_hit(edge, base, "inside the circle");
    expect_hit(mounted, base, "on a tower: no sight test");
    EXPECT_DOUBLE_EQ(lost(outside), 0);
    EXPECT_DOUBLE_EQ(lost(hidden), 0);
    EXPECT_DOUBLE_EQ(ally->cur_hp, ally->max_hp);
    EXPECT_GE(lost(w), 0.8 * base) << "constructions in the circle, no sight test";
    EXPECT_LE(lost(w), 1.2 * base);
    EXPECT_GE(lost(w2), 0.8 * base);

    // Ground units fly the attack radius away from him; the mounted one stays.
    ASSERT_TRUE(ground->knockback_pnt.has_value());
    // The push runs from his feet, not from the circle's centre, so a unit level with him keeps
    // its y. The one at (800, 300) goes 250 * 200 / 206 = 243 px to the left, ending near 557.
    EXPECT_DOUBLE_EQ(ground->knockback_pnt->x, 1200 + 250);
    EXPECT_DOUBLE_EQ(ground->knockback_pnt->y, 350);
    EXPECT_EQ(ground->anim_name(), "kicked_long");
    ASSERT_TRUE(behind_him->knockback_pnt.has_value());
    EXPECT_LT(behind_him->knockback_pnt->x, 800 - 200);
    EXPECT_FALSE(mounted->knockback_pnt.has_value());

    const double sum = lost(ground) + lost(behind_him) + lost(edge) + lost(mounted) + lost(w) + lost(w2);
    EXPECT_NEAR(h.state.strct_unit_damage["skeleton"], sum, 1e-6);
    for (battle::unit* u : {ground, behind_him, edge, mounted}) {
        const auto on = effects_on(u);
        ASSERT_EQ(on.size(), 1u);
        EXPECT_EQ(on[0]->depth, u->depth - 1);
    }
    EXPECT_TRUE(effects_on(outside).empty());
    EXPECT_TRUE(effects_on(hidden).empty());
}

TEST_F(Spells, SkullWithoutObstacleBurstsInItsSixthStep520Ahead) {
    for (double face : {1.0, -1.0}) {
        battle::skeleton* c = commander_at(5000);
        c->mirror_x = face;
        c->do_spell(*c, "tovask_skull_spell");
        tovask_skull* s = skull();
        ASSERT_NE(s, nullptr);
        EXPECT_DOUBLE_EQ(s->x, 5000 + 120 * face);
        EXPECT_DOUBLE_EQ(s->y, 350 - 120);
        EXPECT_EQ(s->depth, -10000);
        EXPECT_DOUBLE_EQ(s->damage, 3 * c->stats.magic);
        EXPECT_DOUBLE_EQ(s->move_dir, face);
        int step = 0;
        double burst_x = 0;
        // The skull starts 120 px ahead and moves 80 per step: after five steps it is 120 + 400 =
        // 520 ahead, and the sixth bursts it there. burst_x is read before each step, and the
        // limit of 20 ends the loop if no burst comes.
        while (!s->destroyed && step < 20) {
            burst_x = s->x;
            run(1);
            ++step;
        }
        EXPECT_EQ(step, 6) << face;
        EXPECT_DOUBLE_EQ(burst_x, 5000 + 520 * face);
        EXPECT_EQ(s->skeleton->animation_name(), "blow");
        EXPECT_EQ(sounds.count("snd_tovask_blow"), face > 0 ? 1 : 2);
        // The id is kept because s dangles once the skull is removed.
        const auto id = s->id();
        run(24);
        EXPECT_EQ(h.world.get(id), nullptr) << "removed when blow ends";
        h.world.destroy(c);
    }
}

TEST_F(Spells, SkullHitsAtLaunchInFlightAndInTheBurst) {
    battle::skeleton* c = commander_at(1000);
    const double f = 3 * c->stats.magic;
    battle::unit* on_him = enemy_at(1000, 350);
    battle::unit* at_start = enemy_at(1120, 400);
    battle::unit* passed = enemy_at(1290, 100);  // 10 px from the skull in its third step, any height
    battle::unit* just_out = enemy_at(1120 + 80 * 6 + 50 + 200, 350);
    battle::unit* behind = enemy_at(990, 350);
    battle::unit* ally = h.ally("swordsman", 1450, 600);  // under the skull's path, out of the burst
    ally->move_speed = ally->max_move_speed = 0;
    run(1);

    c->do_spell(*c, "tovask_skull_spell");
    EXPECT_DOUBLE_EQ(lost(on_him), f) << "launch: no random factor";
    EXPECT_DOUBLE_EQ(lost(at_start), f);
    EXPECT_DOUBLE_EQ(lost(passed), 0);
    EXPECT_DOUBLE_EQ(lost(behind), 0);
    tovask_skull* s = skull();
    // damaged_units remembers who was hit so that the flight doesn't hit them again. It is emptied
    // for the burst, which is why passed can be hurt twice, while on_him is 520 px away from the
    // burst and isn't.
    EXPECT_EQ(s->damaged_units, (std::vector<engine::InstanceId>{on_him->id(), at_start->id()}));
    EXPECT_DOUBLE_EQ(h.state.strct_unit_damage["skeleton"], 2 * f);

    // The skull enters these steps at 1120, 1200 and 1280; only the third brings it within 10 px
    // of the unit at 1290.
    run(3);
    EXPECT_DOUBLE_EQ(lost(on_him), f) << "not again in flight";
    EXPECT_DOUBLE_EQ(lost(at_start), f);
    expect_hit(passed, f, "in flight");
    const double passed_flight = lost(passed);
    run(3);
    ASSERT_EQ(s->destroyed, 1);
    EXPECT_TRUE(s->damaged_units.empty());
    // The burst at 1520, 230: the one hit in flight 230 px back is hit again and knocked back.
    EXPECT_GT(lost(passed), passed_flight + 0.8 * f - 1e-9);
    ASSERT_TRUE(passed->knockback_pnt.has_value());
    EXPECT_DOUBLE_EQ(lost(just_out), 0);
    EXPECT_DOUBLE_EQ(lost(on_him), f) << "launch-hit, out of the burst";
    EXPECT_DOUBLE_EQ(ally->cur_hp, ally->max_hp);
    EXPECT_NEAR(h.state.strct_unit_damage["skeleton"], lost(on_him) + lost(at_start) + lost(passed), 1e-6);
}

TEST_F(Spells, SkullBurstsAtAWallAndSparesConstructionsBehindIt) {
    battle::skeleton* c = commander_at(1000);
    battle::wall* w = wall_at(1200, 350);  // outline 1160..1240 under the first probe at 1200
    battle::wall* back = wall_at(1000, 350, 5000);
    battle::unit* beyond = enemy_at(1300, 350);
    battle::unit* near = enemy_at(1100, 350);
    // A tower that carries units, in the skull's path: hit in flight, once.
    battle::tower* t =
        h.construction<battle::tower>(1120 + 30, 350, battle::Box{1100, 200, 1180, 350}, 5000);
    run(1);
    c->do_spell(*c, "tovask_skull_spell");
    tovask_skull* s = skull();
    // Read before the frame runs: the probe looks one step ahead, at 1120 + 80 = 1200, and finds
    // the wall, so the burst comes in the first step.
    const double start_x = s->x;
    run(1);
    EXPECT_EQ(s->destroyed, 1) << "the first probe is on the wall";
    EXPECT_DOUBLE_EQ(start_x, 1120);
    EXPECT_GT(lost(w), 0) << "ahead and in sight";
    EXPECT_DOUBLE_EQ(lost(back), 0) << "not ahead";
    EXPECT_DOUBLE_EQ(lost(beyond), 0) << "the wall hides it";
    EXPECT_GT(lost(near), 0);
    EXPECT_GT(lost(t), 0);
}

TEST_F(Spells, EffectFollowsItsTargetAndGoesWithIt) {
    battle::unit* u = enemy_at(1000, 350);
    battle::effect* e = battle::create_effect(h.world, h.state, "main_game/effects/laugh_damage.json",
                                              "laugh_damage", *u, {u->depth - 1, 1, -1});
    ASSERT_NE(e, nullptr);
    // The effect takes its place from the target plus this offset: 1111 + 10 = 1121 and 350 - 20 =
    // 330.
    e->add_cords = {10, -20};
    u->x = 1111;
    run(1);
    EXPECT_DOUBLE_EQ(e->x, 1121);
    EXPECT_DOUBLE_EQ(e->y, 330);
    EXPECT_EQ(e->depth, u->depth - 1);
    const auto id = e->id();
    // Only the unit is destroyed here; the effect has to go by itself in the next frame. It is
    // looked up by id because the pointer would dangle by then.
    h.world.destroy(u);
    run(1);
    EXPECT_EQ(h.world.get(id), nullptr);

    // Its target staying, it plays once and goes.
    battle::unit* v = enemy_at(1000, 350);
    battle::effect* f = battle::create_effect(h.world, h.state, "main_game/effects/spell_health_back.json",
                                              "spell_health_back", *v, {-1, 0, 0});
    const auto fid = f->id();
    // The unit stays this time, so the end of the animation alone must remove the effect. The cast
    // below cuts off any fraction of the length, and the extra frame makes up for it.
    const double len = f->skeleton->animation_length();
    run(static_cast<int>(len) + 1);
    EXPECT_EQ(h.world.get(fid), nullptr);
    EXPECT_EQ(h.world.count<battle::effect>(), 0);
}

}  // namespace
