#include "devtools/editor/level_entries.h"

#include <cmath>

#include "devtools/editor/editor_windows.h"
#include "devtools/editor/generator_ctrl.h"
#include "editor_fixture.h"

namespace {

using namespace devtools;
using edtest::Editor;
using edtest::json;

json entries_json(const std::vector<framework::placement_entry>& es) {
    json out = json::array();
    for (const auto& e : es) out.push_back(framework::to_json(e));
    return out;
}

json parsed_level_file(Editor& ed) {
    auto doc = ed.saved();
    auto parsed = framework::parse_level_settings(doc, ed.game->fw.enemy_unit_config, "saved");
    EXPECT_TRUE(parsed.has_value());
    return parsed ? framework::to_json(*parsed) : json();
}

// Every kind of entry becomes an object with its stored stats (no level applied) and comes back
// as the same entry; the save writes a file the game's loader reads back to the same records.
TEST(LevelEntries, LoadSaveRoundTripThroughTheLoader) {
    Editor ed;
    const auto& rec = ed.game->fw.level_settings[0];
    const json original = framework::to_json(ed.game->fw.level_settings);

    ASSERT_EQ(ed.all<ed_tower>().size(), 1u);
    const ed_tower& tower = *ed.all<ed_tower>()[0];
    ASSERT_EQ(tower.childs.size(), 3u);
    EXPECT_EQ(tower.childs[1], engine::none);
    const auto* archer = ed.world().get<ed_unit>(tower.childs[0]);
    ASSERT_NE(archer, nullptr);
    EXPECT_EQ(archer->parent, tower.id());
    EXPECT_DOUBLE_EQ(archer->saved_params->health_point, 77);
    const ed_unit* sword = ed.all<ed_unit>()[0];
    EXPECT_EQ(sword->lvl, 2);
    EXPECT_DOUBLE_EQ(sword->saved_params->health_point, 123.25);
    EXPECT_DOUBLE_EQ(ed.world().first<ed_timer_btn>()->time, 75);
    EXPECT_EQ(ed.world().first<ed_reward_btn>()->saved_params->win_item, 7);

    EXPECT_EQ(entries_json(scene_entries(ed.world())), entries_json(rec.units));

    // A few frames in, the garrison stands on its slots and everything is where it was.
    ed.frames(3);
    EXPECT_EQ(entries_json(scene_entries(ed.world())), entries_json(rec.units));

    ASSERT_TRUE(ed.ctrl().save());
    EXPECT_EQ(parsed_level_file(ed), original);
    ASSERT_TRUE(framework::load_level_settings(*ed.game));
    EXPECT_EQ(framework::to_json(ed.game->fw.level_settings), original);
}

TEST(LevelEntries, BossMarkerIsTypeAndPlaceOnly) {
    Editor ed;
    const ed_unit* boss = nullptr;
    for (const ed_unit* u : ed.all<ed_unit>())
        if (u->is_boss()) boss = u;
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(framework::to_json(unit_to_struct(*boss)), (json{{"type", "boss"}, {"xx", 2600}, {"yy", 350}}));
}

TEST(LevelEntries, DifficultyByLevelNumber) {
    const std::pair<int, double> cases[] = {{0, 5}, {1, 2},   {2, 4},   {5, 10},
                                            {6, 7}, {10, 15}, {11, 12}, {16, 17}};
    for (auto [n, d] : cases) EXPECT_EQ(level_difficulty(n), d) << n;
}

// Applying a level takes the level's stats scaled by the square root of the difficulty; a tower
// also empties its garrison and sizes it to the level's slots.
TEST(LevelEntries, ApplyLevelScalesAndResizesTheGarrison) {
    Editor ed;  // level 0: difficulty 2
    const auto& cfg = ed.game->fw.enemy_unit_config;
    ed_tower& tower = *ed.all<ed_tower>()[0];
    const engine::InstanceId archer = tower.childs[0];
    tower.lvl = 2;
    tower.user(kApplyLevelMessage);
    const auto& s2 = cfg.at("tower").parameters[2];
    EXPECT_FALSE(ed.world().exists(archer));
    EXPECT_EQ(tower.childs, std::vector<engine::InstanceId>(s2.slots.size(), engine::none));
    EXPECT_DOUBLE_EQ(tower.saved_params->health_point, s2.health_point * std::sqrt(2.0));
    EXPECT_EQ(tower.saved_params->slots, s2.slots);

    ed_unit* u = tower.create_slot_unit("mage", 1);
    ASSERT_NE(u, nullptr);
    const auto& m0 = cfg.at("mage").parameters[0];
    EXPECT_DOUBLE_EQ(u->saved_params->health_point, m0.health_point * std::sqrt(2.0));
    EXPECT_DOUBLE_EQ(u->saved_params->damage, m0.damage * std::sqrt(2.0));
    EXPECT_DOUBLE_EQ(u->saved_params->attack_cd, m0.attack_cd);
    EXPECT_EQ(tower.create_slot_unit("archer", 1), nullptr);  // filled
    EXPECT_EQ(tower.create_slot_unit("archer", 9), nullptr);  // no such slot

    // A level stored past the configuration's levels is held at the last one, not read past it.
    ed_unit& sword = *ed.all<ed_unit>()[0];
    sword.lvl = 99;
    sword.user(kApplyLevelMessage);
    EXPECT_EQ(sword.lvl, sword.max_lvl);
    EXPECT_DOUBLE_EQ(sword.saved_params->health_point,
                     cfg.at("swordsman").parameters.back().health_point * std::sqrt(2.0));
}

TEST(LevelEntries, CopiesKeepStatsAndCarryTheGarrison) {
    Editor ed;
    ed_tower& tower = *ed.all<ed_tower>()[0];
    tower.saved_params->health_point = 999;
    ed_tower* copy = duplicate_tower(tower);
    EXPECT_DOUBLE_EQ(copy->x, tower.x + 30);
    EXPECT_DOUBLE_EQ(copy->y, tower.y);
    EXPECT_DOUBLE_EQ(copy->saved_params->health_point, 999);
    EXPECT_NE(copy->saved_params, tower.saved_params);  // its own record
    ASSERT_EQ(copy->childs.size(), 3u);
    EXPECT_EQ(copy->childs[1], engine::none);
    const auto* c0 = ed.world().get<ed_unit>(copy->childs[0]);
    ASSERT_NE(c0, nullptr);
    EXPECT_EQ(c0->parent, copy->id());
    EXPECT_DOUBLE_EQ(c0->saved_params->health_point, 77);
    ed.frames();
    EXPECT_DOUBLE_EQ(c0->x, copy->x - 45);

    // A garrison unit copied alone is a free unit 30 px to the right.
    const auto* archer = ed.world().get<ed_unit>(tower.childs[0]);
    ed_unit* free_copy = duplicate_unit(*archer);
    EXPECT_EQ(free_copy->parent, engine::none);
    EXPECT_DOUBLE_EQ(free_copy->x, archer->x + 30);
}

TEST(LevelEntries, DeletingEmptiesSlotsAndTakesTheGarrison) {
    Editor ed;
    ed_tower& tower = *ed.all<ed_tower>()[0];
    const engine::InstanceId archer = tower.childs[0], mage = tower.childs[2];
    ed.world().send(archer, kDeleteMessage);
    EXPECT_EQ(tower.childs[0], engine::none);
    EXPECT_TRUE(ed.world().exists(mage));
    ed.world().send(tower.id(), kDeleteMessage);
    EXPECT_FALSE(ed.world().exists(mage));
    ed.frames();
    EXPECT_TRUE(ed.all<ed_tower>().empty());
    for (const auto& e : scene_entries(ed.world())) EXPECT_NE(e.type, "tower");
}

// A tower whose file lists more or fewer garrison entries than it has slots is sized to its slots.
TEST(LevelEntries, TowerGarrisonIsSizedToItsSlots) {
    auto levels = edtest::fixture_levels();
    auto& childs = levels[0]["units"][3]["childs"];
    childs.push_back(childs[0]);
    Editor ed(levels);
    const ed_tower& tower = *ed.all<ed_tower>()[0];
    EXPECT_EQ(tower.childs.size(), 3u);
    EXPECT_EQ(ed.all<ed_unit>().size(), 4u);  // swordsman, boss, archer, mage
}

}  // namespace
