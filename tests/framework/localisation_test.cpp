/*
 * Checks how texts are looked up, filled in and drawn. A test sets current_mod first and then has
 * it applied, by creating a global_ctrl, by calling change_loc, or by sending the controller event
 * 2, which also rebuilds the five shared images. Most tests run on a headless runtime, so they can
 * ask the renderer for sizes, origins and image counts.
 */
#include "framework/text/localisation.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/app/runtime.h"
#include "framework/global/global_ctrl.h"
#include "game_fixture.h"

namespace {

using framework::localize;

// A game on a headless runtime, so the shared text images are real images.
class LocTest : public ::testing::Test {
  protected:
    // Only builds the runtime; whether it is usable is asserted in SetUp, because a fatal
    // assertion cannot be used in a constructor.
    LocTest() {
        engine::CommandLine cl;
        cl.headless = true;
        runtime = std::make_unique<engine::Runtime>(cl, GAME_TEST_DATA_DIR);
    }
    void SetUp() override {
        ASSERT_TRUE(runtime->ok());
        g = fwtest::make_game(dir.path());
        g->runtime = runtime.get();
    }
    // The game holds a plain pointer to the runtime and its controller frees images when
    // destroyed, so the game must go while the runtime still exists.
    void TearDown() override { g.reset(); }
    framework::global_ctrl* make_ctrl(const std::string& lang) {
        g->fw.current_mod = lang;
        return g->world.create<framework::global_ctrl>(1, 1);
    }
    // Reads the shipped table directly, so the expected text does not pass through localize, which
    // is what the tests check.
    std::string table_text(const std::string& lang, const std::string& key) {
        const auto& t = g->fw.texts.table;
        return t.language(lang)->at(static_cast<std::size_t>(t.key_index(key)));
    }
    engine::Renderer& gfx() { return runtime->gfx(); }

