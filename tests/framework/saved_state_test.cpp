/*
 * Checks how the saved maps are read, mended and written at a start. Most tests write files into a
 * temporary folder, make a game on it, run get_setting, and then compare the maps held in g->fw,
 * the files on disk and the log. The files must be in place before get_setting, which is where
 * loading, filling in of defaults, range checks and clearing of leftovers take place.
 */
#include "framework/saved/saved_state.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "engine/files/text_file.h"
#include "game_fixture.h"

namespace {

using namespace fwtest;
using engine::SavedList;
using engine::SavedMap;
using framework::Saved;

// A failed ASSERT here leaves only put itself; the failure is recorded and the calling test goes
// on.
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
    // The second argument is what an absent key gives. It is chosen to differ from the expected
    // value, so a missing key fails the check instead of passing by chance.
    EXPECT_EQ(fw.setting.number("run", 0), 1);
    EXPECT_EQ(fw.setting.size(), 9u);
    EXPECT_EQ(fw.discovered.size(), 0u);
    EXPECT_EQ(fw.metrica.size(), 9u);
    for (const char* k : {"effect_gain", "music_gain", "effect_on", "music_on"})
        EXPECT_EQ(fw.sound_settings.number(k, 0), 1);
    // Stops the test if the key is absent or holds no date, since date() is read from it next.
    ASSERT_TRUE(fw.updMap.get("last_showFlex") && fw.updMap.get("last_showFlex")->is_date());
    EXPECT_EQ(fw.updMap.get("last_showFlex")->date(), framework::kLastShowFlexDefault);
    EXPECT_EQ(fw.user_params.list("avail_units"), SavedList{"swordsman"});
    EXPECT_TRUE(fw.user_params.get("trial_units")->is_list());
    EXPECT_TRUE(fw.user_params.get("inventory")->is_list());
    EXPECT_EQ(fw.user_params.number("sel_grid_w", 0), 3);
    // -4 is what a gear slot holds when no item is in it; 0 would be the first item of the pool.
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
    // Entries 0 to 20.
    ASSERT_EQ(fw.skeleton_lvl_xp.size(), 21u);
    EXPECT_EQ(fw.skeleton_lvl_xp[20], 126786);
    EXPECT_EQ(fw.unit_lvl_xp.at("swordsman")[10], 11208);
    EXPECT_EQ(fw.unit_lvl_xp.at("rider")[1], 373);
    for (const auto& [type, t] : fw.unit_lvl_xp) {
        ASSERT_EQ(t.size(), 11u) << type;
        // Thresholds may not fall from one level to the next, or a higher level would need less
        // experience than a lower one.
        EXPECT_TRUE(std::is_sorted(t.begin(), t.end())) << type;
    }
    EXPECT_EQ(fw.all_ally_units, framework::ally_unit_types());
    // What was saved comes back as it was, the date included.
    EXPECT_EQ(engine::load_saved_map(dir.path() / "upd.map").map, fw.updMap);
    EXPECT_EQ(engine::load_saved_map(dir.path() / "user_params.json").map, fw.user_params);
}

TEST(SavedState, OldProgressGainsNewKeysKeepsTheRestAndTakesTheShippedCommander) {
    TempDir dir;
    // A save that lacks several keys, has one the game does not use, and carries its own skeleton
    // values.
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
    // The skeleton values are the exception to keeping what was saved: 5, 7 and 9 give way to
    // 1000, 40 and 250, so a change in the shipped numbers reaches old saves too.
    EXPECT_EQ(up.number("skeleton_hp", 0), 1000);
    EXPECT_EQ(up.number("skeleton_damage", 0), 40);
    EXPECT_EQ(up.number("skeleton_attack_radius", 0), 250);
    // A key the defaults do not list is kept.
    EXPECT_EQ(up.string("old", ""), "x");
}

