/*
 * Checks the menu's level picker and the editor's windows by tapping them at their drawn positions
 * and reading back the records they edit. Typed input comes from prompt answers, which are queued
 * before the tap or call that opens the prompt. The picker tests start the fixture without a
 * chosen level and create the menu buttons themselves, while the window tests start inside the
 * editor. An object's window is reached through the id in its param_win, and closing windows
 * destroys them, so pointers to them are not kept across a close.
 */
#include <SDL.h>

#include "devtools/editor/editor_windows.h"
#include "devtools/editor/level_entries.h"
#include "editor_fixture.h"

namespace {

using namespace devtools;
using edtest::centre_of;
using edtest::Editor;
using edtest::json;

// Level buttons are numbered from 0 like the level table, and the "+" button carries kPlusLevel.
// Returns nullptr when the picker is closed or has no such button.
lvl_btn* button_for(Editor& ed, int lvl_num) {
    for (lvl_btn* b : ed.all<lvl_btn>())
        if (b->lvl_num == lvl_num) return b;
    return nullptr;
}

TEST(LevelPicker, AddsAndChoosesLevelsAndWritesTheFileOnEveryClose) {
    Editor ed(edtest::fixture_levels(), -1);
    // This button outlives the menu it opens, so the same pointer serves for each reopening below.
    auto* sel = ed.world().create<sel_lvl_btn>(100, 100, 0);
    ed.tap(sel->x, sel->y);
    ASSERT_NE(ed.world().first<lvl_menu_frame>(), nullptr);
    ASSERT_EQ(ed.all<lvl_btn>().size(), 3u);  // two levels and "+"
    EXPECT_DOUBLE_EQ(button_for(ed, 1)->x - button_for(ed, 0)->x, 77);

    lvl_btn* plus = button_for(ed, kPlusLevel);
    ed.tap(plus->x, plus->y);
    EXPECT_EQ(ed.world().first<lvl_menu_frame>(), nullptr);
    EXPECT_TRUE(ed.all<lvl_btn>().empty());
    ASSERT_EQ(ed.game->fw.level_settings.size(), 3u);
    // The new level is appended after 0 and 1 and becomes the current one straight away.
    EXPECT_EQ(edtest::current(ed), 2);
    const json added = ed.saved()[2];
    EXPECT_EQ(
        added,
        (json{{"units", json::array()},
              {"time", 240},
              {"rewards", {{"win_gold", 50}, {"win_crystals", 20}, {"lose_gold", 20}, {"win_item", -1}}},
              {"backgrounds", json::array()}}));

    ed.tap(sel->x, sel->y);
    // Looked up again because closing the menu destroyed the buttons of the previous opening.
    lvl_btn* zero = button_for(ed, 0);
    ed.tap(zero->x, zero->y);
    EXPECT_EQ(edtest::current(ed), 0);

    // Closing with a press outside writes the file even when nothing changed.
    edtest::fs::remove(ed.level_file());
    ed.tap(sel->x, sel->y);
    ed.tap(1000, 560);
    EXPECT_EQ(ed.world().first<lvl_menu_frame>(), nullptr);
    EXPECT_EQ(ed.saved().size(), 3u);
}

TEST(LevelPicker, TheFrameIsDrawnBehindTheButtons) {
    Editor ed(edtest::fixture_levels(), -1);
    auto* sel = ed.world().create<sel_lvl_btn>(100, 100, 0);
    auto bottom_middle = [&] {
        ed.frames();
        return ed.runtime->gfx().read_window().at(512, 287 + 230);  // inside the frame, under no button
    };
    // Sampled before the menu opens, as the background colour to compare with.
    const auto without = bottom_middle();
    ed.tap(sel->x, sel->y);
    ASSERT_NE(ed.world().first<lvl_menu_frame>(), nullptr);
    EXPECT_NE(bottom_middle(), without);
}

TEST(LevelPicker, EditorButtonRefusesALevelWithoutARecord) {
    // The fixture has levels 0 and 1, so 2 is the first index past the end; the negative values
    // cover no level chosen.
    for (int lvl : {-1, 2, -2}) {
        Editor ed(edtest::fixture_levels(), lvl);
        auto* b = ed.world().create<btn_editor>(300, 300, 0);
        b->user(framework::kClickMessage);
        EXPECT_EQ(ed.runtime->message_boxes().count(), 1u) << lvl;
        EXPECT_EQ(ed.runtime->message_boxes().front(), kChooseLevelText);
        // Gives a scene change time to happen, so that still being in the menu means none was
        // requested.
        ed.frames(3);
        EXPECT_EQ(ed.world().scene_name(), "menu");
    }
    // The opposite case: with a level that has a record, the same click leaves the menu, and the
    // editor takes that level as the one to edit.
    Editor ed(edtest::fixture_levels(), -1);
    ed.game->fw.user_params.set("cur_lvl", 1);
    ed.world().create<btn_editor>(300, 300, 0)->user(framework::kClickMessage);
    ed.frames(120);
    EXPECT_EQ(ed.world().scene_name(), "generator");
    EXPECT_EQ(ed.ctrl().edit_lvl, 1);
}

// Values are stored as doubles, yet 436.0 must read as 436, and 0.1 must not show the tail of its
// binary form.
TEST(EditorWindows, RowsShowWholeValuesWithoutAFraction) {
    const struct {
        const char* field;
        double value;
        const char* text;
    } rows[] = {{"win_gold", 436, "win_gold : 436"},
                {"win_item", -1, "win_item : -1"},
                {"attack_cd", 1.5, "attack_cd : 1.5"},
                {"damage", 0.1, "damage : 0.1"}};
    for (const auto& r : rows) EXPECT_EQ(devtools::row_text(r.field, r.value), r.text);
}

// The swordsman moved to (200, 400) with its window opened by a right-click on it.
parameter_window* open_unit_window(Editor& ed, ed_unit& sw) {
    ed.frames();
    sw.x = 200;
    sw.y = 400;
    // Lets the move take effect before the click, which lands 20 px above the unit's position. The
    // result is null if no window opened, so callers check it.
    ed.frames();
    ed.right_click(200, 380);
    return ed.world().get<parameter_window>(sw.param_win);
}

TEST(EditorWindows, UnitWindowEditsTheStatsInPlace) {
    Editor ed;
    ed_unit& sw = *ed.all<ed_unit>()[0];
    auto* w = open_unit_window(ed, sw);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(ed.ctrl().selected_objs, std::vector<engine::InstanceId>{sw.id()});
    // The window opens beside the unit, 170 px to its right: 200 + 170 = 370.
    EXPECT_DOUBLE_EQ(w->x, 370);

    auto& sys = ed.runtime->system();
    sys.queue_prompt_answer(250);
    ed.tap(300, 300);  // health row
    EXPECT_DOUBLE_EQ(sw.saved_params->health_point, 250);
    sys.queue_prompt_answer(0);  // the loader would drop the unit: refused, and said on screen
    ed.tap(300, 300);
    EXPECT_DOUBLE_EQ(sw.saved_params->health_point, 250);
    ASSERT_EQ(ed.runtime->message_boxes().count(), 1u);
    EXPECT_EQ(ed.runtime->message_boxes().front(), "editor: health_point = 0 cannot be saved; it stays 250");
    sys.queue_prompt_answer(2);  // the default shown for 1.75, accepted: the value is not rounded
    ed.tap(300, 350);            // attack_cd row
    EXPECT_DOUBLE_EQ(sw.saved_params->attack_cd, 1.75);
    sys.queue_prompt_answer(std::nullopt);  // cancelled
    ed.tap(300, 400);                       // damage row
    EXPECT_DOUBLE_EQ(sw.saved_params->damage, 17.5);

    // The down arrow applies level 1: typed values give way to the level's.
    auto b = w->box();
    // The fixture stores the swordsman at level 2, so one press gives level 1. The 250 typed above
    // is replaced by the level's health times the square root of the difficulty, 2.
    ed.tap(b->right - 16, w->y + 32);
    EXPECT_EQ(sw.lvl, 1);
    EXPECT_DOUBLE_EQ(
        sw.saved_params->health_point,
        ed.game->fw.enemy_unit_config.at("swordsman").parameters[1].health_point * std::sqrt(2.0));

    // The id is taken while the window exists, because w dangles once the window is destroyed and
    // only the id can still be asked about.
    const engine::InstanceId wid = w->id();
    ed.tap(900, 100);  // outside the window and the unit
    EXPECT_FALSE(ed.world().exists(wid));
    EXPECT_EQ(sw.param_win, engine::none);
}

// The row under the pointer is shaded while the pointer only hovers, and a long value shrinks rather
// than run over the level label or the arrows.
TEST(EditorWindows, HoverShadesTheRowAndLongValuesStayClearOfTheLevelLabel) {
    Editor ed;
    ed_unit& sw = *ed.all<ed_unit>()[0];
    auto* w = open_unit_window(ed, sw);
    ASSERT_NE(w, nullptr);
    const auto b = w->box();
    ASSERT_TRUE(b);
    // Moves the pointer without pressing and reads one fixed pixel on the health row, so a
    // different colour can come only from where the pointer is.
    auto shade_at_health_row = [&](double px, double py) {
        ed.next([=](engine::Input& in) { in.touch_move(0, px, py); });
        ed.frames();
        return ed.runtime->gfx().read_window().at(static_cast<int>(b->right) - 40, 300);
    };
    const auto away = shade_at_health_row(900, 100);
    EXPECT_NE(shade_at_health_row(300, 300), away);
    EXPECT_EQ(shade_at_health_row(300, 500), away) << "below the window";
    ASSERT_TRUE(ed.world().exists(w->id())) << "hovering closes nothing";

    // This is 12 times the square root of 2, the kind of long fraction that applying a level
    // produces.
    sw.saved_params->damage = 16.97056274847714;
    ed.frames();
    const auto label = w->level_label_box();
    ASSERT_TRUE(label);
    for (const WindowRow& row : w->rows) {
        const auto t = w->row_text_box(row);
        ASSERT_TRUE(t) << row.field;
        // The arrows are pressed at 16 px from the right edge, so text has to end before the last
        // 32 px.
        EXPECT_LE(t->right, b->right - 32) << row.field;
        EXPECT_GE(t->left, b->left) << row.field;
        // Two boxes share a line when their vertical ranges overlap; only such rows need to end
        // left of the label.
        const bool same_line = t->top < label->bottom && t->bottom > label->top;
        EXPECT_TRUE(!same_line || t->right < label->left) << row.field;
    }
}

TEST(EditorWindows, TowerWindowClampsSolidityAndFillsTheGarrison) {
    Editor ed;
    ed.frames();
    ed_tower& t = *ed.all<ed_tower>()[0];
    t.x = 400;
    ed.frames();
    open_parameter_window(t);
    auto* w = ed.world().get<parameter_window_tower>(t.param_win);
    ASSERT_NE(w, nullptr);
    ed.frames();
    ed.runtime->system().queue_prompt_answer(5);
    w->edit(w->rows[2]);
    // The answer 5 is stored as 1, the upper end for this flag, instead of being refused as a
    // health of 0 is.
    EXPECT_EQ(t.saved_params->is_solid, 1);

    // Slot 1 is empty in the fixture, so this leaves two empty slots for fill.
    ed.world().send(t.childs[2], kDeleteMessage);
    ASSERT_TRUE(w->fill_shown());
    w->fill();
    const auto* first = ed.world().get<ed_unit>(t.childs[0]);
    for (std::size_t i = 1; i < 3; ++i) {
        const auto* u = ed.world().get<ed_unit>(t.childs[i]);
        ASSERT_NE(u, nullptr) << i;
        EXPECT_EQ(u->type, first->type);
        // 77 is the archer's own stored health, so fill copies the first unit's stats rather than
        // taking them from the configuration.
        EXPECT_DOUBLE_EQ(u->saved_params->health_point, 77);
        EXPECT_EQ(u->parent, t.id());
    }

    // A window whose object is gone closes by itself.
    ed.world().send(t.id(), kDeleteMessage);
    ed.frames();
    EXPECT_TRUE(ed.all<parameter_window>().empty());
}

TEST(EditorWindows, GarrisonChooserFillsTheEmptySlotPressed) {
    Editor ed;
    ed.frames();
    ed_tower& t = *ed.all<ed_tower>()[0];
    t.x = 500;
    ed.frames();
    ed.world().send(t.childs[1], kDeleteMessage);  // empty already; the mage goes too
    ed.world().send(t.childs[2], kDeleteMessage);
    ed.frames();
    const auto slot = t.slot_point(2);
    ed.tap(slot.x + 28, slot.y - 32);  // inside the slot's circle, off every unit
    auto* chooser = ed.world().first<parameter_window_tower2>();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->slot_idx, 2);
    const auto box = chooser->overlay_box();
    // Rows begin 15 px below the top and are 25 px high, so 15 + 25 + 12 falls in the middle of
    // the second row.
    ed.tap(box.left + 20, box.top + 15 + 25 + 12);  // the "mage" row
    EXPECT_EQ(ed.world().first<parameter_window_tower2>(), nullptr);
    const auto* u = ed.world().get<ed_unit>(t.childs[2]);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->type, "mage");
    // Slot 1 was empty as well, and it stays so: the choice goes only to the slot that was
    // pressed.
    EXPECT_EQ(t.childs[1], engine::none);
}

