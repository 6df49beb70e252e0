/*
 * The harness constructor loads the unit configs, points the state at them, installs the rig
 * loader and the animation hook, then creates the controller and the commander. Tests then place
 * units and constructions through its methods and advance the world frame by frame. Units get
 * their rigs through the state's loader, which builds each one from the battle frame tables and
 * caches it by path. The state keeps pointers to the harness's own members and the loader captures
 * the harness itself, so a harness must stay where it was constructed for as long as its world
 * runs.
 */
#pragma once

// A headless battle for tests and benchmarks: the controller fields in a BattleState, a stand-in
// commander, shipped unit data and rigs with the animation names and lengths the units need.

#include <algorithm>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "battle/constructions/construction.h"
#include "battle/rules/unit_tables.h"
#include "battle/search/target_search.h"
#include "battle/sound/battle_sounds.h"
#include "battle/state/battle_state.h"
#include "battle/units/create_unit.h"
#include "battle/units/unit.h"
#include "engine/core/world.h"
#include "engine/files/json_file.h"
#include "engine/skeleton/skeleton_animate.h"
#include "engine/skeleton/skeleton_data.h"
#include "framework/data/game_data.h"

namespace battle_test {

// Stand-in for the controller: it refills the regions at the start of every frame.
class HarnessCtrl final : public engine::Instance {
  public:
    explicit HarnessCtrl(battle::BattleState& s) : state_(&s) {}
    void begin_step() override { battle::refill_regions(*state_, world()); }

  private:
    battle::BattleState* state_;
};

// Stand-in commander: three slots, health, and the target key "skeleton".
class HarnessCommander final : public battle::BattleTarget {
  public:
    explicit HarnessCommander(battle::BattleState& s) : BattleTarget(s, battle::TargetKind::other) {
        unit_type = "skeleton";
        max_hp = cur_hp = 1000;
        attack_slots = {{0, 25}, {0, 55}, {0, -5}};
    }
    void take_damage(double amount, bool) override {
        // Once destroyed is set, later blows change nothing: a blow of 1200 on the full 1000
        // leaves cur_hp at -200, and it stays there.
        if (destroyed) return;
        cur_hp -= amount;
        if (cur_hp <= 0) destroyed = 1;
    }
};

// Animation lengths in frames for a unit rig without art: every attack runs a little past its hit
// frame, the knock animation past its end frame.
inline nlohmann::json unit_rig_doc(const std::string& type, bool is_ally) {
    nlohmann::json anims = nlohmann::json::object();
    anims["idle"] = {{"frames", 30}};
    anims["run"] = {{"frames", 24}};
    anims["death"] = {{"frames", 30}};
    anims["kicked"] = {{"frames", 20}};
    const auto knock = battle::get_unit_knock_frames(type, is_ally);
    // A knock ending at frame 30 gives 38 frames, so the end frame is reached before the animation
    // runs out; a type without knock frames gets 20.
    anims["kicked_long"] = {{"frames", knock ? knock->end + 8 : 20}};
    for (int n = 1; n <= 2; ++n) {
        const std::string name = "attack_" + std::to_string(n);
        // A hit on frame 10 keeps the minimum of 30 frames, while one on frame 25 gives 37.
        anims[name] = {{"frames", std::max(30, battle::get_unit_attack_frame(type, is_ally, name) + 12)}};
    }
    // The extra braces around the name make bones an array of one object; with one pair fewer it
    // would be a plain object.
    return {{"bones", {{{"name", "root"}}}}, {"animations", anims}};
}

class BattleHarness {
  public:
    explicit BattleHarness(std::uint64_t seed = 7) : world(seed) {
        load_configs();
        state.ally_unit_config = &ally_config;
        state.enemy_unit_config = &enemy_config;
        state.sm = &silent;
        state.cart_inited = true;
        state.mg_cam_beg = -100000;
        state.mg_cam_end = 100000;
        state.set_regions(20000);
        state.load_rig = [this](std::string_view path, std::string_view) { return rig(std::string(path)); };
        world.hooks.animate = engine::animate_skeleton;
        world.create<HarnessCtrl>(0, 0, 0, state);
        commander = world.create<HarnessCommander>(-5000, 350, -2000, state);
        state.commander = commander->id();
    }

