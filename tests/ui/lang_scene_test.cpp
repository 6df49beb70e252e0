/*
 * Tests the language scene from entering it to returning to the world map, with voice packs that
 * are scripted instead of downloaded. A test chooses which packs are offered and which are ready,
 * starts the scene, taps a language button and then plays the download's progress, completion or
 * failure. A ready language switches at once, while a missing one replaces the buttons with a
 * progress bar until its pack arrives. Results are read from the controller, the loaded texts and
 * the saved files.
 */
#include "framework/lang_scene/lang_scene.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/time.h"
#include "engine/files/saved_map.h"
#include "framework/dialogs/dlg.h"
#include "framework/saved/saved_state.h"
#include "framework/text/localisation.h"
#include "platform/voice_packs.h"
#include "ui_fixture.h"

namespace {

using framework::btn_lang;
using framework::lang_control;

class LangSceneTest : public uitest::UiTest {
  protected:
    // Packs, language and texts must be set before the scene starts, because its controller and
    // buttons are built from them. The pointer to the packs is taken before the game becomes their
    // owner.
    void enter(std::vector<std::string> offered, std::set<std::string> ready,
               const std::string& current = "en") {
        auto scripted = std::make_unique<platform::ScriptedVoicePacks>(world());
        packs = scripted.get();
        packs->offered = std::move(offered);
        packs->ready = std::move(ready);
        g->voice_packs = std::move(scripted);
        g->fw.current_mod = current;
        framework::reload_texts(*g);
        world().start("langSel");
        ctrl = world().first<lang_control>();
        ASSERT_NE(ctrl, nullptr);
    }
    std::vector<std::string> codes() {
        std::vector<std::string> out;
        for (auto* b : world().each<btn_lang>()) out.push_back(b->locale);
        return out;
    }
    // Gives null when no button for the code is shown, for instance while a download runs.
    btn_lang* button(const std::string& code) {
        for (auto* b : world().each<btn_lang>())
            if (b->locale == code) return b;
        return nullptr;
    }
    void settle_in_menu() {
        // Stops after 120 frames, so a scene change that does not happen fails the test instead of
        // hanging it.
        for (int i = 0; i < 120 && world().scene_name() != "menu"; ++i) run();
        ASSERT_EQ(world().scene_name(), "menu");
    }
    // A missing file or key reads as 0, so an expected 1 proves that the event was saved.
    double metrica(const char* key) {
        return engine::load_saved_map(g->paths.save_path(framework::saved_file(framework::Saved::metrica)))
            .map.number(key, 0);
    }
    std::string saved_lang() {
        return engine::load_saved_map(g->paths.save_path(framework::saved_file(framework::Saved::setting)))
            .map.string("lang", "");
    }
    // Reads a text straight from the given language's column, independent of the current language,
    // as the value to compare localize with.
    std::string text(const std::string& lang, const std::string& key) {
        const auto& t = g->fw.texts.table;
        return t.language(lang)->at(static_cast<std::size_t>(t.key_index(key)));
    }
    platform::ScriptedVoicePacks* packs = nullptr;
    lang_control* ctrl = nullptr;
};

TEST_F(LangSceneTest, EnglishIsAlwaysOfferedAndNeverDownloads) {
    enter({}, {});
    EXPECT_EQ(packs->listed_folders, (std::vector<std::string>{"./sound/"}));
    ASSERT_EQ(codes(), (std::vector<std::string>{"en"}));
    EXPECT_EQ(button("en")->download, 0);
    EXPECT_EQ(button("en")->sel, 1);
    EXPECT_EQ(metrica("first_enter_lang"), 1);
}

TEST_F(LangSceneTest, CurrentFirstThenReadyThenMissingAndNamesOutsideTheSevenAreDropped) {
    // The names "../x" and "xx" and the second "de" are dropped and "en" is added, giving ru, de,
    // tr, en. The buttons then show tr as the current language, de and en as ready, and ru last
    // because it must be downloaded.
    enter({"ru", "de", "../x", "tr", "de", "xx"}, {"sound/de"}, "tr");
    EXPECT_EQ(codes(), (std::vector<std::string>{"tr", "de", "en", "ru"}));
    EXPECT_EQ(ctrl->lang_list, (std::vector<std::string>{"ru", "de", "tr", "en"}));
    EXPECT_EQ(button("de")->download, 0);
    EXPECT_EQ(button("ru")->download, 1);
    EXPECT_EQ(button("tr")->sel, 1);
}

TEST_F(LangSceneTest, SixButtonsFillTheFirstColumnAndStartTheSecond) {
    enter({"de", "es", "fr", "pt", "ru"}, {});
    const auto buttons = world().each<btn_lang>();
    ASSERT_EQ(buttons.size(), 6u);
    // Five rows fill a column, at y 170, 260, 350, 440 and 530. The sixth button starts again at
    // 170, with x moved from 145 to 390.
    for (int k = 0; k < 5; ++k) {
        EXPECT_DOUBLE_EQ(buttons[static_cast<std::size_t>(k)]->x, 145);
        EXPECT_DOUBLE_EQ(buttons[static_cast<std::size_t>(k)]->y, 170 + 90.0 * k);
    }
    EXPECT_DOUBLE_EQ(buttons[5]->x, 390);
    EXPECT_DOUBLE_EQ(buttons[5]->y, 170);
}

TEST_F(LangSceneTest, AReadyLanguageSwitchesAtOnceAndReturnsToTheWorldMap) {
    enter({"de"}, {"sound/de"});
    tap(button("de")->x, button("de")->y, 11);
    EXPECT_EQ(g->fw.current_mod, "de");
    EXPECT_EQ(saved_lang(), "de");
    EXPECT_EQ(framework::localize(world(), "privacy"), text("de", "privacy"));
    EXPECT_EQ(metrica("first_press_lang"), 1);
    EXPECT_TRUE(packs->downloads.empty());
    settle_in_menu();
}

TEST_F(LangSceneTest, DownloadShowsProgressAndItsCompletionSwitchesTheTextsBeforeTheWorldMap) {
    enter({"ru"}, {});
    tap(button("ru")->x, button("ru")->y, 11);
    EXPECT_EQ(packs->downloads, (std::vector<std::string>{"sound/ru"}));
    EXPECT_EQ(ctrl->load, 1);
    EXPECT_EQ(ctrl->pending_loc, "ru");
    EXPECT_EQ(world().count<btn_lang>(), 0) << "the progress bar replaces the buttons";
    // The language stays English until the pack is complete; starting a download changes nothing
    // yet.
    EXPECT_EQ(g->fw.current_mod, "en");

    packs->progress(50, 200);
    run();
    EXPECT_DOUBLE_EQ(ctrl->dl, 50);
    EXPECT_DOUBLE_EQ(ctrl->dl_size, 200);
    packs->complete("sound/de");  // not the pack asked for
    run();
    EXPECT_EQ(g->fw.current_mod, "en");

    packs->complete("sound/ru");
    run();
    EXPECT_EQ(g->fw.current_mod, "ru");
    EXPECT_EQ(saved_lang(), "ru");
    EXPECT_EQ(framework::localize(world(), "privacy"), text("ru", "privacy"));
    EXPECT_EQ(metrica("first_success_lang"), 1);
    EXPECT_NE(world().scene_name(), "menu") << "the texts are switched before the world map is built";
    settle_in_menu();
}

TEST_F(LangSceneTest, FailedOrRefusedDownloadsKeepTheLanguageAndOpenNoInternetWithOneSetOfButtons) {
    enter({"ru", "fr"}, {});
    // A reply other than a start counts as a refusal: the scene stays on its buttons and opens the
    // dialog.
    packs->download_reply = R"({"r":"busy"})";
    tap(button("ru")->x, button("ru")->y, 11);
    run();
    EXPECT_EQ(ctrl->load, 0);
    EXPECT_EQ(world().count<btn_lang>(), 3);
    ASSERT_EQ(world().count<framework::dlg>(), 1);
    // Closes the dialog so that the next tap reaches the language button.
    back_key();

    packs->download_reply = R"({"r":"start"})";
    tap(button("ru")->x, button("ru")->y, 11);
    ASSERT_EQ(ctrl->load, 1);
    packs->fail("sound/ru");
    run(2);
    EXPECT_EQ(ctrl->load, 0);
    // Progress goes back to 0, so a later attempt does not begin with the old amount.
    EXPECT_DOUBLE_EQ(ctrl->dl, 0);
    EXPECT_EQ(codes(), (std::vector<std::string>{"en", "ru", "fr"}));
    EXPECT_EQ(world().count<framework::dlg>(), 1);
    EXPECT_EQ(g->fw.current_mod, "en");

    back_key();
    packs->fail("sound/ru");  // a late error while choosing must not double the buttons
    run(2);
    EXPECT_EQ(world().count<btn_lang>(), 3);
}

TEST_F(LangSceneTest, GoingOfflineGreysMissingPacksWithinFiveSecondsAndTheirTapOpensNoInternet) {
    enter({"ru"}, {});
    g->network.online = false;
    // Converts five seconds to frames, the time within which the scene must notice the lost
    // connection.
    run(engine::frames(5));
    EXPECT_EQ(button("ru")->online, 0);
    tap(button("ru")->x, button("ru")->y, 11);
    run();
    EXPECT_TRUE(packs->downloads.empty());
    ASSERT_EQ(world().count<framework::dlg>(), 1);
    EXPECT_EQ(world().first<framework::dlg>()->name, "no_inet");
}

TEST_F(LangSceneTest, BackKeyCancelsTheDownloadAndLeaves) {
    enter({"ru"}, {});
    tap(button("ru")->x, button("ru")->y, 11);
    ASSERT_EQ(ctrl->load, 1);
    // During a download the back key both cancels it and leaves the scene.
    back_key();
    EXPECT_EQ(packs->cancels, 1);
    settle_in_menu();
}

}  // namespace