// After a save the reward record is the level's own, so later edits reach the table at once.
TEST(EditorWindows, RewardsAndTimeReachTheLevel) {
    Editor ed;
    ed.frames();
    auto* rb = ed.world().first<ed_reward_btn>();
    ASSERT_TRUE(ed.ctrl().save());
    ed.tap(rb->x, rb->y);
    auto* w = ed.world().get<parameter_window_reward>(rb->param_win);
    ASSERT_NE(w, nullptr);
    ed.runtime->system().queue_prompt_answer(321);
    ed.tap(w->x, w->y - 121 + 16);  // win_gold row
    EXPECT_DOUBLE_EQ(ed.game->fw.level_settings[0].rewards.win_gold, 321);
    ed.runtime->system().queue_prompt_answer(-1);
    ed.tap(w->x, w->y - 25 + 16);  // win_item takes -1: no item
    EXPECT_EQ(ed.game->fw.level_settings[0].rewards.win_item, -1);

    auto* tb = ed.world().first<ed_timer_btn>();
    ed.runtime->system().queue_prompt_answer(33);
    ed.tap(tb->x, tb->y);
    EXPECT_TRUE(ed.all<parameter_window_reward>().empty());  // the timer closes the windows
    EXPECT_DOUBLE_EQ(tb->time, 33);
    // Unlike the rewards, the time stays on the button until a save, so the table still holds the
    // fixture's 75.
    EXPECT_DOUBLE_EQ(ed.game->fw.level_settings[0].time, 75);  // until saved
}

