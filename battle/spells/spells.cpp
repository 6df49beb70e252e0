/*
 * Casts the commander's spells, chosen by name. Healing and laughter take effect at once on the
 * instances found in the caster's world, with animations attached to the units they touch. The
 * skull instead creates a projectile, sets it up and launches it. Healing scales with the strength
 * passed in, while the other two read the caster's own magic stat.
 */
#include "battle/spells/spells.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "battle/target/hit_area.h"
#include "battle/commander/skeleton.h"
#include "battle/constructions/construction.h"
#include "battle/search/target_search.h"
#include "battle/spells/effect.h"
#include "battle/spells/tovask_skull.h"
#include "battle/state/battle_state.h"
#include "battle/units/unit.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace battle {
namespace {

// The index is the spell number, and the dispatch below compares against the same indices, so
// reordering the names changes which spell runs.
constexpr std::array<std::string_view, kSpellCount> kSpellNames{"heal_spell", "laugh_radius_spell",
                                                                "tovask_skull_spell"};
constexpr double kSpellSeconds = 10;
constexpr double kSkullAhead = 120;
constexpr double kSkullLift = 120;
constexpr int kSkullDepth = -10000;

void heal(skeleton& c, double m) {
    // The caster's own share does not depend on m; both heals stop at full health.
    c.cur_hp = std::min(c.max_hp, c.cur_hp + c.max_hp * kHealSelfShare);
    const double reach = kHealRadiusShare * c.attack_radius;
    const double percent = heal_ally_percent(m);
    engine::World& w = c.world();
    for (unit* u : w.each<unit>()) {
        if (!u->is_ally || u->destroyed || std::hypot(u->x - c.x, u->y - c.y) > reach) continue;
        u->cur_hp = std::min(u->max_hp, u->cur_hp + u->max_hp * percent / 100);
        create_effect(w, c.state(), "main_game/effects/spell_health_back.json", "spell_health_back", *u,
                      {-1, 0, 0});
        create_effect(w, c.state(), "main_game/effects/spell_health_top.json", "spell_health_top", *u,
                      {u->depth - 1, 1, -1});
    }
}

void laugh(skeleton& c) {
    engine::World& w = c.world();
    BattleState& s = c.state();
    engine::Random& rnd = w.random();
    // The circle's centre is raised above the caster's position, but the sight test below runs to
    // that position itself.
    const double cx = c.x, cy = c.y - kLaughLift;
    const double radius = kLaughRadiusShare * c.attack_radius;
    const double base = laugh_damage(c.stats.magic);
    double dealt = 0;
    for (unit* u : w.each<unit>()) {
        if (!hit_box_meets_circle(*u, cx, cy, radius) || u->is_ally || u->destroyed) continue;
        // A unit with a parent skips the sight test and takes plain damage instead of a knockback.
        const bool grounded = u->parent == engine::none;
        if (grounded && check_collision_wall(s, u->x, u->y, c.x, c.y)) continue;
        // Rolled anew for each target that passed the tests: a base of 100 deals 80 to 120.
        const double d = base * rnd.random_range(0.8, 1.2);
        if (grounded)
            u->knockback(c.x, c.y, c.attack_radius, d, false);
        else
            u->take_damage(d, false);
        dealt += d;
        create_effect(w, s, "main_game/effects/laugh_damage.json", "laugh_damage", *u, {u->depth - 1, 1, -1});
    }
    // Constructions are hit without a sight test, so a wall does not shield what stands behind it.
    for (construction* b : w.each<construction>()) {
        if (!hit_box_meets_circle(*b, cx, cy, radius) || b->destroyed) continue;
        const double d = base * rnd.random_range(0.8, 1.2);
        b->take_damage(d, false);
        dealt += d;
    }
    // Credits the rolled damage as a sum, not the health actually lost.
    s.strct_unit_damage["skeleton"] += dealt;
}

void skull(skeleton& c) {
    const double face = c.facing();
    auto* p =
        c.world().create<tovask_skull>(c.x + kSkullAhead * face, c.y - kSkullLift, kSkullDepth, c.state());
    p->damage = skull_damage(c.stats.magic);
    p->move_dir = p->mirror_x = face;
    // Sent last, so that damage and direction are already set when the launch message arrives.
    p->user(kSkullLaunchMessage);
}

}  // namespace

std::string_view spell_name(int number) {
    if (number < 0 || number >= kSpellCount) return {};
    return kSpellNames[static_cast<std::size_t>(number)];
}

int spell_cooldown_frames() {
    return engine::frames(kSpellSeconds);
}

// A name outside the table does nothing.
void do_spell(skeleton& caster, std::string_view name, double m) {
    if (name == kSpellNames[0])
        heal(caster, m);
    else if (name == kSpellNames[1])
        laugh(caster);
    else if (name == kSpellNames[2])
        skull(caster);
}

}  // namespace battle
