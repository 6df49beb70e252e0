/*
 * Drives the level editor scene with simulated pointer, wheel and key input, then checks the
 * objects, the selection, the view and the level file. The tests build their own Editor fixture,
 * so nothing carries over between them. Input is queued with next and takes effect in the frames
 * run after it, so state is read only after those frames. Some tests change objects or call the
 * controller directly to isolate saving or view arithmetic from input handling.
 */
#include <SDL.h>

#include "devtools/editor/editor_palette.h"
#include "devtools/editor/editor_windows.h"
#include "devtools/editor/level_entries.h"
#include "editor_fixture.h"
#include "engine/core/time.h"

namespace {

using namespace devtools;
using edtest::centre_of;
using edtest::Editor;
using edtest::json;

// A level with one free unit and one tower in view, so presses can reach them.
json view_levels() {
    auto levels = edtest::fixture_levels();
    auto& units = levels[0]["units"];
    units[0]["xx"] = 200;
    units[0]["yy"] = 400;
    units[3]["xx"] = 600;
    units[3]["yy"] = 400;
    // The garrison entries agree with the slots of a tower at (600, 400): 600 - 45 = 555 and 600 +
    // 45 = 645, both at 400 - 175 = 225. childs[1] is the empty slot and has no position to set.
    units[3]["childs"][0]["xx"] = 555;
    units[3]["childs"][0]["yy"] = 225;
    units[3]["childs"][2]["xx"] = 645;
    units[3]["childs"][2]["yy"] = 225;
    return levels;
}

// Relies on the fixture listing the swordsman before the other units, since all returns it at
// index 0.
ed_unit& swordsman(Editor& ed) {
    return *ed.all<ed_unit>()[0];
}
ed_tower& tower(Editor& ed) {
    return *ed.all<ed_tower>()[0];
}

TEST(EditorScene, PressSelectsAndDragsTheSelectionWithinTheGround) {
    Editor ed(view_levels());
    ed.frames();
    ed_unit& sw = swordsman(ed);
    const auto p = centre_of(sw);
    // The drag asks for y = 400 + 200 = 600, which is past the ground band, while x moves freely
    // from 200 to 250.
    ed.drag(p.x, p.y, p.x + 50, p.y + 200);
    EXPECT_EQ(ed.ctrl().selected_objs, std::vector<engine::InstanceId>{sw.id()});
    EXPECT_DOUBLE_EQ(sw.x, 250);
    EXPECT_DOUBLE_EQ(sw.y, kGroundBottom);  // held at the bottom of the ground band
    EXPECT_FALSE(sw.pressed);

    // With Ctrl the tower joins; a drag of it moves both, each keeping its offset.
    ed_tower& t = tower(ed);
    const auto tp = centre_of(t);
    // Ctrl goes down and is processed before the drag begins, so the press already finds it held.
    ed.next([](engine::Input& in) { in.key_down(SDLK_LCTRL); });
    ed.frames();
    ed.drag(tp.x, tp.y + 60, tp.x - 20, tp.y + 60, true);
    EXPECT_EQ(ed.ctrl().selected_objs.size(), 2u);
    // Both objects take the same -20 step: the tower goes from 600 to 580, the swordsman from 250
    // to 230, and the archer from 555 to 535.
    EXPECT_DOUBLE_EQ(t.x, 580);
    EXPECT_DOUBLE_EQ(sw.x, 230);
    const auto* archer = ed.world().get<ed_unit>(t.childs[0]);
    EXPECT_DOUBLE_EQ(archer->x, 535);  // the garrison follows slot by slot
    EXPECT_DOUBLE_EQ(archer->y, 225);  // above the ground band, where its slot is

    // X off: the drag moves only vertically.
    ed.next([](engine::Input& in) { in.key_down(SDLK_x); });
    ed.frames();
    ed.next([](engine::Input& in) { in.key_up(SDLK_x); });
    EXPECT_EQ(ed.ctrl().x_axis, 0);
    const auto sp = centre_of(sw);
    ed.drag(sp.x, sp.y, sp.x + 100, sp.y - 40);
    // The 100 px sideways part is dropped. The 40 px up count from the clamped position, so the
    // earlier overshoot to 600 was not remembered.
    EXPECT_DOUBLE_EQ(sw.x, 230);
    EXPECT_DOUBLE_EQ(sw.y, kGroundBottom - 40);
}

TEST(EditorScene, GarrisonPressSelectsItAloneAndMovesNothing) {
    Editor ed(view_levels());
    ed.frames();
    ed_tower& t = tower(ed);
    // With the tower selected beforehand, the press on its archer has to replace the selection
    // rather than add to it.
    ed.ctrl().select(t.id());
    auto* archer = ed.world().get<ed_unit>(t.childs[0]);
    const auto p = centre_of(*archer);
    ed.drag(p.x, p.y, p.x + 80, p.y + 40);
    EXPECT_EQ(ed.ctrl().selected_objs, std::vector<engine::InstanceId>{archer->id()});
    EXPECT_DOUBLE_EQ(t.x, 600);
    EXPECT_DOUBLE_EQ(archer->x, 555);
}

TEST(EditorScene, RubberBandSelectsTowersWithoutTheirGarrisonInEitherDirection) {
    for (bool reversed : {false, true}) {
        Editor ed(view_levels());
        ed.frames();
        // The band encloses the swordsman at (200, 400), the tower at (600, 400) and both garrison
        // units at y 225, so the garrison is missing from the result by rule and not by position.
        // The boss marker at x 2600 lies outside.
        const double x1 = 120, y1 = 150, x2 = 700, y2 = 450;
        if (reversed)
            ed.drag(x2, y2, x1, y1);
        else
            ed.drag(x1, y1, x2, y2);
        // Sorted copies are compared because the order of a band selection is not part of what is
        // checked.
        auto sel = ed.ctrl().selected_objs;
        std::sort(sel.begin(), sel.end());
        std::vector<engine::InstanceId> want{swordsman(ed).id(), tower(ed).id()};
        std::sort(want.begin(), want.end());
        EXPECT_EQ(sel, want) << "reversed " << reversed;
    }
}

TEST(EditorScene, KeysDeleteCopyAndToggle) {
    Editor ed(view_levels());
    ed.frames();
    const std::size_t units = ed.all<ed_unit>().size();
    // Presses the keys together and then releases them, so no key stays held for the next call.
    // The callbacks copy the initializer_list but not its elements, which live only until this
    // call ends; the frames must therefore run inside the helper.
    auto key = [&](std::initializer_list<SDL_Keycode> keys) {
        ed.next([keys](engine::Input& in) {
            for (auto k : keys) in.key_down(k);
        });
        ed.frames();
        ed.next([keys](engine::Input& in) {
            for (auto k : keys) in.key_up(k);
        });
        ed.frames();
    };
    key({SDLK_LCTRL, SDLK_d});  // nothing selected
    key({SDLK_d});
    key({SDLK_DELETE});
    // Neither copying nor deleting without a selection changes the count, and D without Ctrl does
    // nothing either.
    EXPECT_EQ(ed.all<ed_unit>().size(), units);

    ed_unit* boss = nullptr;
    for (ed_unit* u : ed.all<ed_unit>())
        if (u->is_boss()) boss = u;
    ed.ctrl().select(swordsman(ed).id());
    ed.ctrl().select(boss->id());
    key({SDLK_LCTRL, SDLK_d});
    ASSERT_EQ(ed.ctrl().selected_objs.size(), 1u);  // the boss marker is not copied
    const auto* copy = ed.world().get<ed_unit>(ed.ctrl().selected_objs[0]);
    // The copy stands 30 px to the right of the original: 200 + 30 = 230.
    EXPECT_DOUBLE_EQ(copy->x, 230);
    EXPECT_EQ(ed.all<ed_unit>().size(), units + 1);

    // After copying, the selection holds the copy instead of the original, so Delete removes the
    // copy and the count returns to its starting value.
    key({SDLK_DELETE});
    EXPECT_EQ(ed.all<ed_unit>().size(), units);
    EXPECT_TRUE(ed.ctrl().selected_objs.empty());

    key({SDLK_y});
    EXPECT_EQ(ed.ctrl().y_axis, 0);
    const auto before = engine::read_text_file(ed.level_file());
    key({SDLK_s});  // S alone does not save
    EXPECT_EQ(engine::read_text_file(ed.level_file()), before);
}

TEST(EditorScene, WheelPansAndZoomsWithoutLimits) {
    Editor ed;
    ed.frames();
    editor_ctrl& c = ed.ctrl();
    const engine::RectD v0 = c.view;
    // The second argument asks for zoom and the third for sideways movement; with neither, the
    // wheel moves the view vertically.
    c.wheel(1, true, false);
    EXPECT_NEAR(c.view.w, v0.w / 1.1, 1e-9);
    EXPECT_NEAR(c.view.h, v0.h / 1.1, 1e-9);
    EXPECT_DOUBLE_EQ(c.view.x, v0.x);
    c.wheel(-1, false, true);
    EXPECT_DOUBLE_EQ(c.view.x, v0.x + 20);
    c.wheel(1, false, false);
    EXPECT_DOUBLE_EQ(c.view.y, v0.y - 20);
    // The width is v0.w / 1.1 by now, so two notches outwards give v0.w / 1.1 * 1.1 * 1.1 = v0.w *
    // 1.1, wider than at the start.
    ed.next([](engine::Input& in) {
        in.key_down(SDLK_LCTRL);
        in.wheel_by(-2);
    });
    ed.frames();
    EXPECT_NEAR(c.view.w, v0.w * 1.1, 1e-9);
    EXPECT_NEAR(ed.runtime->gfx().view().camera.w, v0.w * 1.1, 1e-9);
}

TEST(EditorScene, MiddleDragPansTheViewWithThePointer) {
    Editor ed;
    ed.frames();
    const double x0 = ed.ctrl().view.x;
    ed.next([](engine::Input& in) {
        in.touch_move(0, 500, 300);
        in.middle_button(true);
    });
    ed.frames();
    // The pointer goes left by 10 px three times with the button held, and the view moves right by
    // the same 30 px in total, so the scene appears to follow the pointer.
    for (int i = 1; i <= 3; ++i) {
        ed.next([i](engine::Input& in) { in.touch_move(0, 500 - 10 * i, 300); });
        ed.frames();
    }
    EXPECT_DOUBLE_EQ(ed.ctrl().view.x, x0 + 30);
}

TEST(EditorScene, PaletteMakesObjectsInTheMiddleOfTheView) {
    Editor ed;
    ed.frames();
    const std::size_t walls = ed.all<ed_wall>().size();
    ed_wall_img* item = ed.world().first<ed_wall_img>();
    auto b = item->overlay_box();
    ASSERT_TRUE(b);
    ed.tap((b->left + b->right) / 2, (b->top + b->bottom) / 2);
    ASSERT_EQ(ed.all<ed_wall>().size(), walls + 1);
    // New objects come last in all, so back is the wall just made.
    const ed_wall* w = ed.all<ed_wall>().back();
    EXPECT_DOUBLE_EQ(w->x, 512);
    EXPECT_DOUBLE_EQ(w->y, kWallY);
    // The stats are the configured level 0 values times the square root of the difficulty, which
    // is 2 for the first level.
    EXPECT_DOUBLE_EQ(w->saved_params->health_point,
                     ed.game->fw.enemy_unit_config.at("wall").parameters[0].health_point * std::sqrt(2.0));

    ed_unit_img* first = ed.world().first<ed_unit_img>();
    EXPECT_EQ(first->type, "swordsman");
    const auto fb = first->overlay_box();
    EXPECT_DOUBLE_EQ(fb->left, 50);
    EXPECT_DOUBLE_EQ(fb->bottom, 575 - 20);
}

// Ctrl+S stores the scene into the level it opened with, even after another level was chosen,
// and keeps the record's other settings.
TEST(EditorScene, SaveWritesTheLevelTheEditorOpened) {
    Editor ed;
    ed.frames();
    ed.all<ed_unit>()[0]->x = 700;
    ed.world().first<ed_timer_btn>()->time = 120;
    ed.game->fw.user_params.set("cur_lvl", 1);
    ed.next([](engine::Input& in) {
        in.key_down(SDLK_LCTRL);
        in.key_down(SDLK_s);
    });
    ed.frames();
    const json file = ed.saved();
    EXPECT_EQ(file[0]["units"][0]["xx"], 700);
    EXPECT_EQ(file[0]["time"], 120);
    EXPECT_EQ(file[0]["backgrounds"], json({"forest", "cemetery"}));
    EXPECT_EQ(file[1], edtest::fixture_levels()[1]);
}

TEST(EditorScene, FailedSaveKeepsTheOldFile) {
    Editor ed;
    ed.frames();
    const std::string before = engine::read_text_file(ed.level_file()).value();
    // Where the new file would be written first: a folder stands there, so the write fails.
    auto tmp = ed.level_file();
    // The process id is part of the name, so this has to match the temporary name that save
    // builds.
    tmp += ".tmp-" + std::to_string(::getpid());
    // The inner folder keeps the obstacle non-empty, so a plain remove cannot clear it.
    edtest::fs::create_directories(tmp / "x");
    ed.all<ed_unit>()[0]->x = 900;
    EXPECT_FALSE(ed.ctrl().save());
    EXPECT_EQ(engine::read_text_file(ed.level_file()).value(), before);
    edtest::fs::remove_all(tmp);
    // The failed save left the scene's edit in place, so saving again writes it once the folder is
    // gone.
    EXPECT_TRUE(ed.ctrl().save());
    EXPECT_EQ(ed.saved()[0]["units"][0]["xx"], 900);
}

TEST(EditorScene, AutosaveAfterAMinuteWritesUnitsAndRewardsButNotTime) {
    Editor ed;
    ed.frames();
    ed.all<ed_unit>()[0]->x = 777;
    ed.world().first<ed_timer_btn>()->time = 500;
    ed.world().first<ed_reward_btn>()->saved_params->win_gold = 66;
    ed_save_btn& btn = *ed.world().first<ed_save_btn>();
    EXPECT_EQ(btn.alarm[0], engine::frames(kAutosaveSeconds) - 1);  // armed for a minute at the start
    btn.alarm[0] = 2;  // the rest of the minute, without drawing 3600 frames
    // The alarm goes from 2 to 1, so the file still has the fixture's x of 600. The next frame
    // brings it to 0, which saves and arms the full minute again.
    ed.frames(1);
    EXPECT_EQ(ed.saved()[0]["units"][0]["xx"], 600);
    ed.frames(1);
    EXPECT_EQ(btn.alarm[0], engine::frames(kAutosaveSeconds));
    const json file = ed.saved();
    EXPECT_EQ(file[0]["units"][0]["xx"], 777);
    EXPECT_EQ(file[0]["rewards"]["win_gold"], 66);
    EXPECT_EQ(file[0]["time"], 75);
}

// Part images of walls and towers come from the data folder, not from wherever the game was started.
TEST(EditorScene, ConstructionArtLoadsFromTheDataFolder) {
    Editor ed(0);
    ed.frames();
    EXPECT_NE(ed.ctrl().skeleton_texture("main_game/constructions/walls/wall_1/flag.png"), engine::kNoImage);
    // A missing image gives kNoImage instead of an error.
    EXPECT_EQ(ed.ctrl().skeleton_texture("main_game/constructions/walls/wall_1/none.png"), engine::kNoImage);
}

}  // namespace