    std::unique_ptr<engine::Runtime> runtime;
    fwtest::TempDir dir;
    std::unique_ptr<framework::Game> g;
};

TEST_F(LocTest, CreationFillsTheKeysInOrderAndBuildsFiveCentredSharedImages) {
    make_ctrl("en");
    const auto& t = g->fw.texts;
    EXPECT_EQ(t.loc_key, t.table.keys) << "the key list and the shipped table agree on the order";
    ASSERT_EQ(t.loc_key.size(), 138u);
    // Three spot checks that pin positions in the list, so an inserted or moved key fails by name.
    EXPECT_EQ(t.loc_key[75], "exp");
    EXPECT_EQ(t.loc_key[85], "start again");
    EXPECT_EQ(t.loc_key[135], "heal");
    EXPECT_EQ(t.loc_val.size(), 138u);
    ASSERT_EQ(t.spr_text.size(), 5u);
    for (auto image : t.spr_text) {
        ASSERT_TRUE(gfx().image_exists(image));
        EXPECT_DOUBLE_EQ(gfx().origin(image).x, gfx().image_width(image) / 2.0);
        EXPECT_DOUBLE_EQ(gfx().origin(image).y, gfx().image_height(image) / 2.0);
    }
    EXPECT_LE(gfx().image_width(t.spr_text[framework::shared_text::ok]), 130);
    EXPECT_LE(gfx().image_height(t.spr_text[framework::shared_text::exit]), 100);
}

TEST_F(LocTest, ACodeOutsideTheSevenGivesEnglish) {
    make_ctrl("en");
    const std::string english_exit = localize(g->fw, "exit");
    EXPECT_EQ(english_exit, "Are you sure you want to quit?");
    // "EN" and "de " show that the match is exact: neither case nor a trailing space is forgiven.
    for (const char* code : {"XX", "", "EN", "de ", "../de", "zz"}) {
        g->fw.current_mod = code;
        framework::change_loc(g->fw);
        EXPECT_EQ(localize(g->fw, "ok"), "OK") << code;
        EXPECT_EQ(localize(g->fw, "exit"), english_exit) << code;
    }
}

TEST_F(LocTest, SwitchingLanguageRebuildsTheSharedImagesAndFreesTheOldOnes) {
    auto* ctrl = make_ctrl("en");
    const auto old_images = g->fw.texts.spr_text;
    // Taken with the five shared images already built, so it is the count that must return after
    // each reload.
    const int images_before = gfx().image_count();

    g->fw.current_mod = "de";
    g->world.send(ctrl->id(), 2);
    EXPECT_EQ(localize(g->fw, "ok"), table_text("de", "ok"));
    EXPECT_NE(localize(g->fw, "ok"), "OK");
    for (auto image : old_images) EXPECT_FALSE(gfx().image_exists(image));
    // The new image 0 is the German text as the renderer draws it.
    const auto ok = g->fw.texts.spr_text[0];
    // Draws the German text again with the arguments the shared image is expected to have used;
    // equal sizes show that it was rebuilt.
    const auto fresh = runtime->text().render_text_fit(28, table_text("de", "ok"), 2, 130, 50);
    EXPECT_EQ(gfx().image_width(ok), gfx().image_width(fresh));
    EXPECT_EQ(gfx().image_height(ok), gfx().image_height(fresh));
    // Left alive, this copy would raise the image count checked below by one.
    gfx().free_image(fresh);

    g->world.send(ctrl->id(), 2);
    EXPECT_EQ(gfx().image_count(), images_before) << "two reloads leave exactly five shared images";
    EXPECT_EQ(g->fw.texts.spr_text.size(), 5u);

    // The controller's images go with it.
    g->world.destroy(ctrl);
    EXPECT_EQ(gfx().image_count(), images_before - 5);
}

TEST_F(LocTest, PlaceholderTakesTheValueInEveryLanguage) {
    make_ctrl("en");
    EXPECT_EQ(localize(g->fw, "exp", "12"), "EXP: +12");
    EXPECT_EQ(localize(g->fw, "reach", std::string("3")), "Reach LVL 3 to open");
    EXPECT_EQ(localize(g->fw, "ok", "12"), "OK")
        << "a value for a text without a placeholder changes nothing";
    for (std::string_view lang : framework::kLanguageOrder) {
        g->fw.current_mod = std::string(lang);
        framework::change_loc(g->fw);
        for (const char* key : {"exp", "reach"}) {
            std::string expected = table_text(std::string(lang), key);
            // The placeholder is the two characters "$_", which the replacement below swaps for
            // the value; every language must have it in both keys.
            const auto at = expected.find("$_");
            ASSERT_NE(at, std::string::npos) << lang << " " << key;
            expected.replace(at, 2, "12");
            EXPECT_EQ(localize(g->fw, key, "12"), expected) << lang;
        }
    }
}

TEST_F(LocTest, AKeyNotInTheTableGivesTheKeyItselfLoggedOnce) {
    make_ctrl("en");
    fwtest::LogCapture log;
    EXPECT_EQ(localize(g->fw, "item_name_3"), "item_name_3");
    // The second lookup goes through the world and brings a value, yet must add no second log
    // line.
    EXPECT_EQ(localize(g->world, "item_name_3", "5"), "item_name_3");
    int lines = 0;
    for (const auto& e : log.errors) lines += e.find("item_name_3") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

// Side by side links: the longer one fitted smaller, the shorter one kept its size and stood larger.
TEST_F(LocTest, PeersAreFittedToTheSizeTheLongestNeeds) {
    const std::vector<std::int64_t> images = framework::render_peers_fit(
        g->world, 28, {"Политика конфиденциальности", "Условия использования", "OK"}, 22, 380, 50);
    ASSERT_EQ(images.size(), 3u);
    // The first text is the longest and sets the size for all three, so even "OK", which would fit
    // at 28, is drawn smaller.
    const double longest = gfx().text_info(images[0])->size;
    EXPECT_LT(longest, 28);
    for (std::int64_t image : images) {
        ASSERT_TRUE(gfx().image_exists(image));
        EXPECT_EQ(gfx().text_info(image)->size, longest);
        EXPECT_LE(gfx().image_width(image), 380);
        // These images belong to the caller, not to the controller.
        framework::free_text_image(g->world, image);
    }
}

TEST(Localisation, WithoutARuntimeTextsWorkAndImagesAreEmpty) {
    fwtest::TempDir dir;
    auto g = fwtest::make_game(dir.path());
    g->fw.current_mod = "ru";
    // No runtime is set on this game, so -1 stands for each image while the texts still come out
    // in Russian.
    g->world.create<framework::global_ctrl>(1, 1);
    EXPECT_NE(localize(g->world, "ok"), "OK");
    EXPECT_EQ(g->fw.texts.spr_text, std::vector<std::int64_t>(5, -1));
    EXPECT_EQ(framework::render_text_fit(g->world, 22, "x", 0), -1);
    EXPECT_EQ(framework::render_peers_fit(g->world, 22, {"x", "y"}, 0, 50, 20), (std::vector<std::int64_t>{-1, -1}));
}

}  // namespace