TEST(SavedState, RewardCountFollowsTheTrialsGranted) {
    TempDir dir;
    // Without a saved reward count, it is the trials granted plus one, held to 3: archer 0 gives
    // 1, spearman 1 gives 2, mage 2 gives 3, and rider 5 gives 3 instead of 6.
    put(dir.path(), "unit_trial_cnt.json",
        map_of({{"archer", 0}, {"spearman", 1}, {"mage", 2}, {"rider", 5}, {"catapult", 0}}));
    // By the rule the catapult's 0 trials would give 1, so the 2 checked below can only come from
    // this file.
    put(dir.path(), "unit_reward_cnt.json", map_of({{"catapult", 2}}));
    auto g = make_game(dir.path());
    framework::get_setting(*g);
    const auto& r = g->fw.unit_reward_cnt;
    EXPECT_EQ(r.number("archer", 0), 1);
    EXPECT_EQ(r.number("spearman", 0), 2);
    EXPECT_EQ(r.number("mage", 0), 3);
    EXPECT_EQ(r.number("rider", 0), 3);
    EXPECT_EQ(r.number("catapult", 0), 2);  // a loaded value stays
    // In neither file, so it counts as no trials and gets 1.
    EXPECT_EQ(r.number("mud", 0), 1);
    EXPECT_EQ(g->fw.unit_trial_cnt.number("mud", -1), 0);
}

TEST(SavedState, WholeMapsOfAnOlderFileGainTheirMissingKeys) {
    TempDir dir;
    put(dir.path(), "setting.json", map_of({{"lang", "de"}}));
    put(dir.path(), "metrica.json", map_of({{"first_auto", 1}}));
    // Both start flags are saved as 1, yet only flexible_start comes back as 1; immediate_start
    // must be reset.
    put(dir.path(), "upd.map", map_of({{"flexible_start", 1}, {"immediate_start", 1}}));
    auto g = make_game(dir.path());
    framework::get_setting(*g);
    const auto& fw = g->fw;
    EXPECT_EQ(fw.current_mod, "de");
    // The saved map had no run key, and the start counts itself, hence 1.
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
    // Looks for a file named after the map with something appended and holding the very bytes
    // written above. There must be exactly one, so the player's data is neither lost nor copied
    // twice.
    int kept = 0;
    for (const auto& f : files_in(dir.path()))
        if (f.starts_with("user_params.json.") && engine::read_text_file(dir.path() / f) == bytes) ++kept;
    EXPECT_EQ(kept, 1);
    // The file under the original name is by now a readable map of defaults.
    EXPECT_EQ(engine::load_saved_map(dir.path() / "user_params.json").status, engine::LoadStatus::ok);
}

TEST(SavedState, StoreSettingsWritesTheLanguageAndSoundFlags) {
    TempDir dir;
    auto g = make_game(dir.path());
    framework::get_setting(*g);
    // Sets the game's fields and not the setting map, so the file can only show these values if
    // store_settings copies them across.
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
    // 1e300 fits no integer type, and converting it to one is undefined, so it must be brought
    // into range before it becomes run_count.
    put(dir.path(), "setting.json", map_of({{"run", 1e300}, {"lang", 5}}));
    auto g = make_game(dir.path());
    framework::get_setting(*g);
    EXPECT_GT(g->fw.run_count, 0);
    EXPECT_EQ(g->fw.current_mod, "XX");  // a language that is not a text means none chosen
}

}  // namespace

