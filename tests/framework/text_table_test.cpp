/*
 * Checks the translation table the game ships and the parser that reads it. The first group of
 * tests loads lang/texts.tsv once through shipped and goes over its languages and keys for
 * completeness, English wording, placeholders, line breaks and font glyphs. The second feeds small
 * literal tables to parse_text_table, or a missing path to load_text_table, and checks what is
 * kept and what is logged. Messages are read through LogCapture, which has to exist before the
 * call whose messages are wanted.
 */
#include "framework/text/text_table.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "framework/text/localisation.h"

namespace {

using framework::TextTable;

// The table must hold exactly as many languages as this list and each one named in it, so a column
// added to the file needs an entry here.
constexpr std::array<std::string_view, 7> kLanguages = {"en", "de", "es", "fr", "pt", "tr", "ru"};

// The English interface words as the screens must show them.
const std::vector<std::pair<std::string, std::string>> kEnglishWords = {
    {"stats", "STATS"},
    {"health", "HEALTH"},
    {"strength", "STRENGTH"},
    {"magic", "MAGIC"},
    {"distance", "ATK DISTANCE"},
    {"melee", "MELEE"},
    {"range", "RANGE"},
    {"damage", "DAMAGE"},
    {"points", "Points available:"},
    {"spells", "SPELLS"},
    {"heal", "HEAL"},
    {"magical_damage", "Mag. Dmg"},
    {"magical_support", "Mag. Sup"},
    {"new_item", "New Item!"},
    {"exp", "EXP: +$_"},
    {"rewards", "REWARDS:"},
    {"victory", "Victory!"},
    {"defeat", "Defeat!"},
    {"retreat", "Retreat"},
    {"start again", "Start again"},
    {"continue", "Continue"},
    {"leave", "Leave"},
    {"new_unit", "New unit!"},
    {"pause", "Pause"},
    {"reach", "Reach LVL $_ to open"},
    {"forever", "BUY FOREVER"},
    {"try", "TRY"},
    {"squad", "Squad"},
    {"trial", "TRIAL"},
    {"cart", "Battle cart"},
    {"reserve_camp", "Reserve camp"},
    {"left_hand", "Left Hand"},
    {"right_hand", "Right Hand"},
    {"head", "Head"},
    {"body", "Body"},
    {"legs", "Legs"},
    {"setleft_hand", "Set Left Hand"},
    {"setright_hand", "Set Right Hand"},
    {"sethead", "Set Head"},
    {"setbody", "Set Body"},
    {"setlegs", "Set Legs"},
    {"sethelmet", "Set Helmet"},
    {"cuirass", "Cuirass"},
    {"setcuirass", "Set Cuirass"},
    {"boots", "Boots"},
    {"setboots", "Set Boots"},
    {"inventory", "Inventory"},
    {"description", "Description"},
    {"equip", "Equip"},
    {"diamonds", "Diamonds"},
    {"body_parts", "Body parts"},
    {"best_choice", "Best choice!"},
    {"balanced", "Balanced"},
    {"small", "Small"},
    {"big", "Big"},
    {"medium", "Medium"},
    {"huge", "Huge"},
    {"massive", "Massive"},
    {"commander", "Commander"},
    {"army", "Army"},
    {"shop", "Shop"},
    {"start", "Start"},
    {"music", "Music"},
    {"privacy", "Privacy policy"},
    {"terms", "Terms of use"},
    {"congrats", "Congratulations!"},
    {"completed", "You have completed the game"},
    {"ok", "OK"},
    {"no_inet", "Oops. No internet connection!"},
    {"exit", "Are you sure you want to quit?"},
    {"rate_game", "Rate the game"},
    {"rate_it", "Rate it!"},
    {"more_games", "More games"},
    {"parents", "Parents"},
};

// Collects log messages for as long as it lives, then puts the earlier sink back. The sink holds
// this object's address, so the object must not be copied or moved; nested captures have to end in
// reverse order, as locals do.
struct LogCapture {
    std::vector<std::string> lines;
    engine::LogSink previous;
    LogCapture() {
        // Each message is copied into a string, because the view need not outlive the call.
        previous =
            engine::set_log_sink([this](engine::LogLevel, std::string_view m) { lines.emplace_back(m); });
    }
    ~LogCapture() { engine::set_log_sink(previous); }
    bool any_contains(std::string_view part) const {
        for (const auto& l : lines) {
            if (l.find(part) != std::string::npos) return true;
        }
        return false;
    }
};

// Loaded on the first call in the process and kept to its end, so references into it stay valid.
// Messages from loading appear during that first call only.
const TextTable& shipped() {
    static const TextTable table = framework::load_text_table(GAME_TEST_DATA_DIR "/lang/texts.tsv");
    return table;
}

// The code must be a language of the table, as the pointer is used unchecked. An unknown key gives
// index -1, which becomes a huge size_t, and at() then throws instead of returning some other
// text.
const std::string& text(std::string_view code, std::string_view key) {
    const auto* texts = shipped().language(code);
    return texts->at(static_cast<size_t>(shipped().key_index(key)));
}

// Counts matches that do not overlap: in "a$_b$_" the first is at 1, the search resumes at 3 and
// finds the second at 4. The part must not be empty, or the search would never move on.
size_t count_of(const std::string& s, std::string_view part) {
    size_t n = 0;
    for (size_t at = s.find(part); at != std::string::npos; at = s.find(part, at + part.size())) ++n;
    return n;
}

// Strict UTF-8 decoding; nullopt on any malformed sequence.
std::optional<std::vector<char32_t>> decode_utf8(const std::string& s) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The lead byte tells how many continuation bytes follow; a stray continuation byte
        // matches none of the patterns and gives -1. For the Cyrillic letter U+041F, bytes D0 9F:
        // D0 >> 5 is 6, so one more byte follows.
        int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
        if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) return std::nullopt;
        // Keeps only the payload bits of the lead byte: the mask is 0x1F, 0x0F or 0x07 for one,
        // two or three more bytes. D0 leaves 0x10, and adding 9F gives (0x10 << 6) | 0x1F = 0x41F.
        char32_t cp = extra == 0 ? b : b & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((c >> 6) != 0x2) return std::nullopt;
            cp = (cp << 6) | (c & 0x3F);
        }
        static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        // Refuses a character written in more bytes than it needs (C0 80 decodes to 0, below the
        // two-byte minimum of 0x80), values past the end of Unicode, and surrogate halves.
        if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

