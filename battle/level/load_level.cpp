/*
 * Turns a level record into the enemy side of the battle. The loader walks the entries once and
 * picks a maker by type: walls and towers get their rig and hit points here, while soldiers and
 * the boss come from their own creation functions. Towers place their garrison themselves and
 * report its size. The returned LevelBuild gathers the counts and the boss's place, kind and id.
 */
#include "battle/level/load_level.h"

#include <algorithm>
#include <memory>
#include <string>

#include "battle/boss/boss.h"
#include "battle/constructions/construction.h"
#include "battle/rules/battle_rules.h"
#include "battle/rules/unit_tables.h"
#include "battle/state/battle_state.h"
#include "battle/units/create_unit.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/skeleton/skeleton_instance.h"

namespace battle {
namespace {

// Everything the loader makes starts behind the whole scene; each kind then takes its own depth.
constexpr int kLoadDepth = -10001;
constexpr int kBackDepth = -10;
// Room above a unit's head for half its health bar.
constexpr double kBarRoom = 8;

void give_rig(construction& c, BattleState& state, const std::string& path, const std::string& cache) {
    // Rigs are optional: with no loader in the state, or no data for the path, the construction is
    // left without a skeleton, but its hit points and other values are still set.
    if (!state.load_rig) return;
    auto data = state.load_rig(path, cache);
    if (!data) return;
    c.skeleton = std::make_unique<engine::SkeletonInstance>(std::move(data));
    c.skeleton->set_animation(0, "idle", true);
}

void make_wall(engine::World& world, BattleState& state, const framework::placement_entry& e) {
    auto* w = world.create<wall>(e.xx, e.yy, kLoadDepth, state);
    w->lvl = e.lvl;
    const std::string lvl = std::to_string(e.lvl);
    give_rig(*w, state, "main_game/constructions/walls/wall_" + lvl + ".json", "spr_wall_" + lvl);
    w->max_hp = w->cur_hp = e.params.health_point;
    // death_xp is computed from max_hp, so the hit points have to be set first; the tower follows
    // the same order.
    w->death_xp = wall_death_xp(w->max_hp);
    w->depth = kBackDepth;
}

// Returns the number of garrison units really placed, which the loader adds to its unit count. A
// null child is passed over silently and an unknown type is logged; neither stops the rest.
int make_tower(engine::World& world, BattleState& state, const framework::placement_entry& e) {
    auto* t = world.create<tower>(e.xx, e.yy, kLoadDepth, state);
    t->lvl = e.lvl;
    t->unit_type = "tower";
    const std::string lvl = std::to_string(e.lvl);
    give_rig(*t, state, "main_game/constructions/towers/tower_" + lvl + ".json", "spr_tower_" + lvl);
    t->max_hp = t->cur_hp = e.params.health_point;
    t->is_solid = e.params.is_solid;
    t->vision_add = e.params.vision_add;
    t->death_xp = tower_death_xp(t->max_hp);
    int garrison = 0;
    for (const auto& child : e.childs) {
        if (!child) continue;
        if (!state.enemy_unit_config || !state.enemy_unit_config->count(child->type)) {
            engine::log_error("tower garrison of unknown type skipped: " + child->type);
            continue;
        }
        // The unit is given the tower's id and the tower keeps the unit's id, so the two refer to
        // each other by id and not by pointer.
        unit* u = place_enemy_unit(world, state, *child, t->id());
        // A view shorter than the tower and its garrison lowers only the one who would lose his head.
        u->y = std::max(u->y, state.view_y + u->unit_height + kBarRoom);
        // start_y is taken again after the clamp so that it agrees with the corrected y. With
        // view_y 100 and unit_height 60, a unit at y 150 moves to 168, while one at 200 stays.
        u->start_y = u->y;
        t->childs.push_back(u->id());
        ++garrison;
    }
    return garrison;
}

}  // namespace

// The fixed type names are tested before the config, so a soldier kind named wall, tower or boss
// could never be placed. Without an enemy_unit_config every soldier entry ends up in skipped;
// garrison members left out by make_tower are not counted there.
LevelBuild load_level_game(engine::World& world, BattleState& state, const framework::level_record& level,
                           int cur_lvl) {
    LevelBuild build;
    for (const framework::placement_entry& e : level.units) {
        if (e.type == "wall") {
            make_wall(world, state, e);
            ++build.walls;
        } else if (e.type == "tower") {
            build.units += make_tower(world, state, e);
            ++build.towers;
        } else if (e.type == "boss") {
            const boss* b = create_boss(world, state, e.xx, e.yy, cur_lvl);
            // When no boss is made the build keeps its empty boss fields and the entry is not
            // counted as skipped. If a level lists several bosses, the fields describe the last
            // one made.
            if (!b) continue;
            build.boss = engine::PointD{e.xx, e.yy};
            build.boss_kind = b->type;
            build.boss_id = b->id();
        } else if (state.enemy_unit_config && state.enemy_unit_config->count(e.type)) {
            place_enemy_unit(world, state, e);
            ++build.units;
        } else {
            engine::log_error("level entry of unknown type skipped: " + e.type);
            ++build.skipped;
        }
    }
    return build;
}

}  // namespace battle
