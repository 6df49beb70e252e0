#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace framework {

// The text table of every language, as read from data/lang/texts.tsv.
//
// File format (UTF-8, one record per line, cells separated by a tab):
// - lines whose first character is '#' are comments; blank lines are skipped;
// - the first other line is the header: "key" and then one language code per column;
// - every further line is one key and its text in each language of the header, in column order;
// - inside a cell, "\n" stands for a line break, "\t" for a tab and "\\" for a backslash;
//   any other backslash is kept as it stands;
// - a trailing carriage return (CRLF files) and a leading byte-order mark are ignored.
//
// Reading never fails: a fault is logged and what could be read is kept. A cell that is missing or
// empty takes the English text; a duplicate key keeps its first row.
struct TextTable {
    std::vector<std::string> keys;  // in file order
    // Per language code of the header: one text per entry of `keys`, index-aligned with it.
    std::map<std::string, std::vector<std::string>, std::less<>> texts;

    // The texts of a language, or null when the table has no column for it.
    const std::vector<std::string>* language(std::string_view code) const;
    // Index of a key in `keys`, or -1.
    int key_index(std::string_view key) const;
};

inline constexpr std::string_view kFallbackLanguage = "en";

// `source` names the text in log messages.
TextTable parse_text_table(std::string_view contents, std::string_view source = "text table");
// A missing or unreadable file is logged and gives an empty table.
TextTable load_text_table(const std::filesystem::path& path);

}  // namespace framework
