/*
 * Runs the dialogs, the parental gate, the menu buttons and the layout tool against a real world,
 * mostly through simulated taps and keys. Opening a dialog creates a window whose parts follow a
 * frame later, so tests let frames pass before looking for them. The gate shows a sum with four
 * answers and sends the requester its message only after the right one. Later tests cover which
 * links may be opened, and dragging dialog parts with their new places written back to a copy of
 * the source table.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include <SDL_keycode.h>

#include "engine/core/log.h"
#include "engine/files/saved_map.h"
#include "engine/files/text_file.h"
#include "framework/dialogs/captcha.h"
#include "framework/dialogs/dlg.h"
#include "framework/dialogs/dlg_layout_tool.h"
#include "framework/dialogs/menu_buttons.h"
#include "framework/saved/saved_state.h"
#include "framework/scenes/bg.h"
#include "framework/settings/settings.h"
#include "framework/text/localisation.h"
#include "framework/text/text_colours.h"
#include "framework/touch/modal_backdrop.h"
#include "platform/links.h"
#include "ui_fixture.h"

namespace {

using framework::captcha;
using framework::dlg;
using framework::dlg_btn;
using framework::dlg_pic;
using framework::dlg_text;
using framework::gate_answer_button;
using framework::modal_backdrop;

class DialogTest : public uitest::UiTest {
  protected:
    // Adds up the object types a dialog is made of, so a result of 0 shows that closing left
    // nothing behind.
    int dialog_objects() {
        return world().count<dlg>() + world().count<dlg_btn>() + world().count<dlg_text>() +
               world().count<dlg_pic>() + world().count<modal_backdrop>() +
               world().count<framework::btn_close>();
    }
    // Backdrops and close buttons are shared with ordinary dialogs, so this is a count for the
    // gate only while no dialog is open.
    int gate_objects() {
        return world().count<captcha>() + world().count<gate_answer_button>() +
               world().count<modal_backdrop>() + world().count<framework::btn_close>();
    }
    // Needs an open gate, because the answer is read from it without a check. Passing true finds
    // the button with the correct sum, false the first wrong one; with no match the result is
    // null.
    gate_answer_button* answer_button(bool right) {
        const int answer = world().first<captcha>()->answer;
        for (auto* b : world().each<gate_answer_button>())
            if ((b->num == answer) == right) return b;
        return nullptr;
    }
    // Returns the whole load result instead of just the map, so a test can tell a missing file
    // from one without the key.
    engine::LoadResult saved(framework::Saved which) {
        return engine::load_saved_map(g->paths.save_path(framework::saved_file(which)));
    }
};

TEST_F(DialogTest, BackKeyOnTheWorldMapOpensTheExitDialogAndItsOkEndsTheGame) {
    world().create<framework::bg>(1, 1, 2);
    back_key(0);
    EXPECT_EQ(world().count<dlg>(), 0) << "the back key acts in the next frame's input";
    run();
    ASSERT_EQ(world().count<dlg>(), 1);
    EXPECT_EQ(world().first<dlg>()->name, "exit");
    run();
    auto* ok = world().first<dlg_btn>();
    ASSERT_NE(ok, nullptr);
    EXPECT_DOUBLE_EQ(ok->x, 509);
    EXPECT_DOUBLE_EQ(ok->y, 325.5);
    // Parts take depths just below the window's own: buttons by 1, texts by 2 and pictures by 3.
    EXPECT_EQ(ok->depth, framework::kDlgDepth - 1);
    auto* text = world().first<dlg_text>();
    ASSERT_NE(text, nullptr);
    EXPECT_DOUBLE_EQ(text->y, 264.5);
    EXPECT_EQ(text->depth, framework::kDlgDepth - 2);
    EXPECT_EQ(text->col, framework::kPlateTextColour);
    auto* close = world().first<framework::btn_close>();
    ASSERT_NE(close, nullptr);
    // The plate is 560 wide around x 512, so its right edge is 792 and the button sits at 777.
    EXPECT_DOUBLE_EQ(close->x, 512 + 280 - 15) << "15 units inside the plate's top right corner";

    EXPECT_FALSE(runtime->system().quit_requested());
    tap(509, 325.5);
    EXPECT_TRUE(runtime->system().quit_requested());
}

TEST_F(DialogTest, EveryWayOfClosingRemovesEveryDialogWithItsBackdropAndCloseButton) {
    struct Way {
        const char* what;
        std::function<void()> close;
    };
    // The plate spans 232 to 792 across and 97.5 to 477.5 down. The point (40, 40) is therefore on
    // the backdrop alone, and the close button lies at (777, 112.5).
    const Way ways[] = {
        {"back key", [this] { back_key(); }},
        {"tap on the backdrop", [this] { tap(40, 40); }},
        {"close button", [this] { tap(512 + 280 - 15, 287.5 - 190 + 15); }},
    };
    for (const Way& w : ways) {
        framework::open_dialog(world(), "exit");
        framework::open_dialog(world(), "exit");  // two at once: one close ends both
        run(2);
        ASSERT_EQ(world().count<dlg>(), 2) << w.what;
        ASSERT_EQ(world().count<modal_backdrop>(), 2) << w.what;
        w.close();
        EXPECT_EQ(dialog_objects(), 0) << w.what;
        run(12);  // no press is swallowed afterwards: nothing left to take it
    }
}

TEST_F(DialogTest, NoInternetPartsAndAnUnknownOrUnsetNameClosesAtItsFirstBuild) {
    framework::open_dialog(world(), "no_inet");
    EXPECT_EQ(world().count<dlg_text>(), 0) << "parts come a frame after the window";
    run();
    auto* text = world().first<dlg_text>();
    auto* pic = world().first<dlg_pic>();
    ASSERT_TRUE(text && pic);
    EXPECT_EQ(text->spr_text, framework::shared_text::no_inet);
    EXPECT_EQ(pic->depth, framework::kDlgDepth - 3);
    ASSERT_TRUE(text->touch_box().has_value()) << "a text's touch area is its shared image";
    ASSERT_TRUE(pic->touch_box().has_value());
    // Y grows downwards, so a text top at or below the picture's bottom means that the two do not
    // overlap.
    EXPECT_GE(text->touch_box()->top, pic->touch_box()->bottom) << "the picture covers the message";
    back_key();
    ASSERT_EQ(dialog_objects(), 0);

    for (const char* name : {"", "settings"}) {
        framework::open_dialog(world(), name);
        run();
        EXPECT_EQ(dialog_objects(), 0) << "'" << name << "'";
    }
}

TEST(ParentalGateRolls, SumsStayInRangeAndTheFourAnswersAreDistinctWithTheRightOne) {
    fwtest::TempDir dir;
    auto g = fwtest::make_game(dir.path());
    // A fixed seed makes the 1500 rolls the same on every run, so the check that all first numbers
    // turn up cannot fail by chance.
    g->world.random().seed(12345);
    std::set<int> firsts;
    for (int i = 0; i < 1500; ++i) {
        auto* gate = framework::open_parental_gate(g->world, engine::none, 14);
        ASSERT_GE(gate->a, 0);
        // The sum is limited as well as the terms: a first number of 7 leaves 0 to 3 for the
        // second, and 10 leaves just 0.
        ASSERT_LE(gate->a + gate->b, 10);
        ASSERT_GE(gate->b, 0);
        ASSERT_EQ(gate->answer, gate->a + gate->b);
        if (gate->a == 10) {
            ASSERT_EQ(gate->b, 0);
        }
        firsts.insert(gate->a);
        EXPECT_EQ(gate->task, std::to_string(gate->a) + " + " + std::to_string(gate->b) + " = ?");
        // A set drops duplicates, so a size of 4 proves the answers distinct. It is also sorted,
        // which makes its first and last elements the smallest and largest answer.
        const std::set<int> values(gate->answers.begin(), gate->answers.end());
        ASSERT_EQ(values.size(), 4u);
        ASSERT_TRUE(values.count(gate->answer));
        ASSERT_GE(*values.begin(), 0);
        ASSERT_LE(*values.rbegin(), 10);
        auto buttons = g->world.each<gate_answer_button>();
        ASSERT_EQ(buttons.size(), 4u);
        for (std::size_t k = 0; k < 4; ++k) {
            // The four buttons stand at x 303, 453, 603 and 753, in the same order as the answers.
            EXPECT_DOUBLE_EQ(buttons[k]->x, 303 + 150.0 * static_cast<double>(k));
            EXPECT_EQ(buttons[k]->num, gate->answers[k]);
        }
        // The gate has to take its buttons with it, or the next round would find eight of them
        // instead of four.
        gate->user(framework::kGateClose);
        ASSERT_EQ(g->world.count<captcha>() + g->world.count<gate_answer_button>(), 0);
    }
    EXPECT_EQ(firsts.size(), 11u) << "every first number 0..10 turns up";
}

TEST_F(DialogTest, GateRightAnswerSendsOneMessageWrongAnswerNothingAndBothCloseEverything) {
    auto* requester = world().create<uitest::Requester>(0, 0);
    // The wrong answer goes first, while the count is still 0; the right one then raises it to 1.
    // In the other order the wrong answer would have to be checked against 1.
    for (bool right : {false, true}) {
        framework::open_parental_gate(world(), requester->id(), 14);
        // The start value lies outside the answers' range of 0 to 10, so it cannot be mistaken for
        // a choice.
        EXPECT_EQ(world().first<captcha>()->otvet, -1);
        gate_answer_button* b = answer_button(right);
        ASSERT_NE(b, nullptr);
        tap(b->x, b->y);
        EXPECT_EQ(requester->got[14], right ? 1 : 0) << right;
        EXPECT_EQ(gate_objects(), 0) << right;
    }
    framework::open_parental_gate(world(), requester->id(), 14);
    back_key();
    EXPECT_EQ(gate_objects(), 0);
    // The count is still 1 from the right answer above, so leaving by the back key sent nothing.
    EXPECT_EQ(requester->got[14], 1);
}

// A world-map button drawn at -13000 must not take a press meant for the gate.
struct MapButton final : framework::btn {
    int clicks = 0;
    // Covers the whole 1024 by 575 view, so wherever the answer button stands, a press that got
    // past the gate would be counted here.
    std::optional<framework::Box> touch_box() const override { return framework::Box{0, 0, 1024, 575}; }
    void user(int m) override { clicks += m == framework::kClickMessage; }
};

TEST_F(DialogTest, TheGateLiesOverTheWorldMapButtons) {
    auto* map_button = world().create<MapButton>(512, 287, -13000);
    auto* requester = world().create<uitest::Requester>(0, 0);
    framework::open_parental_gate(world(), requester->id(), 14);
    gate_answer_button* b = answer_button(true);
    tap(b->x, b->y);
    EXPECT_EQ(requester->got[14], 1);
    EXPECT_EQ(map_button->clicks, 0);
}

TEST_F(DialogTest, FlagButtonLeadsThroughTheGateToTheLanguageScene) {
    auto* flag = world().create<framework::lang_menu>(0, 0, -1);
    // The button was created at (0, 0) and places itself, which is why the tap below uses fixed
    // coordinates.
    EXPECT_DOUBLE_EQ(flag->x, 896);
    tap(896, 64);
    ASSERT_EQ(world().count<captcha>(), 1);
    // The first press is recorded as soon as the flag is tapped, before the gate has been
    // answered.
    EXPECT_EQ(saved(framework::Saved::metrica).map.number("first_action_menu", 0), 1);
    gate_answer_button* b = answer_button(true);
    tap(b->x, b->y, 40);
    EXPECT_EQ(world().scene_name(), "langSel");
}

TEST_F(DialogTest, RateButtonOfflineOpensNoInternetOnlineRecordsTheRating) {
    // The system decides which store page is opened, so it is fixed before the button is used.
    g->device.system = platform::System::android;
    world().create<framework::rate_it>(512, 250, -1);
    g->network.online = false;
    tap(512, 250);
    run();
    ASSERT_EQ(world().count<dlg>(), 1);
    EXPECT_EQ(world().first<dlg>()->name, "no_inet");
    // An offline tap must not count as a rating: the settings file has not even been created.
    EXPECT_EQ(saved(framework::Saved::setting).status, engine::LoadStatus::missing);
    EXPECT_TRUE(g->links.opened().empty());
    // Closes the dialog so that the second tap meets the rating button itself.
    back_key();

    g->network.online = true;
    tap(512, 250);
    EXPECT_EQ(saved(framework::Saved::setting).map.number("rate", 0), 1);
    ASSERT_EQ(g->links.opened().size(), 1u);
    EXPECT_EQ(g->links.opened()[0], platform::game_links().android_app_page());
    EXPECT_EQ(runtime->system().last_url(), platform::game_links().android_app_page());
}

// The parents'-area and other-apps pictures carry no words: each button draws its label from the
// text table, and the parents' button makes it again after a language switch.
TEST_F(DialogTest, ParentsAndOtherAppsButtonsDrawLabelsOfTheTextTable) {
    auto* other = world().create<framework::btnOther>(512, 350, -1);
    auto* parents = world().create<framework::btnParental>(440, 36, -1);
    engine::Renderer& r = runtime->gfx();
    ASSERT_TRUE(r.image_exists(other->label));
    ASSERT_TRUE(r.image_exists(parents->label));
    EXPECT_EQ(framework::localize(world(), "more_games"), "More games");
    // Keeps the old image's number and width, because the button overwrites its label and the old
    // image can no longer be measured after that.
    const std::int64_t english = parents->label;
    const int english_w = r.image_width(english);
    g->fw.current_mod = "ru";
    // The language has to change before the message is sent, since the button builds its new label
    // from the current texts.
    framework::change_loc(g->fw);
    world().send(parents->id(), framework::kRelabelMessage);
    EXPECT_FALSE(r.image_exists(english));
    ASSERT_TRUE(r.image_exists(parents->label));
    // A new image alone could still show the English words; a different width shows that the text
    // changed too.
    EXPECT_NE(r.image_width(parents->label), english_w);
}

TEST(Links, OnlyHttpsAndStoreLinksAreHandedOn) {
    // Covers the three accepted schemes, then other schemes, a link without a host, links with a
    // space or a quote, and empty text. The check function and the opener must agree on each row.
    const std::pair<const char*, bool> cases[] = {
        {"https://studio.example.com/privacy2.php", true},
        {"market://details?id=com.example.game", true},
        {"itms-apps://apps.apple.com/developer/id1", true},
        {"http://studio.example.com/", false},
        {"file:///etc/passwd", false},
        {"https://", false},
        {"https://bad host/", false},
        {"https://a.example.com/x\"; rm -rf ~", false},
        {"javascript:alert(1)", false},
        {"", false},
    };
    platform::LinkOpener links;
    int handed = 0;
    // Counts the call and returns true, so a refusal comes from the opener and not from the sink.
    links.set_sink([&](std::string_view) { return ++handed > 0; });
    for (auto [url, ok] : cases) {
        EXPECT_EQ(platform::is_openable_link(url), ok) << url;
        EXPECT_EQ(links.open(url), ok) << url;
    }
    // Three rows are marked true, so the refused links did not reach the sink.
    EXPECT_EQ(handed, 3);
}

// The layout tool works on a copy of the tables' source in a project folder of its own.
class DialogLayoutTest : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        source = project.path() / "framework/dialogs/dlg.cpp";
        // Copying a file does not create its folders, so they have to exist first.
        std::filesystem::create_directories(source.parent_path());
        std::filesystem::copy_file(framework::layout_source(GAME_SOURCE_DIR), source);
        g->fw.project_directory = project.path().string();
    }
    // Holds the key for one frame and releases it before the next input frame starts, so the same
    // key can be pressed again later, as Tab is.
    void key(SDL_Keycode k) {
        runtime->input().key_down(k);
        run();
        runtime->input().key_up(k);
        runtime->input().begin_frame();
    }
    // Takes three frames: pressed at the start point, held at the end point, released there. The
    // whole movement happens in one step, with no points in between.
    void drag(double x1, double y1, double x2, double y2) {
        auto& t = frame.touch[0];
        t = {true, true, false, x1, y1};
        run();
        t = {true, false, false, x2, y2};
        run();
        t = {false, false, true, x2, y2};
        run();
    }
    // A file that cannot be read gives an empty string.
    std::string text() { return engine::read_text_file(source).value_or(""); }
    fwtest::TempDir project;
    std::filesystem::path source;
};

TEST_F(DialogLayoutTest, TabLetsAPartBeDraggedWithSnappingAndHomeWritesItsEntry) {
    framework::open_dialog(world(), "exit");
    run(2);
    auto* ok = world().first<dlg_btn>();
    auto* question = world().first<dlg_text>();
    ASSERT_TRUE(ok && question);
    key(SDLK_TAB);
    ASSERT_TRUE(ok->layout.on && question->layout.on) << "every part toggles";

    // in layout mode the OK button moves instead of ending the game
    drag(509, 325.5, 560, 360);
    run(12);
    EXPECT_FALSE(runtime->system().quit_requested());
    EXPECT_DOUBLE_EQ(ok->x, 560);
    EXPECT_DOUBLE_EQ(ok->y, 360);
    // a text within 15 units of the centre takes the centre
    drag(512, 264.5, 526, 300);
    // 526 is 14 units from the centre at 512, so x snaps. Y stays at 300 although the view's
    // middle, 287.5, is just 12.5 away: the centre snap applies to x.
    EXPECT_DOUBLE_EQ(question->x, 512);
    EXPECT_DOUBLE_EQ(question->y, 300);

    std::vector<std::string> saved;
    // The sink writes into a local vector, so the former sink is put back right after the key
    // press. Other log messages are ignored.
    auto old = engine::set_log_sink([&](engine::LogLevel, std::string_view m) {
        if (m.starts_with("save: ")) saved.emplace_back(m);
    });
    key(SDLK_HOME);
    engine::set_log_sink(old);
    // One message for each part of the dialog that has an entry: the button and the text.
    EXPECT_EQ(saved.size(), 2u);
    const std::string src = text();
    EXPECT_NE(src.find("    /* btn 2 */ {560, 360},\n"), std::string::npos);
    EXPECT_NE(src.find("    /* text 1 */ {512, 300},\n"), std::string::npos);
    EXPECT_NE(src.find("    /* btn 3 */ {512, 441.5},\n"), std::string::npos) << "other entries stay";

    // Tab again: the button acts again
    key(SDLK_TAB);
    // The tap uses the button's new place, since leaving layout mode does not move it back.
    tap(ok->x, ok->y);
    EXPECT_TRUE(runtime->system().quit_requested());
}