    battle::unit* ally(const std::string& type, double x, double y, int lvl = 0) {
        // The level is stored per type, not per unit, and set before creation. A later call for
        // the same type overwrites it, back to 0 if lvl is left out.
        state.ally_levels[type] = lvl;
        battle::unit* u = battle::create_unit(world, state, x, y, type, true);
        u->in_cart = 0;
        return u;
    }

    framework::placement_entry enemy_entry(const std::string& type, double x, double y, int lvl = 0) const {
        framework::placement_entry e;
        e.type = type;
        e.xx = x;
        e.yy = y;
        e.lvl = lvl;
        e.has_params = true;
        // Throws if the config has no such type, which is also how an enemy config that failed to
        // load shows up.
        const auto& params = enemy_config.at(type).parameters;
        // With five levels, lvl 9 reads index 4 and lvl -1 reads index 0, while e.lvl keeps the
        // number asked for. The list must hold at least one level.
        const auto& stats =
            params[static_cast<std::size_t>(std::clamp(lvl, 0, static_cast<int>(params.size()) - 1))];
        e.params.health_point = stats.health_point;
        e.params.attack_cd = stats.attack_cd;
        e.params.damage = stats.damage;
        e.params.move_speed = stats.move_speed;
        return e;
    }

    battle::unit* enemy(const std::string& type, double x, double y, int lvl = 0) {
        return battle::place_enemy_unit(world, state, enemy_entry(type, x, y, lvl));
    }

    // A construction without art: its outline is given.
    template <class T = battle::wall>
    T* construction(double x, double y, battle::Box bounds, double hp = 500) {
        T* c = world.create<T>(x, y, -10, state);
        c->bounds = bounds;
        c->max_hp = c->cur_hp = hp;
        return c;
    }

    void run(int frames) {
        for (int i = 0; i < frames; ++i) world.run_frame();
    }
    // Frames until `done` holds, at most `limit`; how many ran.
    template <class Pred>
    int run_until(Pred done, int limit) {
        // The condition is tested before each frame, so one that already holds runs none and
        // returns 0. A result equal to limit can mean success on the last frame or giving up, so
        // callers should test the condition again.
        int f = 0;
        while (!done() && f < limit) {
            world.run_frame();
            ++f;
        }
        return f;
    }

    engine::World world;
    battle::BattleState state;
    battle::SilentSounds silent;
    framework::UnitConfigs ally_config;
    framework::UnitConfigs enemy_config;
    HarnessCommander* commander = nullptr;

  private:
    void load_configs() {
        const std::string dir = std::string(GAME_TEST_DATA_DIR) + "/main_game/";
        // A file that is missing or does not parse leaves its config empty without an error here.
        if (auto doc = engine::json::parse_file(dir + "ally_unit_parameters.json"))
            if (auto c = framework::parse_ally_unit_config(*doc, "ally_unit_parameters.json"))
                ally_config = *c;
        if (auto doc = engine::json::parse_file(dir + "enemy_unit_parameters.json"))
            if (auto c = framework::parse_enemy_unit_config(*doc, "enemy_unit_parameters.json"))
                enemy_config = *c;
    }

    std::shared_ptr<const engine::SkeletonData> rig(const std::string& path) {
        auto it = rigs_.find(path);
        if (it != rigs_.end()) return it->second;
        // Any path outside an ally folder, projectiles included, is looked up in the frame tables
        // as an enemy.
        const bool is_ally = path.find("/ally/") != std::string::npos;
        const auto slash = path.rfind('_');
        // Despite its name, slash is the position of the last underscore, and 5 is the length of
        // ".json": "ally_mud.json" yields "mud". A type containing an underscore would lose its
        // first part.
        const std::string type = path.substr(slash + 1, path.size() - slash - 1 - 5);
        nlohmann::json doc = unit_rig_doc(type, is_ally);
        if (path.find("/projectiles/") != std::string::npos) doc["animations"]["blow"] = {{"frames", 20}};
        auto data = engine::parse_skeleton_data(doc, path, ".");
        rigs_[path] = data;
        return data;
    }

    std::map<std::string, std::shared_ptr<const engine::SkeletonData>> rigs_;
};

}  // namespace battle_test
