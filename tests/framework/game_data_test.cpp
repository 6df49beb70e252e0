/*
 * Checks the shipped game data and the parsers that read it. The tests on shipped files open the
 * JSON in the source tree's data folder directly and hold its values to ranges and to each other,
 * such as a level's units to the enemy table. The later tests start games on temporary folders, or
 * hand made-up JSON to the parse functions, and look at what is kept, dropped, replaced or logged.
 * Order matters in these: files are written before get_setting reads them, and a LogCapture is
 * opened before the step whose messages it must hold.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>

#include "engine/files/json_file.h"
#include "engine/files/text_file.h"
#include "framework/data/data_files.h"
#include "framework/saved/saved_state.h"
#include "game_fixture.h"

namespace {

using namespace fwtest;
using nlohmann::json;

// Reads the file as it was written, without the game's own parsers, so a value they would mend
// still shows. A failed read marks the test failed but returns a null document; its size is 0, so
// a caller that asserts a size stops there.
json shipped(std::string_view rel) {
    auto doc = engine::json::parse_file(fs::path(GAME_SOURCE_DIR) / "data" / rel);
    EXPECT_TRUE(doc.has_value()) << rel;
    return doc.value_or(json());
}

// A duration in seconds passes when 60 times it is an integer: 1.2 gives 72 and passes, 0.33 gives
// 19.8 and fails. The tolerance is there because decimal fractions such as 1.2 have no exact
// binary form. NaN and infinity fail too, since the comparison is then false.
bool whole_frames(double seconds) {
    const double f = seconds * 60;
    return std::fabs(f - std::round(f)) < 1e-6;
}

// The list is taken by value, so the names are appended to a copy and the framework's own type
// list stays as it was.
std::vector<std::string> with(std::vector<std::string> v, std::initializer_list<const char*> more) {
    for (auto m : more) v.emplace_back(m);
    return v;
}

TEST(GameData, ShippedFilesLoadWithoutASingleComplaint) {
    TempDir dir;
    // Opened before the game is made, so a complaint logged during its construction counts as well
    // as one from get_setting.
    LogCapture log;
    auto g = make_game(dir.path());
    framework::get_setting(*g);
    // The streamed message is evaluated only when the check fails, so front() is not reached on an
    // empty list.
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
    // A quiet log alone would not show that anything was read; the four sizes do.
    EXPECT_EQ(g->fw.ally_unit_config.size(), 10u);
    EXPECT_EQ(g->fw.enemy_unit_config.size(), 7u);
    EXPECT_EQ(g->fw.level_settings.size(), 50u);
    EXPECT_EQ(g->fw.item_pool.size(), 35u);
}

TEST(GameData, ShippedUnitParameters) {
    const json ally = shipped("main_game/ally_unit_parameters.json");
    ASSERT_EQ(ally.size(), 10u);
    // Walks the framework's type list rather than the file's keys, so a type the code knows but
    // the file lacks fails by name.
    for (const auto& type : framework::ally_unit_types()) {
        SCOPED_TRACE(type);
        ASSERT_TRUE(ally.contains(type));
        const auto& c = ally[type];
        ASSERT_EQ(c["parameters"].size(), 11u);
        // Each ally needs a factor against every enemy type and against the two buildings, which
        // the type list is extended with here.
        for (const auto& t : with(framework::enemy_unit_types(), {"wall", "tower"}))
            EXPECT_TRUE(c["damage_ratio"].contains(t)) << t;
        EXPECT_GT(c["attack_dist"].get<double>(), 0);
        EXPECT_GT(c["move_speed"].get<double>(), 0);
        // These carry the previous row's values, so health and damage may stay level but not fall:
        // 100, 120, 120 passes and 100, 120, 110 fails on the third row.
        double hp = 0, dmg = 0;
        for (const auto& s : c["parameters"]) {
            // All three durations must be whole frames, but only attack_cd and spawn_cd must also
            // be above zero; a start_cd of 0 passes.
            for (const char* cd : {"attack_cd", "spawn_cd", "start_cd"})
                EXPECT_TRUE(whole_frames(s[cd].get<double>())) << cd;
            EXPECT_GT(s["attack_cd"].get<double>(), 0);
            EXPECT_GT(s["spawn_cd"].get<double>(), 0);
            EXPECT_GE(s["health_point"].get<double>(), hp);
            EXPECT_GE(s["damage"].get<double>(), dmg);
            hp = s["health_point"].get<double>();
            dmg = s["damage"].get<double>();
        }
    }
    const json enemy = shipped("main_game/enemy_unit_parameters.json");
    for (const auto& type : framework::enemy_unit_types()) {
        SCOPED_TRACE(type);
        const auto& c = enemy[type];
        // The mirror of the ally check: enemies need a factor against every ally type and against
        // the skeleton.
        for (const auto& t : with(framework::ally_unit_types(), {"skeleton"}))
            EXPECT_TRUE(c["damage_ratio"].contains(t)) << t;
        for (const auto& s : c["parameters"]) {
            EXPECT_TRUE(whole_frames(s["attack_cd"].get<double>()));
            EXPECT_GT(s["attack_cd"].get<double>(), 0);
        }
    }
    ASSERT_TRUE(enemy.contains("wall"));
    const auto& towers = enemy["tower"]["parameters"];
    ASSERT_EQ(towers.size(), 4u);
    // Expected slot count by tower level. The level list test holds a tower's childs to the same
    // table, so a tower with lvl 2 carries 4 childs.
    const std::size_t slots[] = {1, 3, 4, 5};
    for (std::size_t l = 0; l < 4; ++l) EXPECT_EQ(towers[l]["slots"].size(), slots[l]) << "tower level " << l;
    const json sk = shipped("main_game/skeleton/skeleton_config.json");
    // Checked in the raw file because parse_skeleton_config puts 1000 in place of a zero, which
    // would hide the fault in a started game.
    EXPECT_GT(sk["skeleton_hp"].get<double>(), 0);
    EXPECT_GT(sk["skeleton_damage"].get<double>(), 0);
}

TEST(GameData, ShippedItemPool) {
    // Positions in this list matter. Items 0 to 14 are three full sets of five, items 3, 17 and 26
    // to 29 are checked by index, and a level's win_item must lie between 0 and 34. Inserting or
    // moving an item can therefore fail checks that have nothing to do with its own fields.
    const json items = shipped("main_game/item_pool.json");
    ASSERT_EQ(items.size(), 35u);
    // Set groups the commander's rig has per slot (besides the three full sets).
    const std::map<std::string, std::vector<std::string>> rig = {
        {"head", {"noble_sir"}},
        {"body", {"tea_enjoyer"}},
        {"legs", {}},
        {"left_hand", {"tovask", "magicbook", "goldenglove", "lighthorn", "darkhorn"}},
        {"right_hand",
         {"glass", "eternal", "snake", "lightpaladin", "darkpaladin", "bronze", "steel", "iron", "darkmadman",
          "druid", "warlock", "volcano", "punctusdagger"}}};
    for (std::size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE("item " + std::to_string(i));
        const auto& it = items[i];
        const std::string slot = it["type"];
        // Must stop the test on an unknown slot, because rig.at(slot) further down would throw for
        // it.
        ASSERT_TRUE(rig.count(slot));
        // parse_item_pool drops a param name it does not know, as the luck case in
        // UnitAndItemFieldsAreMended shows, so a misspelt name would cost the item its bonus.
        for (const auto& [k, v] : it["params"].items()) {
            EXPECT_TRUE(k == "health" || k == "damage" || k == "magical_damage" || k == "magical_support")
                << k;
            EXPECT_TRUE(v.is_number());
        }
        EXPECT_GE(it["rare_lvl"].get<int>(), 0);
        EXPECT_LE(it["rare_lvl"].get<int>(), 3);
        EXPECT_GT(it["price"].get<double>(), 0);
        EXPECT_TRUE(it["currency"] == "money" || it["currency"] == "crystals");
        // The skill is optional, but one that is present must be 0, 1 or 2; the parser turns a 7
        // into -1.
        if (it.contains("skill")) {
            EXPECT_GE(it["skill"].get<int>(), 0);
            EXPECT_LE(it["skill"].get<int>(), 2);
        }
        const std::string set = it["set"];
        // Integer division picks the set name: items 0 to 4 give ent, 5 to 9 imp, 10 to 14 spires.
        // Item 7 gives 7 / 5 = 1, so imp.
        if (i < 15) {
            EXPECT_EQ(set, (std::vector<std::string>{"ent", "imp", "spires"}[i / 5]));
        } else {
            const auto& groups = rig.at(slot);
            EXPECT_NE(std::find(groups.begin(), groups.end(), set), groups.end()) << set;
        }
    }
    // Five insertions leaving five distinct types mean no slot repeats. As the loop above has
    // limited the types to the rig's five slots, each full set fills every slot once. For s = 2
    // the items are 10 to 14.
    for (int s = 0; s < 3; ++s) {
        std::set<std::string> slots;
        for (int i = 5 * s; i < 5 * s + 5; ++i) slots.insert(items[i]["type"].get<std::string>());
        EXPECT_EQ(slots.size(), 5u) << "set " << s;
    }
    EXPECT_EQ(items[3]["type"], "right_hand");  // the mace
    // Four items share three skills, so one skill occurs twice; the set folds the repeat and must
    // still hold 0, 1 and 2.
    std::set<int> staff_spells;
    for (int i = 26; i <= 29; ++i) {
        EXPECT_EQ(items[i]["type"], "right_hand");
        ASSERT_TRUE(items[i].contains("skill"));
        staff_spells.insert(items[i]["skill"].get<int>());
    }
    EXPECT_EQ(staff_spells, (std::set<int>{0, 1, 2}));
    EXPECT_EQ(items[17]["set"], "tovask");
    EXPECT_EQ(items[17]["skill"], 2);
}

// The battle centres the first strip at x 512 and lays the rest edge to edge. The strips must reach
// half the widest view (19.5:9) past the farthest placement, or the boss pan and the boss's flight
// cross the void.
TEST(GameData, ShippedLevelsStripsReachPastTheFarthestPlacement) {
    const json levels = shipped("main_game/level_settings.json");
    const json manifest = shipped("art/manifest.json");
    // Widths come from the art manifest, so no image has to be opened. Assets whose path matches
    // no known background are passed over.
    std::map<std::string, double> width;
    for (const auto& a : manifest["assets"]) {
        const std::string path = a["path"];
        for (const auto& b : framework::background_names())
            if (path == "main_game/backgrounds/spr_bg_" + b + ".png") width[b] = a["w"];
    }
    // Without this, a background that has no asset would read as width 0 through operator[] below
    // and shorten the row without saying why.
    ASSERT_EQ(width.size(), framework::background_names().size());
    // 575 * 19.5 / 9 is about 1245.8, so half the view is about 622.9.
    const double half_view = 575.0 * 19.5 / 9 / 2;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const auto& strips = levels[i]["backgrounds"];
        // The first strip adds only half its width because its centre sits at 512; later strips
        // add all of theirs. Two strips 1000 wide end at 512 + 500 + 1000 = 2012, which covers
        // placements up to about 1389.
        double end = 512;
        for (std::size_t k = 0; k < strips.size(); ++k) {
            const double w = width[strips[k].get<std::string>()];
            end += k == 0 ? w / 2 : w;
        }
        double farthest = 0;
        for (const auto& e : levels[i]["units"]) {
            farthest = std::max(farthest, e["xx"].get<double>());
            // A unit without childs yields an empty array. An empty tower slot is the number -4
            // rather than an object, so it has no xx to read.
            for (const auto& c : e.value("childs", json::array()))
                if (c.is_object()) farthest = std::max(farthest, c["xx"].get<double>());
        }
        EXPECT_GE(end, farthest + half_view) << "level " << i + 1 << ": " << strips.size() << " strips";
    }
}

TEST(GameData, ShippedLevelList) {
    const json levels = shipped("main_game/level_settings.json");
    const json enemy = shipped("main_game/enemy_unit_parameters.json");
    ASSERT_EQ(levels.size(), 50u);
    // Enemy hit points per level, summed over units, walls, towers and the units on towers. The
    // boss is left out of the sum.
    std::vector<double> hp_of(levels.size(), 0);
    const auto& known = framework::enemy_unit_types();
    // Adds the unit's health to the level's total through the reference. A failed ASSERT leaves
    // only this lambda: the unit goes uncounted and the level's loop carries on, so one unknown
    // type may also upset the difficulty comparison at the end.
    auto check_unit = [&](const json& e, double& hp) {
        ASSERT_NE(std::find(known.begin(), known.end(), e["type"].get<std::string>()), known.end())
            << e.dump();
        const auto& p = e["params"];
        EXPECT_GT(p["health_point"].get<double>(), 0);
        EXPECT_GT(p["attack_cd"].get<double>(), 0);
        EXPECT_TRUE(whole_frames(p["attack_cd"].get<double>()));
        EXPECT_GE(p["damage"].get<double>(), 0);
        // The lvl must index a row of the unit's own type. A negative one becomes a huge unsigned
        // number and fails here as well.
        EXPECT_LT(e["lvl"].get<std::size_t>(), enemy[e["type"].get<std::string>()]["parameters"].size());
        EXPECT_GE(e["yy"].get<double>(), 0);
        hp += p["health_point"].get<double>();
    };
    for (std::size_t i = 0; i < levels.size(); ++i) {
        // This trace counts levels from 0, while the messages of the strip test and of the
        // difficulty check count from 1.
        SCOPED_TRACE("level " + std::to_string(i));
        const auto& r = levels[i];
        // These stop the test rather than note a failure, because reading an absent key of a const
        // json is undefined.
        for (const char* k : {"units", "time", "rewards", "backgrounds"}) ASSERT_TRUE(r.contains(k)) << k;
        for (const char* k : {"win_gold", "win_crystals", "lose_gold", "win_item"})
            ASSERT_TRUE(r["rewards"].contains(k)) << k;
        // -1 is the one value allowed outside the pool; any other must index one of its 35 items.
        const int item = r["rewards"]["win_item"];
        EXPECT_TRUE(item == -1 || (item >= 0 && item < 35));
        EXPECT_GT(r["time"].get<double>(), 0);
        ASSERT_FALSE(r["backgrounds"].empty());
        for (const auto& b : r["backgrounds"]) {
            const auto& names = framework::background_names();
            EXPECT_NE(std::find(names.begin(), names.end(), b.get<std::string>()), names.end());
        }
        int bosses = 0;
        // Bosses are only counted, walls and towers have checks of their own, and the rest must be
        // a known enemy type.
        for (const auto& e : r["units"]) {
            const std::string type = e["type"];
            if (type == "boss") {
                ++bosses;
            } else if (type == "wall") {
                EXPECT_LT(e["lvl"].get<std::size_t>(), enemy["wall"]["parameters"].size());
                hp_of[i] += e["params"]["health_point"].get<double>();
            } else if (type == "tower") {
                const auto lvl = e["lvl"].get<std::size_t>();
                ASSERT_LT(lvl, enemy["tower"]["parameters"].size());
                // childs runs parallel to slots, entry by entry, so its length must agree both
                // with the slots written in the level and with those of the tower's row in the
                // enemy table. At lvl 1 that is three entries, empty ones included.
                EXPECT_EQ(e["childs"].size(), e["params"]["slots"].size());
                EXPECT_EQ(e["childs"].size(), enemy["tower"]["parameters"][lvl]["slots"].size());
                hp_of[i] += e["params"]["health_point"].get<double>();
                // Only the number -4 marks an empty slot. Any other number goes on to check_unit,
                // where looking up a key in it throws and fails the test. is_number() comes first
                // because get<int>() would throw on an object.
                for (const auto& c : e["childs"])
                    if (!(c.is_number() && c.get<int>() == -4)) check_unit(c, hp_of[i]);
            } else {
                check_unit(e, hp_of[i]);
            }
        }
        EXPECT_EQ(bosses, 1);
    }
    // Difficulty rises: no level has fewer enemy hit points than the one before, and the pay rises too.
    for (std::size_t i = 1; i < levels.size(); ++i) EXPECT_GE(hp_of[i], hp_of[i - 1]) << "level " << i + 1;
    // Compares the fiftieth level with the first, so a list that merely stays flat does not pass.
    EXPECT_GT(hp_of[49], 10 * hp_of[0]);
    for (std::size_t i = 1; i < levels.size(); ++i)
        EXPECT_GE(levels[i]["rewards"]["win_gold"].get<double>(),
                  levels[i - 1]["rewards"]["win_gold"].get<double>());
}

TEST(GameData, LevelFileInTheSaveAreaReplacesTheShippedOne) {
    TempDir dir;
    fs::create_directories(dir.path() / "main_game");
    auto g = make_game(dir.path());
    framework::get_setting(*g);
    ASSERT_EQ(g->fw.level_settings.size(), 50u);
    // Copies a shipped record, so the file consists of values the parser already accepts; the
    // changed time then tells this file's content from the shipped one.
    std::vector<framework::level_record> two(2, g->fw.level_settings[0]);
    two[1].time = 77;
    ASSERT_TRUE(engine::json::write_file(dir.path() / framework::kLevelFile, framework::to_json(two)));

    // A second game on the same save folder. It must hold 2 levels, not 50: the saved file
    // replaces the shipped list and is not merged into it.
    auto next = make_game(dir.path());
    framework::get_setting(*next);
    ASSERT_EQ(next->fw.level_settings.size(), 2u);
    EXPECT_EQ(next->fw.level_settings[1].time, 77);
    EXPECT_EQ(framework::to_json(next->fw.level_settings), framework::to_json(two));

    // Read again when no copy exists at all: the levels held stay.
    TempDir empty_data;
    framework::GameOptions o;
    // Neither folder holds a level file, so the load has nothing to fall back on.
    o.paths.set_save_dir(dir.path() / "elsewhere");
    o.paths.set_data_dir(empty_data.path());
    o.device_language = "en";
    framework::Game bare(std::move(o));
    bare.fw.level_settings = two;
    LogCapture log;
    EXPECT_FALSE(framework::load_level_settings(bare));
    EXPECT_EQ(bare.fw.level_settings.size(), 2u);
    EXPECT_TRUE(log.any_contains("level_settings.json is missing"));
}

TEST(GameData, ABrokenCopyInTheSaveAreaGivesWayToTheShippedFile) {
    // Two ways to be broken: text cut off in the middle of the JSON, and sound JSON whose top is
    // an object where a list is needed. Both must lead to the 50 shipped levels.
    for (const char* text : {"[{\"units\": [", "{\"not\": \"a list\"}"}) {
        SCOPED_TRACE(text);
        TempDir dir;
        ASSERT_TRUE(engine::write_text_file(dir.path() / framework::kLevelFile, text));
        LogCapture log;
        auto g = make_game(dir.path());
        framework::get_setting(*g);
        EXPECT_EQ(g->fw.level_settings.size(), 50u);
        EXPECT_TRUE(log.any_contains("reading the shipped file"));
    }
}

TEST(GameData, MissingDataFilesDoNotStopTheStart) {
    TempDir save, data;
    framework::GameOptions o;
    o.paths.set_save_dir(save.path());
    o.paths.set_data_dir(data.path());
    o.device_language = "en";
    o.seed = 1;
    framework::Game g(std::move(o));
    framework::register_startup_scenes(g.world);
    LogCapture log;
    g.world.start("start");
    // 130 frames are a little over two seconds at 60 a second, by which time the start scene must
    // have given way to the menu.
    for (int f = 0; f < 130; ++f) g.world.run_frame();
    EXPECT_EQ(g.world.scene_name(), "menu");
    EXPECT_TRUE(log.any_contains("level_settings.json is missing"));
    EXPECT_TRUE(g.fw.level_settings.empty());
    // With no skeleton file to read, the health is the same 1000 that the parser uses to mend a
    // bad one.
    EXPECT_EQ(g.fw.user_params.number("skeleton_hp", 0), 1000);
}

// Faults in the files are refused where they are read, so the battle never divides by zero or
// builds a path from an unknown name.
TEST(GameData, LevelEntriesTheGameCannotBuildAreRefused) {
    TempDir dir;
    auto g = make_game(dir.path());
    // Loads the enemy table, which parse_level_settings takes as an argument.
    framework::get_setting(*g);
    const auto& enemy = g->fw.enemy_unit_config;
    // The one entry that must be accepted. variant() copies it and changes a single param, so a
    // refusal can be laid to that param.
    const json unit = {
        {"type", "swordsman"},
        {"xx", 1600},
        {"yy", 300},
        {"lvl", 0},
        {"params", {{"health_point", 100}, {"move_speed", 3}, {"attack_cd", 1.2}, {"damage", 10}}}};
    auto variant = [&](const char* key, json value) {
        json e = unit;
        e["params"][key] = value;
        return e;
    };
    struct Case {
        const char* name;
        json entry;
        bool kept;
    };
    const Case cases[] = {
        {"a sound unit", unit, true},
        {"attack_cd 0", variant("attack_cd", 0), false},
        {"negative health", variant("health_point", -5), false},
        {"negative damage", variant("damage", -1), false},
        {"damage as text", variant("damage", "ten"), false},
        {"unknown type", json{{"type", "dragon"}, {"xx", 1}, {"yy", 1}}, false},
        {"a type that is a path", json{{"type", "../../x"}, {"xx", 1}, {"yy", 1}}, false},
        {"no position", json{{"type", "boss"}}, false},
        {"no params", json{{"type", "wall"}, {"xx", 1}, {"yy", 310}, {"lvl", 0}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        // One level that is complete apart from the entry under test. json::array keeps the
        // one-element lists as lists, where plain braces are open to another reading.
        const json doc = json::array(
            {{{"units", json::array({c.entry})},
              {"time", 100},
              {"rewards", {{"win_gold", 1}, {"win_crystals", 1}, {"lose_gold", 1}, {"win_item", -1}}},
              {"backgrounds", {"forest"}}}});
        auto levels = framework::parse_level_settings(doc, enemy, "test");
        ASSERT_TRUE(levels.has_value());
        ASSERT_EQ(levels->size(), 1u);
        // A refused entry leaves its level in place: units is empty and dropped counts 1.
        EXPECT_EQ((*levels)[0].units.size(), c.kept ? 1u : 0u);
        EXPECT_EQ((*levels)[0].dropped, c.kept ? 0 : 1);
        if (!c.kept) {
            EXPECT_FALSE(log.errors.empty());
        }
    }
}

TEST(GameData, LevelFieldsAreMendedWithALoggedReason) {
    TempDir dir;
    auto g = make_game(dir.path());
    framework::get_setting(*g);
    // Bad only in its attack_cd of 0. On a tower this must empty the slot, not remove it, so that
    // later childs stay beside their own slots.
    const json child_bad = {{"type", "archer"},
                            {"xx", 0},
                            {"yy", 0},
                            {"lvl", 0},
                            {"params", {{"health_point", 10}, {"attack_cd", 0}, {"damage", 1}}}};
    const json doc = json::array({
        {{"units",
          {{{"type", "wall"}, {"xx", 10}, {"yy", 310}, {"lvl", 7}, {"params", {{"health_point", 500}}}},
           {{"type", "tower"},
            {"xx", 20},
            {"yy", 310},
            {"lvl", "../x"},
            {"childs", {-4, child_bad}},
            {"params",
             {{"health_point", 300}, {"vision_add", 1}, {"slots", {{0, -150}, {1, 2}}}, {"is_solid", 0}}}},
           {{"type", "boss"}, {"xx", 900}, {"yy", 340}}}},
         {"rewards", {{"win_gold", -10}, {"win_crystals", 1e300}, {"win_item", -4}}},
         {"backgrounds", {"../../secret", "forest"}}},
        "not a level",
    });
    LogCapture log;
    auto levels = framework::parse_level_settings(doc, g->fw.enemy_unit_config, "test");
    ASSERT_TRUE(levels.has_value());
    ASSERT_EQ(levels->size(), 2u);  // a level is never dropped: its index is its number
    const auto& r = (*levels)[0];
    ASSERT_EQ(r.units.size(), 3u);
    // Both faults end at 0: a 7 that the wall's rows do not reach and a text in place of a number.
    EXPECT_EQ(r.units[0].lvl, 0);
    EXPECT_EQ(r.units[1].lvl, 0);
    ASSERT_EQ(r.units[1].childs.size(), 2u);
    EXPECT_FALSE(r.units[1].childs[0].has_value());
    EXPECT_FALSE(r.units[1].childs[1].has_value());
    // The level has no time at all, and 240 is the value that stands in.
    EXPECT_EQ(r.time, 240);
    EXPECT_EQ(r.rewards.win_gold, 0);
    EXPECT_EQ(r.rewards.win_crystals, framework::kMaxAmount);  // what a purse holds
    EXPECT_EQ(r.rewards.win_item, -1);
    EXPECT_EQ(r.backgrounds, std::vector<std::string>{"forest"});
    // A level left without a usable background takes the cemetery, so its list is not empty. Here
    // the whole level was a text.
    EXPECT_EQ((*levels)[1].backgrounds, std::vector<std::string>{"cemetery"});
    EXPECT_TRUE((*levels)[1].units.empty());
    for (const char* needle : {"lvl 7", "attack_cd", "win_gold", "win_crystals = 1e+300", "time is missing",
                               "secret", "not an object"})
        EXPECT_TRUE(log.any_contains(needle)) << needle;
    // A top that is not a list gives no result at all, unlike a bad element inside one, which
    // still yields a level.
    EXPECT_FALSE(
        framework::parse_level_settings(json::object(), g->fw.enemy_unit_config, "test").has_value());
}

TEST(GameData, UnitAndItemFieldsAreMended) {
    LogCapture log;
    const json ally = {
        {"swordsman",
         {{"parameters",
           {{{"health_point", 100}, {"attack_cd", 0}, {"damage", 5}, {"spawn_cd", 6}, {"start_cd", 1}}}},
          {"damage_ratio", {{"swordsman", 1}}},
          {"attack_dist", 90},
          {"move_speed", 4}}}};
    auto a = framework::parse_ally_unit_config(ally, "ally");
    ASSERT_TRUE(a.has_value());
    const auto& sw = a->at("swordsman");
    // One row was given and eleven come back; the last has the health of the one given, so the
    // table is filled up from it.
    ASSERT_EQ(sw.parameters.size(), 11u);
    // An attack_cd of 0 becomes 1, and a missing damage factor becomes 1 as well.
    EXPECT_EQ(sw.parameters[0].attack_cd, 1);
    EXPECT_EQ(sw.parameters[10].health_point, 100);
    EXPECT_EQ(sw.damage_ratio.at("tower"), 1);
    EXPECT_TRUE(log.any_contains("has no archer"));
    EXPECT_TRUE(log.any_contains("damage_ratio has no factor for wall"));

    const json items = json::array({{{"type", "hat"},
                                     {"params", {{"health", 5}, {"luck", 9}}},
                                     {"rare_lvl", 9},
                                     {"set", "x"},
                                     {"price", -100},
                                     {"currency", "gems"},
                                     {"skill", 7}}});
    auto it = framework::parse_item_pool(items, "items");
    ASSERT_TRUE(it.has_value());
    // The item stays in the pool with each bad field replaced, so the items after it would keep
    // their index. Out-of-range values are not held to the nearest bound here: rare_lvl 9 becomes
    // 0, not 3, and skill 7 becomes -1.
    const auto& i0 = (*it)[0];
    EXPECT_EQ(i0.type, "");
    EXPECT_EQ(i0.params.size(), 1u);
    EXPECT_EQ(i0.rare_lvl, 0);
    EXPECT_EQ(i0.price, 0);
    EXPECT_EQ(i0.currency, "money");
    EXPECT_EQ(i0.skill, -1);
    EXPECT_TRUE(log.any_contains("luck"));
    // A pool of the wrong length is reported but still accepted.
    EXPECT_TRUE(log.any_contains("holds 1 items"));

    auto sk = framework::parse_skeleton_config(json{{"skeleton_hp", 0}}, "sk");
    // A zero health and an absent damage are mended alike, each to its own default.
    ASSERT_TRUE(sk.has_value());
    EXPECT_EQ(sk->skeleton_hp, 1000);
    EXPECT_EQ(sk->skeleton_damage, 40);
}

}  // namespace