TEST_F(DialogLayoutTest, ADraggedButtonTakesTheRowThenTheColumnOfAnother) {
    framework::open_dialog(world(), "exit");
    run(2);
    auto* ok = world().first<dlg_btn>();
    ASSERT_NE(ok, nullptr);
    auto* other = world().create<dlg_btn>(700, 400, ok->depth);
    other->sprite_index = ok->sprite_index;
    key(SDLK_TAB);
    // The drop point is 4 units off the other button's x and 8.5 off its y, so both coordinates
    // snap to it.
    drag(509, 325.5, 509 + 195, 325.5 + 66);  // to (704, 391.5): within 10 of both
    EXPECT_DOUBLE_EQ(ok->x, 700);
    EXPECT_DOUBLE_EQ(ok->y, 400);
}

TEST_F(DialogLayoutTest, NothingIsWrittenWithoutAReadableSourceOrOffTheDesktop) {
    const std::string before = text();
    std::string edited = before;
    // The table has no entry 7, so the call reports failure and leaves the text as it was; saving
    // to the file does the same.
    EXPECT_FALSE(framework::replace_layout_entry(edited, framework::LayoutTable::btn, 7, {1, 2}));
    EXPECT_EQ(edited, before);
    EXPECT_FALSE(framework::save_layout_entry(project.path(), framework::LayoutTable::btn, 7, {1, 2}));
    EXPECT_EQ(text(), before);

    std::filesystem::remove(source);
    EXPECT_FALSE(framework::save_layout_entry(project.path(), framework::LayoutTable::btn, 0, {1, 2}));
    EXPECT_FALSE(std::filesystem::exists(source)) << "a failed read never leaves an emptied file";

    g->device.system = platform::System::android;
    framework::open_dialog(world(), "exit");
    run(2);
    key(SDLK_TAB);
    // On a phone system Tab does not switch layout mode on, so parts cannot be dragged there.
    EXPECT_FALSE(world().first<dlg_btn>()->layout.on);
}

}  // namespace