// Each row is a readable save holding one value no play could make; the start puts the default in
// its place, says which map and key, and writes the mended map back.
// A number beyond its bounds is held to the nearer one; what is no number takes the default.
TEST(SavedState, ValuesOutOfTheirRangeAreHeldToItOrTakeTheirDefaults) {
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    // One row: the value put into the save and the value that must be there after the start.
    struct Case {
        Saved map;
        const char* key;
        engine::SavedValue bad;
        engine::SavedValue expected;
    };
    // Infinity counts as no number and gives the default, while 1e308 is finite and is held to the
    // maximum. A cur_lvl of 2.5 is cut to 2, but gear slots are stricter: a 2.5 or a 1e9 empties
    // the slot, as the nearest index would be some other item. Lists lose their bad elements and
    // keep the order of the rest.
    const Case cases[] = {
        {Saved::user_params, "money", nan, 0},
        {Saved::user_params, "money", inf, 0},
        {Saved::user_params, "money", -inf, 0},
        {Saved::user_params, "money", 1e308, framework::kMaxAmount},
        {Saved::user_params, "crystals", 1000000160, framework::kMaxAmount},
        {Saved::user_params, "crystals", -1, 0},
        {Saved::user_params, "crystals", "lots", 0},
        {Saved::user_params, "upgr_points", -1e9, 0},
        {Saved::user_params, "skeleton_xp", nan, 0},
        {Saved::user_params, "cur_lvl", -2, -1},
        {Saved::user_params, "cur_lvl", 1000, 50},  // the campaign won
        {Saved::user_params, "cur_lvl", 2.5, 2},
        {Saved::user_params, "head", 1e9, framework::kNone},
        {Saved::user_params, "legs", nan, framework::kNone},
        {Saved::user_params, "body", 2.5, framework::kNone},
        {Saved::user_params, "sel_grid_w", nan, 3},
        {Saved::user_params, "sel_grid_h", 7, 6},
        {Saved::user_params, "sel_grid_h", 2, 3},
        {Saved::user_params, "inventory", SavedList{1, 1e9, "x", -1, nan, 3}, SavedList{1, 3}},
        {Saved::user_params, "avail_units", SavedList{"swordsman", "dragon", 5, "archer"},
         SavedList{"swordsman", "archer"}},
        {Saved::user_params, "avail_units", "swordsman", SavedList{"swordsman"}},
        {Saved::user_params, "trial_units", SavedList{"../x", "mage"}, SavedList{"mage"}},
        {Saved::sk_stats, "magic", 0, 1},
        {Saved::sk_stats, "health", inf, 1},
        {Saved::squads_cnt, "archer", 0, 1},
        {Saved::squads_cnt, "mud", nan, 1},
        {Saved::units_xp, "mage", -5, 0},
        {Saved::units_xp, "rider", 1e12, framework::kMaxAmount},
        {Saved::unit_trial_cnt, "rider", -inf, 0},
        {Saved::unit_reward_cnt, "rider", 9, 3},
        {Saved::sound_settings, "effect_gain", 2, 1},
        {Saved::sound_settings, "music_gain", nan, 1},
        {Saved::setting, "lang", "klingon", "XX"},
        {Saved::setting, "run", -inf, 1},  // the start counts itself
        {Saved::updMap, "last_showFlex", 5, framework::kLastShowFlexDefault},
        {Saved::updMap, "flexible_start", nan, 0},
        {Saved::mark_new, "item", -1, 0},
        {Saved::metrica, "first_auto", nan, 0},
        {Saved::metrica, "first_no_inet", -inf, 0},
        {Saved::setting, "tutor_gas", inf, 0},
        {Saved::setting, "tutor_action", nan, 0},
    };
    // Cases of different keys share a start, which is what takes the time.
    std::vector<std::vector<const Case*>> rounds;
    // Puts each case into the first round that has no case for the same map and key, since one
    // save can hold only one value per key. money has the most rows, four, so four starts cover
    // the whole table.
    for (const Case& c : cases) {
        auto round = std::find_if(rounds.begin(), rounds.end(), [&](const auto& r) {
            return std::none_of(r.begin(), r.end(), [&](const Case* o) {
                // The keys are compared as text; comparing the const char pointers would compare
                // addresses.
                return o->map == c.map && std::string_view(o->key) == c.key;
            });
        });
        // emplace returns the position of the new round, so the push below works for a found round
        // and a new one alike.
        if (round == rounds.end()) round = rounds.emplace(rounds.end());
        round->push_back(&c);
    }
    for (const auto& round : rounds) {
        TempDir dir;
        // Bad values for one map are gathered into one file, as writing them one at a time would
        // leave only the last.
        std::map<Saved, SavedMap> files;
        for (const Case* c : round) files[c->map].set(c->key, c->bad);
        for (const auto& [which, map] : files) put(dir.path(), framework::saved_file(which), map);
        LogCapture log;
        auto g = make_game(dir.path());
        framework::get_setting(*g);
        // Saves every map the round touched, so the file read back below shows what the game now
        // holds.
        for (const auto& f : files) framework::save(*g, f.first);
        for (const Case* c : round) {
            const std::string file(framework::saved_file(c->map));
            const std::string label = file + " " + c->key;
            const engine::SavedValue* got = framework::saved_map(g->fw, c->map).get(c->key);
            ASSERT_NE(got, nullptr) << label;
            // Works because no expected value is NaN, which would not equal itself.
            EXPECT_EQ(*got, c->expected) << label;
            EXPECT_TRUE(log.any_contains(file + ": " + c->key + " holds")) << label;
            const auto saved = engine::load_saved_map(dir.path() / file);
            ASSERT_NE(saved.map.get(c->key), nullptr) << label;
            EXPECT_EQ(*saved.map.get(c->key), c->expected) << label;
        }
    }
}