TEST(EditorWindows, StripEditsTheLevelsBackgrounds) {
    Editor ed;
    ed.frames();
    auto* strip = ed.world().first<editor_bg_ctrl>();
    // A reference to the live table, so each tap on the strip shows here without a save.
    const auto& bgs = ed.game->fw.level_settings[0].backgrounds;
    auto tap_button = [&](int i) {
        const auto b = strip->button_box(i);
        ed.tap((b.left + b.right) / 2, (b.top + b.bottom) / 2);
    };
    // The strip starts with the last of the level's backgrounds, forest and cemetery, selected.
    EXPECT_EQ(strip->selected, "cemetery");
    tap_button(1);  // BG
    auto* chooser = ed.world().first<parameter_window_bg>();
    ASSERT_NE(chooser, nullptr);
    const auto box = chooser->overlay_box();
    ed.tap(box.left + 20, box.top + 15 + 50 + 12);  // "cemetery_forest"
    EXPECT_EQ(strip->selected, "cemetery_forest");
    // Choosing a background only selects it; this button appends the selection. Two taps add it
    // twice, as duplicates are allowed.
    tap_button(2);
    tap_button(2);
    EXPECT_EQ(bgs, (std::vector<std::string>{"forest", "cemetery", "cemetery_forest", "cemetery_forest"}));
    // Four entries and five taps: each of the first four removes one, and the fifth finds the list
    // empty and changes nothing.
    for (int i = 0; i < 5; ++i) tap_button(0);
    EXPECT_TRUE(bgs.empty());
}

}  // namespace