TEST(ShippedTextTable, HasEveryKeyInOrderAndEveryLanguageComplete) {
    // Has to be in place before shipped is called for the first time, since the file is read in
    // that call.
    LogCapture log;
    const TextTable& table = shipped();
    EXPECT_TRUE(log.lines.empty()) << "first message: " << (log.lines.empty() ? "" : log.lines.front());
    // The rows of the shipped file are the keys the game looks up, in the same order.
    ASSERT_EQ(table.keys, framework::text_keys());
    ASSERT_EQ(table.texts.size(), kLanguages.size());
    for (auto code : kLanguages) {
        const auto* texts = table.language(code);
        ASSERT_NE(texts, nullptr) << code;
        // Stops the test on a mismatch, because the loop below uses one index for both lists.
        ASSERT_EQ(texts->size(), table.keys.size()) << code;
        for (size_t i = 0; i < texts->size(); ++i) {
            EXPECT_FALSE((*texts)[i].empty()) << code << " " << table.keys[i];
        }
    }
}

TEST(ShippedTextTable, EnglishWordsAreThoseOfTheScreens) {
    for (const auto& [key, english] : kEnglishWords) EXPECT_EQ(text("en", key), english) << key;
}

TEST(ShippedTextTable, OtherLanguagesAreTranslatedWhereItShows) {
    // The first language switch a player sees is the settings window's: its OK must change.
    for (auto code : kLanguages) {
        if (code != "en") {
            EXPECT_NE(text(code, "ok"), text("en", "ok")) << code;
        }
    }
    // A language column copied from English would keep most long texts identical.
    for (auto code : kLanguages) {
        if (code == "en") continue;
        int same = 0;
        for (const auto& key : shipped().keys) same += text(code, key) == text("en", key);
        // Up to four texts may equal the English ones, as short words and names can coincide
        // between languages.
        EXPECT_LT(same, 5) << code;
    }
}