// Every key a start writes, and every scene seen, has its row in the range table, so none can
// carry a value no play makes into the next start.
TEST(SavedState, EveryKeyOfEverySavedMapHasARange) {
    TempDir dir;
    // A first start leaves discovered empty, so scenes are written here to give the loop below
    // something to check in that map. Of the three, the NaN is removed outright and 1e300 is held
    // to 1.
    put(dir.path(), "discovered.json", map_of({{"menu", std::nan("")}, {"map", 1}, {"shop", 1e300}}));
    auto g = make_game(dir.path());
    framework::get_setting(*g);
    EXPECT_FALSE(g->fw.discovered.has("menu"));
    EXPECT_EQ(g->fw.discovered.number("map", 0), 1);
    EXPECT_EQ(g->fw.discovered.number("shop", 0), 1);
    // Turns each number below kSavedMapCount into its map, so a map added within that count is
    // covered without a change here.
    for (int i = 0; i < framework::kSavedMapCount; ++i) {
        const Saved which = static_cast<Saved>(i);
        for (const auto& entry : framework::saved_map(g->fw, which).entries())
            EXPECT_TRUE(framework::has_saved_range(which, entry.first))
                << framework::saved_file(which) << " " << entry.first;
    }
}

// What play can make stays, at the edges of each range too.
TEST(SavedState, ValuesInsideTheirRangesStay) {
    TempDir dir;
    // Several of these sit on an edge: cur_lvl -1 is the lowest, sel_grid_w 6 the highest, and
    // legs 0 is an item, not an empty slot. The repeated entries in both lists and the fraction in
    // money must also come through.
    put(dir.path(), "user_params.json",
        map_of({{"money", 123.5},
                {"cur_lvl", -1},
                {"sel_grid_w", 6},
                {"head", framework::kNone},
                {"legs", 0},
                {"inventory", SavedList{0, 0, 2}},
                {"trial_units", SavedList{"mage", "mage"}}}));
    put(dir.path(), "sound_settings.json", map_of({{"effect_gain", 0}, {"music_gain", 0.25}}));
    LogCapture log;
    auto g = make_game(dir.path());
    framework::get_setting(*g);
    const auto& up = g->fw.user_params;
    EXPECT_EQ(up.number("money", 0), 123.5);
    EXPECT_EQ(up.number("cur_lvl", 0), -1);
    EXPECT_EQ(up.number("sel_grid_w", 0), 6);
    EXPECT_EQ(up.number("legs", -4), 0);
    EXPECT_EQ(up.list("inventory"), (SavedList{0, 0, 2}));
    EXPECT_EQ(up.list("trial_units"), (SavedList{"mage", "mage"}));
    EXPECT_EQ(g->fw.sound_settings.number("effect_gain", 1), 0);
    EXPECT_EQ(g->fw.sound_settings.number("music_gain", 1), 0.25);
    // " holds " is part of the message logged for a value that was changed, so its absence shows
    // that nothing was touched.
    EXPECT_FALSE(log.any_contains(" holds ")) << (log.errors.empty() ? "" : log.errors.front());
}

