#include <SDL.h>

#include <cmath>

#include "devtools/editor/generator_ctrl.h"
#include "devtools/editor/level_entries.h"
#include "editor_fixture.h"

namespace {

using namespace devtools;
using edtest::Editor;
using edtest::json;

void press(Editor& ed, engine::KeyCode key) {
    ed.next([key](engine::Input& in) { in.key_down(key); });
    ed.frames();
    ed.next([key](engine::Input& in) { in.key_up(key); });
    ed.frames();
}

json entries_json(Editor& ed) {
    json out = json::array();
    for (const auto& e : scene_entries(ed.world())) out.push_back(framework::to_json(e));
    return out;
}

generator_ctrl& gen(Editor& ed) {
    return *ed.world().first<generator_ctrl>();
}

TEST(Generator, KeysChangeSeedAndLevel) {
    Editor ed(edtest::fixture_levels(), 0);
    generator_ctrl& g = gen(ed);
    EXPECT_EQ(g.lvl_num, 1);
    EXPECT_EQ(g.spawn_point_cnt, 10);  // until G, Up or Down recomputes it
    press(ed, SDLK_LEFT);
    EXPECT_EQ(g.seed, 99);
    press(ed, SDLK_RIGHT);
    press(ed, SDLK_RIGHT);
    EXPECT_EQ(g.seed, 1);
    for (int i = 0; i < 5; ++i) press(ed, SDLK_UP);
    EXPECT_EQ(g.lvl_num, 6);
    EXPECT_EQ(g.seed, 0);
    EXPECT_EQ(g.difficulty, 7);
    EXPECT_EQ(g.spawn_point_cnt, 5);
    EXPECT_EQ(g.arr_units.size(), 2u);  // the types follow only with G
    EXPECT_EQ(current(ed), 0);
    for (int i = 0; i < 7; ++i) press(ed, SDLK_DOWN);
    EXPECT_EQ(g.lvl_num, -1);
    EXPECT_EQ(g.difficulty, 3);
}

// G empties the level, boss marker included, and lays out the planned presets as editor objects.
TEST(Generator, GenerateReplacesTheLevelWithThePlan) {
    Editor ed(edtest::fixture_levels(), 0);
    generator_ctrl& g = gen(ed);
    for (int i = 0; i < 14; ++i) press(ed, SDLK_UP);  // n 15: level-1 towers with three slots
    press(ed, SDLK_RIGHT);
    press(ed, SDLK_g);
    EXPECT_EQ(g.arr_units.size(), 4u);

    const auto plan = plan_level(settings_for(15), spawn_point_count(15), 1);
    struct Spot {
        std::string type;
        double x, y;
    };
    std::vector<Spot> expected;
    std::size_t garrisons = 0;
    for (const SpawnPoint& p : plan) {
        const PresetLayout l = layout_preset(p.preset, p.x);
        for (const auto* group : {&l.melee, &l.walls, &l.ranged, &l.towers})
            for (const PlacedPick& q : *group) {
                expected.push_back({p.preset[q.pick].type, q.x, q.y});
                for (const auto& s : p.preset[q.pick].garrison) garrisons += s.has_value();
            }
    }
    std::vector<Spot> placed;
    std::size_t in_garrison = 0;
    int bosses = 0;
    for (const ed_object* o : ed.all<ed_object>()) {
        const auto* u = dynamic_cast<const ed_unit*>(o);
        if (u && u->is_boss()) {
            ++bosses;
            EXPECT_DOUBLE_EQ(u->x, 2600) << "the boss marker stays where it stood";
            continue;
        }
        if (u && u->in_garrison()) {
            ++in_garrison;
            continue;
        }
        placed.push_back({o->type, o->x, o->y});
    }
    EXPECT_EQ(bosses, 1);
    ASSERT_EQ(placed.size(), expected.size());
    for (std::size_t i = 0; i < placed.size(); ++i) {
        EXPECT_EQ(placed[i].type, expected[i].type) << i;
        EXPECT_DOUBLE_EQ(placed[i].x, expected[i].x) << i;
        EXPECT_DOUBLE_EQ(placed[i].y, expected[i].y) << i;
    }
    EXPECT_EQ(in_garrison, garrisons);
    EXPECT_GE(placed.front().x, 1600);

    // Stats: units at level 0 with the root of the picked level in them; constructions by √d.
    const auto& cfg = ed.game->fw.enemy_unit_config;
    for (const ed_unit* u : ed.all<ed_unit>()) {
        if (u->is_boss()) continue;
        EXPECT_EQ(u->lvl, 0);
        const double root = u->saved_params->health_point / cfg.at(u->type).parameters[0].health_point;
        EXPECT_NEAR(root * root, std::round(root * root), 1e-9) << u->type;
        EXPECT_NEAR(u->saved_params->damage, cfg.at(u->type).parameters[0].damage * root, 1e-9);
    }
    ASSERT_FALSE(ed.all<ed_tower>().empty());
    for (const ed_tower* t : ed.all<ed_tower>()) {
        EXPECT_EQ(t->lvl, 1);
        EXPECT_DOUBLE_EQ(t->saved_params->health_point,
                         cfg.at("tower").parameters[1].health_point * std::sqrt(20.0));
        ASSERT_EQ(t->childs.size(), 3u);
        ASSERT_TRUE(ed.world().exists(t->childs[0]));
        const auto* guard = ed.world().get<ed_unit>(t->childs[0]);
        EXPECT_EQ(guard->parent, t->id());
        EXPECT_DOUBLE_EQ(guard->x, t->slot_point(0).x);
    }

    // The same seed and level give the same level file.
    ed.frames();
    const json before = entries_json(ed);
    press(ed, SDLK_g);
    ed.frames();
    EXPECT_EQ(entries_json(ed), before);
}

// A level saved without a boss cannot be won: the save goes ahead and says so on screen.
TEST(Generator, SavingALevelWithoutABossWarnsOnScreen) {
    Editor ed(edtest::fixture_levels(), 0);
    ed.frames();
    press(ed, SDLK_g);
    EXPECT_TRUE(ed.ctrl().save());
    EXPECT_EQ(ed.runtime->message_boxes().count(), 0u) << "G keeps the boss";
    for (ed_unit* u : ed.all<ed_unit>())
        if (u->is_boss()) ed.world().send(u->id(), kDeleteMessage);
    EXPECT_TRUE(ed.ctrl().save());
    ASSERT_EQ(ed.runtime->message_boxes().count(), 1u);
    EXPECT_NE(ed.runtime->message_boxes().front().find("no boss"), std::string::npos);
    const json file = ed.saved();
    for (const auto& e : file[0]["units"]) EXPECT_NE(e["type"], "boss");
}

// Two boss markers, or a level without backgrounds (as "+" adds one), are saved with a warning each.
TEST(Generator, SavingALevelTheGameWouldRefuseWarnsOnScreen) {
    struct Case {
        const char* name;
        void (*spoil)(Editor&);
        const char* says;
    };
    const Case cases[] = {
        {"second boss marker",
         [](Editor& ed) {
             auto* u = ed.world().create<ed_unit>(900, 300, 0);
             u->type = "boss";
         },
         "2 boss markers"},
        {"no backgrounds", [](Editor& ed) { ed.game->fw.level_settings[0].backgrounds.clear(); },
         "no backgrounds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Editor ed(edtest::fixture_levels(), 0);
        ed.frames();
        c.spoil(ed);
        EXPECT_TRUE(ed.ctrl().save());
        ASSERT_EQ(ed.runtime->message_boxes().count(), 1u);
        EXPECT_NE(ed.runtime->message_boxes().front().find(c.says), std::string::npos)
            << ed.runtime->message_boxes().front();
    }
}

// F8 reports every level, and a unit whose attack pause was typed as 0 adds no DPS, only a warning.
TEST(Generator, ReportGoesToTheLogAndTheClipboard) {
    Editor ed(edtest::fixture_levels(), 0);
    auto& levels = ed.game->fw.level_settings;
    ASSERT_EQ(levels.size(), 2u);
    levels[1].units[0].type = "swordsman";  // the boss entry, made a unit that never attacks
    levels[1].units[0].has_params = true;
    levels[1].units[0].params.attack_cd = 0;

    std::vector<std::string> lines;
    auto old = engine::set_log_sink([&](engine::LogLevel, std::string_view m) { lines.emplace_back(m); });
    press(ed, SDLK_F8);
    engine::set_log_sink(old);

    const std::string clip = ed.runtime->system().clipboard();
    const json r = json::parse(clip);
    EXPECT_EQ(r, balance_report(levels));
    EXPECT_EQ(clip.find("null"), std::string::npos);
    EXPECT_DOUBLE_EQ(r["0"]["HP"].get<double>(), 123.25 + 950 + 640 + 77 + 88);
    EXPECT_DOUBLE_EQ(r["0"]["DPS"].get<double>(), 17.5 / 1.75 + 6.0 / 2 + 6.0 / 2);
    EXPECT_DOUBLE_EQ(r["1"]["DPS"].get<double>(), 0);
    EXPECT_NE(std::find(lines.begin(), lines.end(), clip), lines.end());
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("attack_cd") != std::string::npos; }));
}

// Tower levels 0-3 of the shipped enemy data give exactly as many garrison offsets as the
// generator fills slots, so a generated tower's garrison matches the slots the editor keeps.
TEST(Generator, ShippedTowersHaveOneOffsetPerSlot) {
    Editor ed(edtest::fixture_levels(), 0);
    const auto& towers = ed.game->fw.enemy_unit_config.at("tower").parameters;
    ASSERT_GE(towers.size(), 4u);
    for (int l = 0; l < 4; ++l)
        EXPECT_EQ(towers[static_cast<std::size_t>(l)].slots.size(),
                  static_cast<std::size_t>(get_tower_slot_cnt(l)));
}

}  // namespace
