/*
 * Drives the settings window with simulated touches and the back key on a headless game, then
 * checks what the player would see, hear and find saved. The fixture opens the window by tapping
 * its opener button, so a test body starts with a live window. Most taps aim at the centre of a
 * zone that the window itself reports, so they follow the layout instead of repeating it. Results
 * are read from the instances in the world, from game state such as the current language, and from
 * the save files on disk.
 */
#include "framework/settings/settings.h"

#include <gtest/gtest.h>

#include "engine/files/saved_map.h"
#include "framework/dialogs/captcha.h"
#include "framework/dialogs/menu_buttons.h"
#include "framework/saved/saved_state.h"
#include "framework/sound/volume_slider.h"
#include "framework/text/localisation.h"
#include "framework/touch/modal_backdrop.h"
#include "platform/links.h"
#include "ui_fixture.h"

namespace {

using framework::sett_Volume_slider;
using framework::settings;

struct BottomButton final : engine::Instance, framework::MapBottomButton {
    int relabels = 0;
    // The comparison adds 1 for a relabel message and 0 for another one, so the count shows how
    // often the button was told to relabel.
    void user(int m) override { relabels += m == framework::kRelabelMessage; }
};

class SettingsTest : public uitest::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        // The opener stands exactly where the next line taps. Going through it, instead of
        // creating the window directly, covers the opener's own press handling too.
        opener = world().create<framework::btn_settings>(900, 500, -13000);
        tap(900, 500);
        window = world().first<settings>();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests may use
        // window without checking it again.
        ASSERT_NE(window, nullptr);
    }
    // Type 0 is the music slider and type 1 the sound effects one. The result is null when no such
    // slider is alive, so check it before use if the window may be closed.
    sett_Volume_slider* slider(int type) {
        for (auto* s : world().each<sett_Volume_slider>())
            if (s->type == type) return s;
        return nullptr;
    }
    static double cx(const framework::Box& b) { return (b.left + b.right) / 2; }
    static double cy(const framework::Box& b) { return (b.top + b.bottom) / 2; }
    // Loads the file again on each call, so a test sees what really reached the disk and can tell
    // a missing file from a good one by the status.
    engine::LoadResult saved(framework::Saved which) {
        return engine::load_saved_map(g->paths.save_path(framework::saved_file(which)));
    }
    framework::btn_settings* opener = nullptr;
    settings* window = nullptr;
};

TEST_F(SettingsTest, OpensCentredWithBothSlidersAndZonesThatDoNotOverlap) {
    EXPECT_DOUBLE_EQ(window->x, 512);
    EXPECT_EQ(window->depth, framework::kSettingsDepth);
    ASSERT_TRUE(slider(0) && slider(1));
    // The centre of the 1024 x 575 view is (512, 287.5). The sliders sit 80 to its left, and 100
    // and 50 above it.
    EXPECT_DOUBLE_EQ(slider(0)->x, 432);
    EXPECT_DOUBLE_EQ(slider(0)->y, 287.5 - 100);
    EXPECT_DOUBLE_EQ(slider(1)->y, 287.5 - 50);
    EXPECT_EQ(slider(0)->depth, framework::kSettingsDepth - 1);
    // One close zone, two links, seven languages and two sliders make 12 boxes, so the loops below
    // compare 66 pairs.
    std::vector<framework::Box> zones{window->close_zone(), window->link_zone(0), window->link_zone(1)};
    for (int i = 0; i < 7; ++i) zones.push_back(window->lang_zone(i));
    for (auto* s : {slider(0), slider(1)}) zones.push_back(*s->touch_box());
    for (std::size_t i = 0; i < zones.size(); ++i)
        for (std::size_t j = i + 1; j < zones.size(); ++j) {
            const auto& a = zones[i];
            const auto& b = zones[j];
            // Two boxes are apart if one ends where the other begins, or before, on either axis.
            // Boxes that only share an edge pass because of the <=.
            EXPECT_TRUE(a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top)
                << i << " and " << j << " overlap";
        }
}

TEST_F(SettingsTest, LinksOpenTheirPagesAndTheCurrentLanguageRowDoesNothing) {
    // Opening the window may already have played clicks, so the checks below compare with this
    // starting count and not with zero.
    const int clicks = played("click");
    tap(cx(window->link_zone(0)), cy(window->link_zone(0)));
    tap(cx(window->link_zone(1)), cy(window->link_zone(1)));
    EXPECT_EQ(g->links.opened(), (std::vector<std::string>{platform::game_links().privacy_url(),
                                                           platform::game_links().terms_url()}));
    EXPECT_EQ(played("click"), clicks + 2);

    tap(cx(window->lang_zone(0)), cy(window->lang_zone(0)));  // English, the current language
    EXPECT_EQ(played("click"), clicks + 2);
    EXPECT_EQ(g->fw.current_mod, "en");
    // A missing file shows that tapping the language already in use stops before anything is
    // saved.
    EXPECT_EQ(saved(framework::Saved::setting).status, engine::LoadStatus::missing);
    EXPECT_TRUE(window->alive());
}

