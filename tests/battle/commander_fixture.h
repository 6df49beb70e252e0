/*
 * Builds the world in which the commander tests run and catches what leaves it. The fixture
 * constructor fills the saved maps and the item pool, then puts its own rig loader in front of the
 * harness's one. That loader answers for the commander and effect rigs from JSON made here and
 * passes other paths on. A test first changes user, sk or pool, then calls make(), then steps h.
 * Sounds and controller messages end up in two recorders that h.state refers to, and tests read
 * them back from there.
 */
#pragma once

// A headless commander on the battle harness: saved stats and a small item pool made in code, an
// art-free commander rig (130 px box, the animation lengths of the shipped rig) and bolt rigs, and
// a sound player that records what was played.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "battle/commander/frame_tables.h"
#include "battle/commander/skeleton.h"
#include "battle_harness.h"
#include "engine/files/saved_map.h"

namespace battle_test {

// Every sound keeps playing until it is stopped.
class RecordingSounds final : public battle::SoundPlayer {
  public:
    // Ids count up from 1 and are not reused, so a stale id cannot match a later sound. played
    // keeps the history of starts, while live holds what still sounds.
    battle::SoundId play(std::string_view name, int, bool loop) override {
        played.emplace_back(name);
        live[next] = {std::string(name), loop};
        return next++;
    }
    void stop(battle::SoundId id) override { live.erase(id); }
    bool is_playing(battle::SoundId id) const override { return live.count(id) != 0; }
    // Counts the sounds still live under this name, so it falls back to 0 after stop(), unlike
    // count(), which counts starts.
    int get_play_cnt(std::string_view name) const override {
        int n = 0;
        for (const auto& [id, s] : live) n += s.name == name;
        return n;
    }
    int count(std::string_view name) const {
        int n = 0;
        for (const auto& p : played) n += p == name;
        return n;
    }
    // Short sounds end; loops go on.
    void end_short() {
        // erase returns the following iterator, so the loop goes on without touching the removed
        // node.
        for (auto it = live.begin(); it != live.end();) it = it->second.loop ? std::next(it) : live.erase(it);
    }

