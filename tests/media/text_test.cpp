#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "battle/state/text_styles.h"
#include "engine/text/text_renderer.h"
#include "engine/text/text_styles.h"
#include "media_fixture.h"

namespace {

class TextTest : public ::testing::Test {
  protected:
    void SetUp() override {
        r = media_test::headless(200, 100);
        ASSERT_TRUE(r);
        text = std::make_unique<engine::TextRenderer>(
            *r, engine::TextRenderer::default_font_dirs(GAME_TEST_DATA_DIR));
        ASSERT_TRUE(text->fonts_ok());
    }
    void TearDown() override { text.reset(); }
    std::unique_ptr<engine::Renderer> r;
    std::unique_ptr<engine::TextRenderer> text;
};

TEST_F(TextTest, EveryStyleCoversLatinTurkishAndCyrillic) {
    const std::string samples[] = {
        "Are you sure you want to quit? ÀÉÎÕÜßàéîõüçñ¡¿",
        "Türkçe: ŞşĞğİıÇçÖöÜü",
        "Русский: Вы уверены, что хотите выйти? ЁёЙйЪъЫыЭэЮюЯя",
        "Português Español Français Deutsch: ãõâêôáíóúñçœæ",
    };
    for (int style : {0, 2, 4, 5, 6, 22})
        for (const auto& s : samples)
            EXPECT_TRUE(text->missing_glyphs(style, s).empty()) << style << ": " << s;
    EXPECT_FALSE(text->missing_glyphs(0, "\xE4\xB8\x80").empty());  // a CJK ideograph: not in the font
}

TEST_F(TextTest, FittedTextIsNeverLargerThanItsBox) {
    const std::string long_text =
        "A very long description of an item that would never fit on one line of a small card in the shop";
    struct Box {
        int size, w, h;
    };
    for (const Box b : {Box{48, 120, 40}, Box{24, 380, 100}, Box{28, 130, 50}, Box{48, 20, 8}}) {
        const engine::ImageId img = text->render_text_fit(b.size, long_text, 2, b.w, b.h);
        ASSERT_TRUE(r->image_exists(img));
        EXPECT_LE(r->image_width(img), b.w);
        EXPECT_LE(r->image_height(img), b.h);
        EXPECT_GT(r->image_width(img), 0);
        r->free_image(img);
    }
    // A short text in a roomy box keeps its size.
    const engine::ImageId ok_fit = text->render_text_fit(28, "OK", 2, 130, 50);
    const engine::ImageId ok = text->render_text(28, "OK", 2);
    EXPECT_EQ(r->image_width(ok_fit), r->image_width(ok));
    // Wrapping on spaces makes several lines, taller than one.
    const engine::ImageId wrapped = text->render_text(20, long_text, 0, 200);
    const engine::ImageId one_line = text->render_text(20, "A", 0);
    EXPECT_LE(r->image_width(wrapped), 200);
    EXPECT_GT(r->image_height(wrapped), 2 * r->image_height(one_line));
}

TEST_F(TextTest, OutlinedStylesAreWhiteInsideAndDarkAtTheEdge) {
    const engine::ImageId img = text->render_text(40, "I", 6);
    const auto px = r->read_image(img);
    ASSERT_TRUE(px);
    bool white = false, dark_edge = false;
    for (const auto& p : px->pixels) {
        white = white || (p.a == 255 && p.r > 240 && p.g > 240 && p.b > 240);
        dark_edge = dark_edge || (p.a == 255 && p.r < 20);
    }
    EXPECT_TRUE(white);
    EXPECT_TRUE(dark_edge);
}

// Texts tinted black on plates and cards: the inside of an "0" at a small fitted size stays open,
// where the battle style's black edge, tinted black too, filled it in.
TEST_F(TextTest, InkTextsKeepTheirLettersOpenAtSmallSizes) {
    auto centre_alpha = [&](int style) {
        const engine::ImageId img = text->render_text(14, "0", style);
        const auto px = r->read_image(img);
        if (!px) return -1;
        return static_cast<int>(px->pixels[static_cast<std::size_t>(px->h / 2) * px->w + px->w / 2].a);
    };
    EXPECT_LT(centre_alpha(battle::kInkTextStyle), 64);
}

// The edge is drawn from the same lines as the letters: an edge wrapped on its own once gave a
// label whose second word stood twice, once beside the first and once below it.
TEST_F(TextTest, AnOutlinedTextWrapsItsEdgeAtTheSameWordsAsItsLetters) {
    const std::string label = "Start again from the cart";
    const int line = r->image_height(text->render_text(22, label, 2));
    const int edge = engine::text_style(6).outline;
    for (int wrap = 60; wrap <= 360; wrap += 6) {
        const int outlined = r->image_height(text->render_text(22, label, 6, wrap));
        const int plain = r->image_height(text->render_text(22, label, 2, wrap - 2 * edge));
        EXPECT_EQ((outlined - 2 * edge) / line, plain / line) << "wrap " << wrap;
    }
}

// A narrow box once made the fit split a word over lines ("BUY FOREVE R" on the army cards).
TEST_F(TextTest, FittingKeepsEveryWordWholeAndCentresItsLines) {
    struct Case {
        const char* text;
        int size, w, h;
        const char* layout;  // the lines it must show
    };
    const Case cases[] = {
        {"FOREVER", 10, 30, 20, "FOREVER"},
        {"BUY FOREVER", 10, 30, 20, "BUY\nFOREVER"},
        {"Inventory", 24, 40, 40, "Inventory"},
        {"Снаряжение", 24, 50, 30, "Снаряжение"},
    };
    for (const Case& c : cases) {
        const engine::ImageId img = text->render_text_fit(c.size, c.text, 6, c.w, c.h);
        ASSERT_TRUE(r->image_exists(img));
        const double w = r->image_width(img);
        const double h = r->image_height(img);
        EXPECT_LE(w, c.w) << c.text;
        EXPECT_LE(h, c.h) << c.text;
        // the fitted image has the shape of the expected lines at some size (or a shrunk copy)
        double best = 1e9;
        for (int size = 6; size <= c.size; ++size) {
            const engine::ImageId ref = text->render_text(size, c.layout, 6);
            best = std::min(best, std::abs(h - w * r->image_height(ref) / r->image_width(ref)));
            r->free_image(ref);
        }
        EXPECT_LE(best, 1.5) << c.text << " is not laid out as \"" << c.layout << "\"";
        r->free_image(img);
    }
    // the short second line of a wrapped question stands in the middle, not at the left edge
    const engine::ImageId q = text->render_text(24, "Are you sure you want to quit?", 2, 330);
    const auto px = r->read_image(q);
    ASSERT_TRUE(px);
    ASSERT_GT(px->h, 2 * r->image_height(text->render_text(24, "A", 2)) - 4);
    EXPECT_LE(px->w, 330);
    int left = px->w, right = 0;
    for (int y = px->h / 2 + 2; y < px->h; ++y)
        for (int x = 0; x < px->w; ++x)
            if (px->at(x, y).a > 128) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_LT(left, right);
    EXPECT_GT(left, px->w / 8);
    EXPECT_NEAR((left + right) / 2.0, px->w / 2.0, 4);
}

TEST_F(TextTest, OddInputStillGivesAnImage) {
    media_test::LogCapture logs;
    for (const std::string& s : {std::string(), std::string("\xC3"), std::string("line one\n\nline three")}) {
        const engine::ImageId img = text->render_text(20, s, 0);
        EXPECT_TRUE(r->image_exists(img));
        EXPECT_GT(r->image_height(img), 0);
    }
    const engine::ImageId unknown = text->render_text(20, "x", 99);
    EXPECT_TRUE(r->image_exists(unknown));
    EXPECT_EQ(engine::text_style(99).number, 0);
    EXPECT_EQ(logs.count_containing("unknown text style 99"), 1);
    EXPECT_TRUE(r->image_exists(text->render_text_fit(0, "zero size", 0, 50, 20)));
}

}  // namespace