TEST_F(SettingsTest, SwitchToFrenchRelabelsEverythingAtOnceAndSavesTheLanguage) {
    auto* bottom = world().create<BottomButton>(0, 0);
    auto* flag = world().create<framework::lang_menu>(0, 0);
    // This is a copy, so the old image ids are still at hand after the switch has replaced the
    // list.
    const auto old_shared = g->fw.texts.spr_text;
    const auto old_links = window->arr_links;
    const auto music_label = slider(0)->label;
    const auto sfx_label = slider(1)->label;
    const auto name_image = window->arr_langs[0].image;

    // Zone 3 is French, as zone 0 is English; the order of the language rows matters to this test.
    tap(cx(window->lang_zone(3)), cy(window->lang_zone(3)));
    EXPECT_EQ(g->fw.current_mod, "fr");
    EXPECT_EQ(saved(framework::Saved::setting).map.string("lang", ""), "fr");
    // The expected text is looked up in the French table by key index, so a reworded translation
    // does not break the test.
    EXPECT_EQ(framework::localize(world(), "privacy"),
              g->fw.texts.table.language("fr")->at(
                  static_cast<std::size_t>(g->fw.texts.table.key_index("privacy"))));
    // Fatal on purpose: the loop uses one index for both lists.
    ASSERT_EQ(g->fw.texts.spr_text.size(), old_shared.size());
    for (std::size_t i = 0; i < old_shared.size(); ++i) {
        EXPECT_NE(g->fw.texts.spr_text[i], old_shared[i]) << "shared text " << i << " made again";
        // A new id alone is not enough. The old image has to be gone as well, or each language
        // switch would leave a set of images behind.
        EXPECT_FALSE(runtime->gfx().image_exists(old_shared[i]));
    }
    EXPECT_EQ(bottom->relabels, 1);
    EXPECT_EQ(flag->sprite_index, g->fw.sprites.image("spr_lang_menu_fr")) << "the map's flag shows French";
    EXPECT_TRUE(runtime->gfx().image_exists(flag->sprite_index));
    EXPECT_NE(slider(0)->label, music_label);
    EXPECT_EQ(slider(1)->label, sfx_label) << "\"SFX\" is not translated";
    EXPECT_NE(window->arr_links[0], old_links[0]);
    EXPECT_FALSE(runtime->gfx().image_exists(old_links[0]));
    EXPECT_EQ(window->arr_langs[0].image, name_image) << "language names are the same in every language";
}

TEST_F(SettingsTest, MusicVolumeIsSavedWhenTheFingerLeavesTheSlider) {
    sett_Volume_slider* music = slider(0);
    const double left = music->track_left();
    auto& t = frame.touch[0];
    // The first flag means held, the second pressed and the third released. The track is 280 wide,
    // so 280 * 0.25 = 70 from its left end is a quarter of the volume, the 0.25 expected in the
    // file.
    t = {true, true, false, left + 280 * 0.25, music->y};
    run();
    t = {false, false, true, left + 280 * 0.25, music->y};
    run();
    auto s = saved(framework::Saved::sound_settings);
    ASSERT_EQ(s.status, engine::LoadStatus::ok);
    // The fallback of -1 can't be mistaken for the expected volume, so a missing key fails the
    // check.
    EXPECT_DOUBLE_EQ(s.map.number("music_gain", -1), 0.25);
    EXPECT_TRUE(window->alive()) << "a press on a slider is not a press on a zone";
}

// The back key during a drag closes the window with the slider still held: the volume the player
// was shown is the one kept.
TEST_F(SettingsTest, MusicVolumeIsSavedWhenTheBackKeyClosesTheWindowMidDrag) {
    sett_Volume_slider* music = slider(0);
    const double left = music->track_left();
    auto& t = frame.touch[0];
    t = {true, true, false, left + 280 * 0.25, music->y};
    run();
    // Held, but neither pressed nor released: the finger has moved to 210 of 280. No release
    // follows, so the save has to come from the window closing.
    t = {true, false, false, left + 280 * 0.75, music->y};
    run();
    back_key();
    EXPECT_EQ(world().count<sett_Volume_slider>(), 0);
    auto s = saved(framework::Saved::sound_settings);
    ASSERT_EQ(s.status, engine::LoadStatus::ok);
    EXPECT_DOUBLE_EQ(s.map.number("music_gain", -1), 0.75);
}

TEST_F(SettingsTest, CloseZoneBackdropAndBackKeyEachCloseTheWindowWithItsSliders) {
    // where the world map puts its flag at 1024 x 575: under the close zone
    auto* flag = world().create<framework::lang_menu>(0, 0, 0);
    // The flag lies under the close zone, so a tap that went through the window would press it and
    // bring up the captcha counted below.
    flag->x = 896;
    flag->y = 140;
    // The closures capture this and read window when called, which matters because the member is
    // set anew for each later pass.
    const std::function<void()> ways[] = {
        [this] { tap(cx(window->close_zone()), cy(window->close_zone())); },
        [this] { tap(20, 20); },
        [this] { back_key(); },
    };
    int n = 0;
    for (const auto& close : ways) {
        // SetUp has opened the window for the first pass; later passes must open it again. The
        // increment also makes n count from 1 in the failure messages.
        if (n++ > 0) {
            tap(900, 500);
            window = world().first<settings>();
            ASSERT_NE(window, nullptr) << n;
        }
        close();
        EXPECT_EQ(world().count<settings>(), 0) << n;
        EXPECT_EQ(world().count<sett_Volume_slider>(), 0) << n;
        EXPECT_EQ(world().count<framework::modal_backdrop>(), 0) << n;
        EXPECT_EQ(world().count<framework::captcha>(), 0) << n << ": the tap also pressed the flag";
    }
    EXPECT_EQ(saved(framework::Saved::setting).status, engine::LoadStatus::missing)
        << "closing saves nothing";
}

}  // namespace
