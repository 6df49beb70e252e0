/*
 * Runs the level generator from the keyboard: the arrow keys change the seed and the level number,
 * G builds a level and F8 exports the balance report. The level number drives the rest, since
 * difficulty, spawn point count and unit types are derived from it. generate() refreshes those
 * values, empties the level, has plan_level() choose presets and passes each to spawn_preset(),
 * which turns the layout into units, walls and towers. Spawning reads the difficulty member
 * directly, so it has to be current before the first object is made.
 */
#include "devtools/editor/generator_ctrl.h"

#include <SDL.h>

#include <cmath>

#include "devtools/editor/ed_objects.h"
#include "devtools/editor/editor_env.h"
#include "devtools/editor/overlay_btn.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/system/system_services.h"
#include "framework/game.h"

namespace devtools {

namespace {

constexpr int kSeedCount = 100;
constexpr double kOverlayLeft = 300;  // from the right edge

// Writes a two-element JSON array, so seed 7 is logged as ["seed",7].
void log_pair(const char* key, const nlohmann::json& value) {
    engine::log_info(nlohmann::json::array({key, value}).dump());
}

// The level-0 stats of the unit's type, scaled by the root of the pick's level.
std::shared_ptr<EdParams> unit_stats(ed_unit& u, int level) {
    // Level 4 gives k = 2, so 50 health and 6 damage become 100 and 12. Speed and attack cooldown
    // are copied unscaled.
    auto p = std::make_shared<EdParams>();
    // front() on an empty list is undefined, so a type without levels leaves here with a default
    // record, which callers can still dereference.
    if (u.parameters.empty()) {
        engine::log_error("generator: " + u.type + " has no levels in the enemy parameters; default stats");
        return p;
    }
    const framework::unit_level_stats& s0 = u.parameters.front();
    const double k = std::sqrt(static_cast<double>(level));
    p->health_point = s0.health_point * k;
    p->move_speed = s0.move_speed;
    p->attack_cd = s0.attack_cd;
    p->damage = s0.damage * k;
    return p;
}

}  // namespace

void generator_ctrl::create() {
    // The generator's number is one above the current level's index: index 2 starts it at 3.
    lvl_num = current_level(world()) + 1;
    difficulty = level_difficulty(lvl_num);
    seed = 0;
    // A fixed starting count; change_level() and generate() replace it with the one derived from
    // the level number.
    spawn_point_cnt = 10;
    arr_units = unit_types_for(lvl_num);
}

void generator_ctrl::step() {
    const engine::Input* in = editor_input(world());
    if (!in) return;
    if (in->key_pressed(SDLK_LEFT)) change_seed(-1);
    if (in->key_pressed(SDLK_RIGHT)) change_seed(1);
    if (in->key_pressed(SDLK_UP)) change_level(1);
    if (in->key_pressed(SDLK_DOWN)) change_level(-1);
    if (in->key_pressed(SDLK_g)) generate();
    if (in->key_pressed(SDLK_F8)) report();
}

void generator_ctrl::draw_gui() {
    const double x = overlay_width(world()) - kOverlayLeft;
    draw_text(world(), "lvl: " + std::to_string(lvl_num), x, 10);
    draw_text(world(), "seed: " + std::to_string(seed), x, 40);
    // Rounded for display only; wall and tower health use the full value.
    draw_text(world(), "difficulty: " + std::to_string(std::llround(difficulty)), x, 70);
    draw_text(world(), "point cnt: " + std::to_string(spawn_point_cnt), x, 100);
}

void generator_ctrl::change_seed(int delta) {
    // The remainder keeps the sign of its left side in C++, so kSeedCount is added before the
    // second one: from 0, a step of -1 gives -1, then 99, and from 99 a step of 1 gives 0.
    seed = ((seed + delta) % kSeedCount + kSeedCount) % kSeedCount;
    log_pair("seed", seed);
}

// Only the numbers change here. The placed objects and arr_units stay as they were until
// generate() runs.
void generator_ctrl::change_level(int delta) {
    lvl_num += delta;
    seed = 0;
    difficulty = level_difficulty(lvl_num);
    spawn_point_cnt = spawn_point_count(lvl_num);
    log_pair("lvl", lvl_num);
}

void generator_ctrl::clear_level() {
    // Ids are gathered instead of pointers because deleting one object can remove others, and an
    // id can still be checked with exists() afterwards.
    std::vector<engine::InstanceId> ids;
    // The boss marker stays: the plan places no boss, and a level without one cannot be won.
    for (const ed_object* o : world().each<ed_object>())
        if (const auto* u = dynamic_cast<const ed_unit*>(o); !u || !u->is_boss()) ids.push_back(o->id());
    // A tower takes its garrison with it, so some ids are gone by their turn.
    for (engine::InstanceId id : ids)
        if (world().exists(id)) world().send(id, kDeleteMessage);
}

void generator_ctrl::generate() {
    // settings() packs lvl_num, difficulty and arr_units for the planner, so they are refreshed
    // before plan_level() is called. Clearing also has to precede spawning, or it would delete the
    // new objects with the old.
    arr_units = unit_types_for(lvl_num);
    difficulty = level_difficulty(lvl_num);
    spawn_point_cnt = spawn_point_count(lvl_num);
    clear_level();
    const std::vector<SpawnPoint> points = plan_level(settings(), spawn_point_cnt, seed);
    nlohmann::json presets = nlohmann::json::array();
    for (const SpawnPoint& p : points) {
        // The plan already gives each preset its x, so the end position that spawn_preset()
        // returns is not needed here.
        spawn_preset(p.preset, p.x);
        log_pair("budget", p.budget);
        presets.push_back(preset_to_json(p.preset));
    }
    engine::log_info(presets.dump());
    log_pair("seed", seed);
    log_pair("point_cnt", spawn_point_cnt);
}

// The object itself stays at level 0, in number and image; the pick's level only enters through
// the scaled stats. unit_stats() reads the unit's parameters, so take_config() runs before it.
ed_unit* generator_ctrl::spawn_unit(const std::string& type, int level, double x, double y) {
    // Depth is the negated y: a unit at y 400 gets depth -400, one at y 300 gets -300.
    auto* u = world().create<ed_unit>(x, y, static_cast<int>(-y));
    u->type = type;
    u->lvl = 0;
    u->take_config(type);
    u->set_level_image(0);
    u->saved_params = unit_stats(*u, level);
    return u;
}

// Unlike a unit, a tower keeps the pick's level, and its health grows with the root of the
// difficulty: difficulty 4 doubles it. Vision, slots and solidity are taken from the level
// unscaled.
void generator_ctrl::spawn_tower(const preset_pick& pick, double x, double y) {
    auto* t = world().create<ed_tower>(x, y, static_cast<int>(-y));
    t->lvl = pick.lvl;
    t->take_config("tower");
    t->saved_params = std::make_shared<EdParams>();
    if (const framework::unit_level_stats* s = t->level_stats()) {
        t->saved_params->health_point = s->health_point * std::sqrt(difficulty);
        t->saved_params->vision_add = s->vision_add;
        t->saved_params->slots = s->slots;
        t->saved_params->is_solid = s->is_solid;
    }
    t->set_level_image(t->lvl);
    // The editor keeps one element per slot offset; a garrison longer than the offsets loses its
    // last units rather than standing nowhere.
    const std::size_t slots = t->saved_params->slots.size();
    if (pick.garrison.size() != slots)
        engine::log_warning("generator: tower level " + std::to_string(pick.lvl) + " has " +
                            std::to_string(slots) + " slot offsets for " +
                            std::to_string(pick.garrison.size()) + " garrison places");
    t->childs.assign(slots, engine::none);
    // childs[k] belongs to slot k. With 3 offsets and 5 garrison places the last two are dropped;
    // with 2 places the third slot stays none, as does a place without a pick.
    for (std::size_t k = 0; k < slots && k < pick.garrison.size(); ++k) {
        if (!pick.garrison[k]) continue;
        const engine::PointD p = t->slot_point(static_cast<int>(k));
        ed_unit* u = spawn_unit(pick.garrison[k]->type, pick.garrison[k]->lvl, p.x, p.y);
        u->parent = t->id();
        // Replaces the depth spawn_unit() derived from y. Under a tower of depth -400 the units
        // get -401, -402 and so on, each with its own value.
        u->depth = t->depth - 1 - static_cast<int>(k);
        t->childs[k] = u->id();
    }
}

// layout_preset() sorts the picks into four groups, and each placed pick carries an index back
// into the preset, where its type, level and garrison are read.
double generator_ctrl::spawn_preset(const Preset& preset, double x) {
    const PresetLayout layout = layout_preset(preset, x);
    const std::pair<const char*, const std::vector<PlacedPick>*> groups[] = {{"melee", &layout.melee},
                                                                             {"wall", &layout.walls},
                                                                             {"range", &layout.ranged},
                                                                             {"tower", &layout.towers}};
    // Each group is rebuilt as a preset of its own just so preset_to_json() can log it under its
    // label; nothing is spawned in this loop.
    for (const auto& [label, group] : groups) {
        Preset picks;
        for (const PlacedPick& p : *group) picks.push_back(preset[p.pick]);
        engine::log_info(std::string(label) + " " + preset_to_json(picks).dump());
    }
    engine::log_info("");
    for (const PlacedPick& p : layout.melee) spawn_unit(preset[p.pick].type, preset[p.pick].lvl, p.x, p.y);
    for (const PlacedPick& p : layout.walls) {
        auto* w = world().create<ed_wall>(p.x, p.y, static_cast<int>(-p.y));
        w->lvl = preset[p.pick].lvl;
        w->take_config("wall");
        w->saved_params = std::make_shared<EdParams>();
        // With difficulty 2.25 the factor is 1.5, so 300 health becomes 450. Without level stats
        // the default record stays.
        if (const framework::unit_level_stats* s = w->level_stats())
            w->saved_params->health_point = s->health_point * std::sqrt(difficulty);
        w->set_level_image(w->lvl);
    }
    for (const PlacedPick& p : layout.ranged) spawn_unit(preset[p.pick].type, preset[p.pick].lvl, p.x, p.y);
    for (const PlacedPick& p : layout.towers) spawn_tower(preset[p.pick], p.x, p.y);
    return layout.end_x;
}

std::string generator_ctrl::report() {
    // Without a game the empty object is still logged, copied and returned, so the caller gets
    // valid JSON either way.
    std::string text = "{}";
    if (const framework::Game* g = editor_game(world())) text = balance_report(g->fw.level_settings).dump();
    engine::log_info(text);
    if (engine::SystemServices* sys = editor_system(world())) sys->set_clipboard(text);
    return text;
}

}  // namespace devtools