TEST(ShippedTextTable, PlaceholderOnlyInExpAndReach) {
    for (auto code : kLanguages) {
        for (const auto& key : shipped().keys) {
            // A translation that loses or doubles the $_ placeholder fails, as does one that
            // brings it into any other text.
            const size_t expected = key == "exp" || key == "reach" ? 1 : 0;
            EXPECT_EQ(count_of(text(code, key), "$_"), expected) << code << " " << key;
        }
    }
}

TEST(ShippedTextTable, StoryTextsAreOneLineExceptTheQuotation) {
    const std::vector<std::string> tovask_keys = {"item_name_17", "item_desc_17", "spell_name_2",
                                                  "spell_desc_2"};
    for (auto code : kLanguages) {
        const std::string name = code == "ru" ? "Товаск" : "Tovask";
        for (const auto& key : shipped().keys) {
            const std::string& s = text(code, key);
            if (key == "spell_desc_0") {
                // quotation, blank line, attribution
                const size_t gap = s.find("\n\n");
                ASSERT_NE(gap, std::string::npos) << code;
                EXPECT_GT(gap, 0u) << code;
                EXPECT_GT(s.size(), gap + 2) << code;
                // The blank line already accounts for both line breaks, so the quotation and its
                // attribution must each be a single line.
                EXPECT_EQ(count_of(s, "\n"), 2u) << code;
            } else {
                EXPECT_EQ(s.find('\n'), std::string::npos) << code << " " << key;
            }
            EXPECT_EQ(s.find('\t'), std::string::npos) << code << " " << key;
            // A plain substring search, so a form of the name with an ending added still matches.
            // The comparison below works both ways: the four listed keys must name him and the
            // others must not.
            const bool names_him = s.find(name) != std::string::npos;
            const bool should = std::find(tovask_keys.begin(), tovask_keys.end(), key) != tovask_keys.end();
            EXPECT_EQ(names_him, should) << code << " " << key;
        }
    }
}

struct FontCloser {
    void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};

TEST(ShippedTextTable, EveryCharacterHasAGlyphInTheGameFonts) {
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    for (const char* path : {GAME_TEST_DATA_DIR "/fonts/DejaVuSans.ttf", GAME_TEST_DATA_DIR "/fonts/DejaVuSans-Bold.ttf"}) {
        // Owned by the loop body, so each font is closed before TTF_Quit runs.
        std::unique_ptr<TTF_Font, FontCloser> font(TTF_OpenFont(path, 24));
        ASSERT_NE(font, nullptr) << path << ": " << TTF_GetError();
        for (auto code : kLanguages) {
            for (const auto& key : shipped().keys) {
                const auto cps = decode_utf8(text(code, key));
                ASSERT_TRUE(cps.has_value()) << "bad UTF-8 in " << code << " " << key;
                for (char32_t cp : *cps) {
                    // A line break is not drawn, so the fonts need no glyph for it.
                    if (cp == U'\n') continue;
                    EXPECT_TRUE(TTF_GlyphIsProvided32(font.get(), static_cast<Uint32>(cp)))
                        << path << ": U+" << std::hex << static_cast<unsigned>(cp) << " in " << code << " "
                        << key;
                }
            }
        }
    }
    TTF_Quit();
}

TEST(TextTableParse, EscapesCommentsAndLineEndings) {
    LogCapture log;
    // Covers a byte order mark before the comment, CRLF and LF endings in one file, a blank line
    // and a key with a space. In the cells, backslash n and backslash t become a line break and a
    // tab, a doubled backslash becomes one, and an unknown escape such as \q stays as written.
    const TextTable table = framework::parse_text_table(
        "\xEF\xBB\xBF# comment\r\n"
        "key\ten\tde\r\n"
        "\r\n"
        "a b\tline\\none\ttab\\there\r\n"
        "slash\tC:\\\\dir\tkeep \\q as is\n");
    EXPECT_TRUE(log.lines.empty());
    ASSERT_EQ(table.keys, (std::vector<std::string>{"a b", "slash"}));
    EXPECT_EQ(*table.language("en"), (std::vector<std::string>{"line\none", "C:\\dir"}));
    EXPECT_EQ(*table.language("de"), (std::vector<std::string>{"tab\there", "keep \\q as is"}));
    EXPECT_EQ(table.language("fr"), nullptr);
    EXPECT_EQ(table.key_index("slash"), 1);
    EXPECT_EQ(table.key_index("nope"), -1);
}