// A shipped copy of a saved map is read, never changed: a broken one is left where it is, and the
// data folder keeps the same names and bytes.
TEST(SavedState, AStartLeavesTheDataFolderAsItWas) {
    TempDir save;
    TempDir data;
    // Works on a copy, so the source tree's own files are not at risk from the test.
    fs::copy(fs::path(GAME_SOURCE_DIR) / "data" / "main_game", data.path() / "main_game",
             fs::copy_options::recursive);
    // Three kinds of shipped copy: plain text, 40 zero bytes, and a readable map with one gain out
    // of range.
    ASSERT_TRUE(engine::write_text_file(data.path() / "setting.json", "garbage"));
    ASSERT_TRUE(engine::write_text_file(data.path() / "user_params.json", std::string(40, '\0')));
    put(data.path(), "sound_settings.json", map_of({{"effect_gain", 0.5}, {"music_gain", 9}}));
    std::map<std::string, std::string> before;
    // Taken after the last write to the folder, so any later difference comes from the start.
    for (const auto& f : files_in(data.path())) before[f] = *engine::read_text_file(data.path() / f);

    auto g = make_game(save.path());
    // Swapped in after the game is made but before get_setting, which does the reading.
    g->paths.set_data_dir(data.path());
    framework::get_setting(*g);
    EXPECT_EQ(g->fw.setting.string("lang", ""), "XX");
    EXPECT_EQ(g->fw.user_params.number("money", -1), 0);
    EXPECT_EQ(g->fw.sound_settings.number("effect_gain", 0), 0.5);
    // The 9 is held to 1 in memory, while the comparison below shows that the file still has its
    // 9.
    EXPECT_EQ(g->fw.sound_settings.number("music_gain", 0), 1);

    std::map<std::string, std::string> after;
    for (const auto& f : files_in(data.path())) after[f] = *engine::read_text_file(data.path() / f);
    // Comparing whole maps catches a renamed, added or removed file as well as changed bytes.
    EXPECT_EQ(after, before);
    // The defaults that took the place of the unreadable copy were written to the save folder
    // instead.
    EXPECT_EQ(engine::load_saved_map(save.path() / "setting.json").status, engine::LoadStatus::ok);
}

// Temporary files of saves a killed run never finished go at the next start; files of other names,
// and the temporary file of a process still running, stay.
TEST(SavedState, TheStartRemovesOnlyTheLeftoversOfItsOwnSaves) {
    TempDir dir;
    // A pid no process holds: beyond the largest pid the kernel hands out.
    const std::string dead = "999999999";
    // The parent is another process that is running during the test, so a file with its pid may
    // belong to a save still in progress.
    const std::string alive = std::to_string(::getppid());
    // A file with the test's own pid goes too: the game has not saved anything yet, so it must be
    // left from an earlier process that had the same number.
    const std::vector<std::string> gone = {"user_params.json.tmp-" + dead, "upd.map.tmp-" + dead,
                                           "mark_new.json.tmp-" + std::to_string(::getpid())};
    // Each name misses one condition for removal: the first has a running pid, level.json and
    // notes are not names of saved maps, x1 is not a pid, and the .bak and .unreadable-1 files
    // have no .tmp- part.
    const std::vector<std::string> kept = {"user_params.json.tmp-" + alive, "level.json.tmp-" + dead,
                                           "user_params.json.tmp-x1",       "user_params.json.bak",
                                           "user_params.json.unreadable-1", "notes.tmp-" + dead};
    for (const auto& f : gone) ASSERT_TRUE(engine::write_text_file(dir.path() / f, "x"));
    for (const auto& f : kept) ASSERT_TRUE(engine::write_text_file(dir.path() / f, "x"));
    auto g = make_game(dir.path());
    // The removal happens in this call, so the folder is listed after it.
    framework::get_setting(*g);
    const auto files = files_in(dir.path());
    for (const auto& f : gone) EXPECT_FALSE(files.count(f)) << f;
    for (const auto& f : kept) EXPECT_TRUE(files.count(f)) << f;
}