    struct Live {
        std::string name;
        bool loop = false;
    };
    std::vector<std::string> played;
    std::map<battle::SoundId, Live> live;
    battle::SoundId next = 1;
};

// Counts the messages the commander sends to the controller.
class ControllerProbe final : public engine::Instance {
  public:
    void user(int message) override { messages.push_back(message); }
    std::vector<int> messages;
};

// The frame counts are part of the tests: death lasts 50 frames, so the defeat message is expected
// on the 50th step, and attack_1 lasts 22, so a lone swing is idle at step index 21. The box has
// its origin at the bottom centre, and its height of 130 gives the attack slots their 130 / 4
// offset.
inline nlohmann::json commander_rig_doc() {
    nlohmann::json anims = nlohmann::json::object();
    for (auto [name, frames] : std::vector<std::pair<const char*, int>>{{"idle", 40},
                                                                        {"walk", 32},
                                                                        {"slow_run", 28},
                                                                        {"run", 24},
                                                                        {"attack_1", 22},
                                                                        {"attack_2", 16},
                                                                        {"stave_attack", 24},
                                                                        {"death", 50},
                                                                        {"heal_spell", 66},
                                                                        {"laugh_radius_spell", 16},
                                                                        {"tovask_skull_spell", 20}})
        anims[name] = {{"frames", frames}};
    return {
        {"bones", {{{"name", "root"}}}},
        {"slots", {{{"name", "box"}, {"bone", "root"}, {"attachment", "box"}}}},
        {"skins",
         {{"default",
           {{"box",
             {{"box", {{"type", "boundingbox"}, {"vertices", {-40, -130, 40, -130, 40, 0, -40, 0}}}}}}}}}},
        {"animations", anims}};
}

// The blow runs 14 frames past the hit frame, so the hit falls inside the animation whatever frame
// the table gives.
inline nlohmann::json bolt_rig_doc(int hit) {
    return {{"bones", {{{"name", "root"}}}},
            {"animations", {{"fly", {{"frames", 20}}}, {"blow", {{"frames", hit + 14}}}}}};
}

inline framework::item_record item(std::string type, std::string set,
                                   std::map<std::string, double, std::less<>> params, int skill = -1) {
    framework::item_record r;
    r.type = std::move(type);
    r.set = std::move(set);
    r.params = std::move(params);
    r.skill = skill;
    return r;
}

// Ids as in the shipped pool where they matter: 3 the mace, 26..29 the staffs.
inline std::vector<framework::item_record> test_item_pool() {
    // The index is the item id. Ids 0 to 34 exist, and those not set below stay head items without
    // bonuses.
    std::vector<framework::item_record> pool(35, item("head", "ent", {}));
    // The bonuses are percentages: with this item worn, 1000 health becomes 1200 and 40 damage
    // becomes 44.
    pool[0] = item("head", "ent", {{"health", 20}, {"damage", 10}}, 0);
    pool[3] = item("right_hand", "ent", {{"damage", 12}});
    pool[4] = item("legs", "ent", {{"health", 15}});
    pool[6] = item("body", "imp", {{"health", 10}}, 2);
    pool[17] = item("left_hand", "tovask", {{"magical_damage", 15}, {"luck", 50}}, 2);
    pool[18] = item("left_hand", "magicbook", {{"magical_damage", 10}}, 1);
    pool[26] = item("right_hand", "volcano", {{"magical_damage", 25}}, 2);
    pool[27] = item("right_hand", "druid", {{"magical_damage", 15}}, 0);
    pool[28] = item("right_hand", "warlock", {{"magical_damage", 20}});
    pool[29] = item("right_hand", "darkmadman", {{"damage", 25}, {"health", -10}});
    pool[31] = item("right_hand", "eternal", {{"damage", -20}});
    return pool;
}

class CommanderFixture : public ::testing::Test {
  public:
    CommanderFixture() {
        user.set("skeleton_hp", 1000);
        user.set("skeleton_damage", 40);
        user.set("skeleton_attack_radius", 250);
        // Every slot starts empty; a test overwrites the slot it needs before make().
        for (auto slot : battle::kEquipSlotOrder) user.set(std::string(slot), framework::kNone);
        // At 1 these leave the saved health and damage as they are, so expected values come from
        // the base stats and the items alone.
        for (const char* k : {"health", "damage", "magic"}) sk.set(k, 1);
        pool = test_item_pool();
        // Copied before load_rig is replaced below. Reading h.state.load_rig inside the new loader
        // would make it call itself without end.
        auto unit_rigs = h.state.load_rig;
        cmd_rig = engine::parse_skeleton_data(commander_rig_doc(), "commander", ".");
        h.state.load_rig = [this, unit_rigs](std::string_view path, std::string_view name) {
            if (path == battle::kCommanderRig) return cmd_rig;
            if (path.starts_with("main_game/effects/")) {
                // Each effect rig is parsed once and then shared. The name alone is the key, so
                // the path only matters on the first load.
                auto it = bolt_rigs.find(std::string(name));
                if (it == bolt_rigs.end())
                    it = bolt_rigs
                             .emplace(std::string(name),
                                      engine::parse_skeleton_data(
                                          bolt_rig_doc(battle::get_skeleton_attack_frame(name)),
                                          std::string(path), "."))
                             .first;
                return it->second;
            }
            return unit_rigs(path, name);
        };
        h.state.sm = &sounds;
        // Far enough right to keep the border out of tests that work around x = 5000.
        h.state.border_right = 20000;
        ctrl = h.world.create<ControllerProbe>(0, 0, 0);
        h.state.controller = ctrl->id();
    }

    // Equipment and stats must be set before this call, since creation works out max_hp and damage
    // from them.
    battle::skeleton* make() {
        return battle::create_commander(h.world, h.state, battle::CommanderInputs{user, sk, pool});
    }
    // An enemy that stands still where it is put.
    battle::unit* still_enemy(double x, double y) {
        // Only its walking is switched off; a test that needs it harmless must also zero its
        // damage.
        battle::unit* u = h.enemy("swordsman", x, y);
        u->move_speed = u->max_move_speed = 0;
        return u;
    }
    battle::wall* wall_at(double x, double y, double hp = 5000) {
        // The outline is 80 px wide and 150 px high and stands on y: wall_at(1080, 350) covers x
        // 1040 to 1120 and y 200 to 350.
        return h.construction<battle::wall>(x, y, battle::Box{x - 40, y - 150, x + 40, y}, hp);
    }

    BattleHarness h;
    RecordingSounds sounds;
    ControllerProbe* ctrl = nullptr;
    engine::SavedMap user;
    engine::SavedMap sk;
    // ControlsFixture has a touch pool of the same name that hides this one there; make() belongs
    // to this class and still uses the items.
    std::vector<framework::item_record> pool;
    std::shared_ptr<const engine::SkeletonData> cmd_rig;
    std::map<std::string, std::shared_ptr<const engine::SkeletonData>> bolt_rigs;
};

}  // namespace battle_test