TEST(TextTableParse, MissingCellsFallBackToEnglishAndAreLogged) {
    LogCapture log;
    // The three rows are a row that ends early, an empty cell in the middle and a cell too many.
    // "short" takes Hello for both de and ru; "empty" takes Bye for de only; in "long" the fourth
    // cell, D, has no column and is dropped.
    const TextTable table = framework::parse_text_table(
        "key\ten\tde\tru\n"
        "short\tHello\n"
        "empty\tBye\t\tПока\n"
        "long\tA\tB\tC\tD\n");
    ASSERT_EQ(table.keys.size(), 3u);
    EXPECT_EQ(*table.language("de"), (std::vector<std::string>{"Hello", "Bye", "B"}));
    EXPECT_EQ(*table.language("ru"), (std::vector<std::string>{"Hello", "Пока", "C"}));
    EXPECT_TRUE(log.any_contains("\"short\" has no text in de, ru"));
    EXPECT_TRUE(log.any_contains("\"empty\" has no text in de"));
    EXPECT_TRUE(log.any_contains("\"long\": cells beyond the header ignored"));
}

TEST(TextTableParse, MalformedInputKeepsWhatCanBeRead) {
    struct Case {
        const char* name;
        std::string contents;
        std::vector<std::string> keys;
        std::string logged;
    };
    // No row may make the parser give up: a bad header name or a missing English column is logged
    // and the keys are still read. The junk row passes its length, 12, because the literal
    // contains a zero byte that would otherwise end it; its key is the three bytes before the tab.
    const std::vector<Case> cases = {
        {"empty file", "", {}, "no header row"},
        {"comments only", "# a\n# b\n", {}, "no header row"},
        {"repeated key keeps the first",
         "key\ten\na\tone\na\ttwo\nb\tthree\n",
         {"a", "b"},
         "repeated key \"a\""},
        {"row without key", "key\ten\n\tlost\nb\tkept\n", {"b"}, "row without a key"},
        {"repeated language column", "key\ten\ten\nk\tx\ty\n", {"k"}, "repeated language column"},
        {"no English column", "key\tde\nk\t\n", {"k"}, "no English column"},
        {"bad header name", "id\ten\nk\tx\n", {"k"}, "header should start with \"key\""},
        {"binary junk", std::string("key\ten\n\xff\xfe\0\t\x01", 12), {std::string("\xff\xfe\0", 3)}, ""},
    };
    for (const auto& c : cases) {
        LogCapture log;
        const TextTable table = framework::parse_text_table(c.contents, "test");
        EXPECT_EQ(table.keys, c.keys) << c.name;
        // Holds for every input, since key_index is used to index each language's list.
        for (const auto& [code, texts] : table.texts) EXPECT_EQ(texts.size(), table.keys.size()) << c.name;
        // An empty logged means that the row makes no demand on the messages.
        if (!c.logged.empty()) {
            EXPECT_TRUE(log.any_contains(c.logged)) << c.name;
        }
    }
    // The keys alone cannot show which of two repeated rows won, so the text is checked too.
    const TextTable first = framework::parse_text_table("key\ten\na\tone\na\ttwo\n");
    EXPECT_EQ(first.language("en")->front(), "one");
}

// A missing file is no exception: the result is an empty table, and the path appears in the log.
TEST(TextTableLoad, MissingFileIsLoggedAndEmpty) {
    LogCapture log;
    const TextTable table = framework::load_text_table("/nonexistent/texts.tsv");
    EXPECT_TRUE(table.keys.empty());
    EXPECT_TRUE(table.texts.empty());
    EXPECT_TRUE(log.any_contains("/nonexistent/texts.tsv"));
}

}  // namespace
