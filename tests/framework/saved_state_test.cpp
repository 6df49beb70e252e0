#include "framework/saved/saved_state.h"

#include <gtest/gtest.h>

#include "engine/files/text_file.h"
#include "game_fixture.h"

namespace {

using namespace fwtest;
using engine::SavedList;
using engine::SavedMap;
using framework::Saved;

void put(const fs::path& dir, std::string_view file, const SavedMap& m) {
    ASSERT_TRUE(engine::save_saved_map(dir / file, m));
}

SavedMap map_of(std::initializer_list<std::pair<const char*, engine::SavedValue>> entries) {
    SavedMap m;
    for (const auto& [k, v] : entries) m.set(k, v);
    return m;
}

TEST(SavedState, FirstStartHoldsEveryDefault) {
    TempDir dir;
    auto g = make_game(dir.path());
    framework::get_setting(*g);
    const auto& fw = g->fw;
    EXPECT_EQ(fw.setting.string("lang", ""), "XX");
    EXPECT_EQ(fw.setting.number("run", 0), 1);
    EXPECT_EQ(fw.setting.size(), 9u);
    EXPECT_EQ(fw.discovered.size(), 0u);
    EXPECT_EQ(fw.metrica.size(), 9u);
    for (const char* k : {"effect_gain", "music_gain", "effect_on", "music_on"})
        EXPECT_EQ(fw.sound_settings.number(k, 0), 1);
    ASSERT_TRUE(fw.updMap.get("last_showFlex") && fw.updMap.get("last_showFlex")->is_date());
    EXPECT_EQ(fw.updMap.get("last_showFlex")->date(), framework::kLastShowFlexDefault);
    EXPECT_EQ(fw.user_params.list("avail_units"), SavedList{"swordsman"});
    EXPECT_TRUE(fw.user_params.get("trial_units")->is_list());
    EXPECT_TRUE(fw.user_params.get("inventory")->is_list());
    EXPECT_EQ(fw.user_params.number("sel_grid_w", 0), 3);
    EXPECT_EQ(fw.user_params.number("right_hand", 0), -4);
    EXPECT_EQ(fw.user_params.number("skeleton_hp", 0), 1000);
    EXPECT_EQ(fw.user_params.number("skeleton_attack_radius", 0), 250);
    EXPECT_EQ(fw.sk_stats.number("magic", 0), 1);
    EXPECT_EQ(fw.squads_cnt.size(), 10u);
    EXPECT_EQ(fw.squads_cnt.number("catapult", 0), 1);
    EXPECT_EQ(fw.units_xp.number("mud", -1), 0);
    EXPECT_EQ(fw.unit_reward_cnt.number("rider", 0), 1);
    EXPECT_EQ(fw.mark_new.number("unit", -1), 0);
    EXPECT_TRUE(fw.selected_units.empty());
    ASSERT_EQ(fw.skeleton_lvl_xp.size(), 21u);
    EXPECT_EQ(fw.skeleton_lvl_xp[20], 126786);
    EXPECT_EQ(fw.unit_lvl_xp.at("swordsman")[10], 11208);
    EXPECT_EQ(fw.unit_lvl_xp.at("rider")[1], 373);
    for (const auto& [type, t] : fw.unit_lvl_xp) {
        ASSERT_EQ(t.size(), 11u) << type;
        EXPECT_TRUE(std::is_sorted(t.begin(), t.end())) << type;
    }
    EXPECT_EQ(fw.all_ally_units, framework::ally_unit_types());
    // What was saved comes back as it was, the date included.
    EXPECT_EQ(engine::load_saved_map(dir.path() / "upd.map").map, fw.updMap);
    EXPECT_EQ(engine::load_saved_map(dir.path() / "user_params.json").map, fw.user_params);
}

TEST(SavedState, OldProgressGainsNewKeysKeepsTheRestAndTakesTheShippedCommander) {
    TempDir dir;
    put(dir.path(), "user_params.json",
        map_of({{"money", 50},
                {"avail_units", SavedList{"swordsman", "archer"}},
                {"inventory", SavedList{1, 26}},
                {"head", 1},
                {"skeleton_hp", 5},
                {"skeleton_damage", 7},
                {"skeleton_attack_radius", 9},
                {"old", "x"}}));
    auto g = make_game(dir.path());
    framework::get_setting(*g);
    const auto& up = g->fw.user_params;
    EXPECT_TRUE(up.get("trial_units")->is_list());
    EXPECT_TRUE(up.list("trial_units").empty());
    EXPECT_EQ(up.number("money", 0), 50);
    EXPECT_EQ(up.list("avail_units"), (SavedList{"swordsman", "archer"}));
    EXPECT_EQ(up.list("inventory"), (SavedList{1, 26}));
    EXPECT_EQ(up.number("head", 0), 1);
    EXPECT_EQ(up.number("legs", 0), -4);
    EXPECT_EQ(up.number("skeleton_hp", 0), 1000);
    EXPECT_EQ(up.number("skeleton_damage", 0), 40);
    EXPECT_EQ(up.number("skeleton_attack_radius", 0), 250);
    EXPECT_EQ(up.string("old", ""), "x");
}

TEST(SavedState, RewardCountFollowsTheTrialsGranted) {
    TempDir dir;
    put(dir.path(), "unit_trial_cnt.json",
        map_of({{"archer", 0}, {"spearman", 1}, {"mage", 2}, {"rider", 5}, {"catapult", 0}}));
    put(dir.path(), "unit_reward_cnt.json", map_of({{"catapult", 2}}));
    auto g = make_game(dir.path());
    framework::get_setting(*g);
    const auto& r = g->fw.unit_reward_cnt;
    EXPECT_EQ(r.number("archer", 0), 1);
    EXPECT_EQ(r.number("spearman", 0), 2);
    EXPECT_EQ(r.number("mage", 0), 3);
    EXPECT_EQ(r.number("rider", 0), 3);
    EXPECT_EQ(r.number("catapult", 0), 2);  // a loaded value stays
    EXPECT_EQ(r.number("mud", 0), 1);
    EXPECT_EQ(g->fw.unit_trial_cnt.number("mud", -1), 0);
}

TEST(SavedState, WholeMapsOfAnOlderFileGainTheirMissingKeys) {
    TempDir dir;
    put(dir.path(), "setting.json", map_of({{"lang", "de"}}));
    put(dir.path(), "metrica.json", map_of({{"first_auto", 1}}));
    put(dir.path(), "upd.map", map_of({{"flexible_start", 1}, {"immediate_start", 1}}));
    auto g = make_game(dir.path());
    framework::get_setting(*g);
    const auto& fw = g->fw;
    EXPECT_EQ(fw.current_mod, "de");
    EXPECT_EQ(fw.run_count, 1);
    EXPECT_EQ(fw.setting.number("music", -1), 0);
    EXPECT_EQ(fw.setting.number("tutor_wash", -1), 0);
    EXPECT_EQ(fw.metrica.number("first_auto", 0), 1);
    EXPECT_EQ(fw.metrica.number("first_enter_lang", -1), 0);
    EXPECT_EQ(fw.updMap.number("flexible_start", 0), 1);
    EXPECT_EQ(fw.updMap.number("immediate_start", -1), 0);
    ASSERT_NE(fw.updMap.get("last_showFlex"), nullptr);
    EXPECT_TRUE(fw.updMap.get("last_showFlex")->is_date());
}

TEST(SavedState, AnUnreadableMapIsKeptAsideBeforeItsDefaultsAreWritten) {
    TempDir dir;
    const std::string bytes = "not a saved map at all";
    ASSERT_TRUE(engine::write_text_file(dir.path() / "user_params.json", bytes));
    LogCapture log;
    auto g = make_game(dir.path());
    framework::get_setting(*g);
    EXPECT_TRUE(log.any_contains("user_params.json could not be read"));
    EXPECT_EQ(g->fw.user_params.number("money", -1), 0);
    int kept = 0;
    for (const auto& f : files_in(dir.path()))
        if (f.starts_with("user_params.json.") && engine::read_text_file(dir.path() / f) == bytes) ++kept;
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(engine::load_saved_map(dir.path() / "user_params.json").status, engine::LoadStatus::ok);
}

TEST(SavedState, StoreSettingsWritesTheLanguageAndSoundFlags) {
    TempDir dir;
    auto g = make_game(dir.path());
    framework::get_setting(*g);
    g->fw.current_mod = "tr";
    g->fw.music = 1;
    framework::store_settings(*g);
    const auto m = engine::load_saved_map(dir.path() / "setting.json").map;
    EXPECT_EQ(m.string("lang", ""), "tr");
    EXPECT_EQ(m.number("music", 0), 1);
    EXPECT_EQ(m.number("sound", -1), 0);
    EXPECT_EQ(m.number("run", 0), 1);
}

TEST(SavedState, ARunCounterOutOfRangeDoesNotOverflow) {
    TempDir dir;
    put(dir.path(), "setting.json", map_of({{"run", 1e300}, {"lang", 5}}));
    auto g = make_game(dir.path());
    framework::get_setting(*g);
    EXPECT_GT(g->fw.run_count, 0);
    EXPECT_EQ(g->fw.current_mod, "XX");  // a language that is not a text means none chosen
}

}  // namespace
