/*
 * Reads the tab-separated text table into one list of texts per language. The contents are cut
 * into numbered lines and handed to Parser in file order, since the first line that is neither
 * blank nor a comment fixes the columns for all rows after it. Rows are checked and completed with
 * English before they are stored, which keeps every language list as long as the key list. Faults
 * are logged with the source name and the reading goes on.
 */
#include "framework/text/text_table.h"

#include <fstream>
#include <set>
#include <sstream>

#include "engine/core/log.h"

namespace framework {

namespace {

// Empty cells are kept: a line with two tabs in a row has an empty cell between them. There is at
// least one cell, so callers may use front(). The views point into the line and must not outlive
// it.
std::vector<std::string_view> split_cells(std::string_view line) {
    std::vector<std::string_view> cells;
    size_t start = 0;
    while (true) {
        const size_t tab = line.find('\t', start);
        if (tab == std::string_view::npos) {
            cells.push_back(line.substr(start));
            return cells;
        }
        cells.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
}

std::string unescape(std::string_view cell) {
    std::string out;
    out.reserve(cell.size());
    for (size_t i = 0; i < cell.size(); ++i) {
        // The character after the backslash is consumed with it, so an escaped backslash followed
        // by n gives a backslash and an n, not a line break. A lone backslash at the end of a cell
        // is kept.
        if (cell[i] == '\\' && i + 1 < cell.size()) {
            const char next = cell[i + 1];
            if (next == 'n' || next == 't' || next == '\\') {
                out += next == 'n' ? '\n' : next == 't' ? '\t' : '\\';
                ++i;
                continue;
            }
        }
        out += cell[i];
    }
    return out;
}

// Takes lines in order, then finish() once, which moves the table out. The source name is only a
// view, so its text must outlive the parser.
class Parser {
  public:
    explicit Parser(std::string_view source) : source_(source) {}

    void line(std::string_view text, int number) {
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        if (text.empty() || text.front() == '#') return;
        if (header_seen_) {
            row(text, number);
        } else {
            header(text, number);
        }
    }

    TextTable finish() {
        if (!header_seen_) warn(0, "no header row; the table is empty");
        return std::move(table_);
    }

  private:
    void warn(int number, std::string_view what) {
        std::string message = std::string(source_);
        if (number > 0) message += ":" + std::to_string(number);
        message += ": ";
        message += what;
        engine::log_warning(message);
    }

    void header(std::string_view text, int number) {
        header_seen_ = true;
        const auto cells = split_cells(text);
        if (cells.front() != "key") warn(number, "header should start with \"key\"");
        std::set<std::string, std::less<>> seen;
        for (size_t i = 1; i < cells.size(); ++i) {
            const std::string code(cells[i]);
            if (code.empty() || !seen.insert(code).second) {
                warn(number, "empty or repeated language column \"" + code + "\" ignored");
                // An ignored column still takes an empty slot, because columns_[i] is matched with
                // cell i + 1 in every row. Without it, later languages would read their
                // neighbour's texts.
                columns_.emplace_back();
                continue;
            }
            columns_.push_back(code);
            // Creates the empty list at once, so language() finds this code even when no row
            // follows.
            table_.texts[code];
        }
        if (!seen.contains(kFallbackLanguage)) {
            warn(number, "no English column; missing texts stay empty");
        }
    }

    void row(std::string_view text, int number) {
        const auto cells = split_cells(text);
        const std::string key(cells.front());
        if (key.empty()) {
            warn(number, "row without a key ignored");
            return;
        }
        if (table_.key_index(key) >= 0) {
            warn(number, "repeated key \"" + key + "\" ignored");
            return;
        }
        if (cells.size() > columns_.size() + 1) {
            warn(number, "key \"" + key + "\": cells beyond the header ignored");
        }
        std::map<std::string, std::string, std::less<>> found;
        for (size_t i = 0; i < columns_.size(); ++i) {
            if (columns_[i].empty()) continue;
            // A short row counts as having empty cells at its end. With columns en, de, fr and a
            // row holding only the key "ok" and "OK", de and fr start empty, take "OK" below and
            // are named in one warning.
            found[columns_[i]] = i + 1 < cells.size() ? unescape(cells[i + 1]) : std::string();
        }
        const std::string english =
            found.contains(kFallbackLanguage) ? found.find(kFallbackLanguage)->second : std::string();
        std::string missing;
        for (auto& [code, value] : found) {
            if (!value.empty() || code == kFallbackLanguage) continue;
            value = english;
            missing += (missing.empty() ? "" : ", ") + code;
        }
        if (!missing.empty())
            warn(number, "key \"" + key + "\" has no text in " + missing + "; English used");
        if (english.empty() && found.contains(kFallbackLanguage)) {
            warn(number, "key \"" + key + "\" has no English text");
        }
        // Rows are rejected before this point, and found holds every column in use, so the key and
        // its texts are added together and share one index.
        table_.keys.push_back(key);
        for (auto& [code, value] : found) table_.texts[code].push_back(std::move(value));
    }

    std::string_view source_;
    bool header_seen_ = false;
    std::vector<std::string> columns_;  // per header column after "key"; empty = ignored column
    TextTable table_;
};

}  // namespace

const std::vector<std::string>* TextTable::language(std::string_view code) const {
    const auto it = texts.find(code);
    return it == texts.end() ? nullptr : &it->second;
}

// A linear search, run once for each row while parsing and once for each key when the language
// changes; lookups by localize use TextState's own index.
int TextTable::key_index(std::string_view key) const {
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == key) return static_cast<int>(i);
    }
    return -1;
}

TextTable parse_text_table(std::string_view contents, std::string_view source) {
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    // A byte-order mark left in place would become part of the first line, so the first header
    // cell would not equal "key".
    if (contents.starts_with(kBom)) contents.remove_prefix(kBom.size());
    Parser parser(source);
    int number = 0;
    size_t start = 0;
    while (start <= contents.size()) {
        const size_t end = contents.find('\n', start);
        const size_t stop = end == std::string_view::npos ? contents.size() : end;
        // Comments and blank lines are counted too, so the numbers in warnings match the file. A
        // final line break yields one more empty line, which the parser skips.
        parser.line(contents.substr(start, stop - start), ++number);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return parser.finish();
}

TextTable load_text_table(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        engine::log_error("text table " + path.string() + " cannot be read; no texts loaded");
        return {};
    }
    std::ostringstream contents;
    contents << file.rdbuf();
    // Both temporary strings live until the call returns, and the table holds its own copies, so
    // no view is left behind.
    return parse_text_table(contents.str(), path.string());
}

}  // namespace framework
