// The include rules of DESIGN.md and battle/README.md, read from the source tree: a link that runs
// up a layer fails here, before it can grow into a knot.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Lowest first; a folder includes only the folders before it.
const std::vector<std::string> kTopOrder = {"engine",      "platform", "framework", "battle",
                                            "progression", "devtools", "app"};

// The battle's own layers; inside the bottom and the middle, folders may include one another, as
// long as no two of them end up including each other, even through a third.
const std::set<std::string> kBattleBottom = {"rules", "state", "sound", "equipment", "target"};
const std::set<std::string> kBattleMiddle = {"search",    "units", "projectiles", "constructions", "commander",
                                             "boss",      "spells", "cart",       "controls"};
const std::set<std::string> kBattleTop = {"controller", "pause", "level_end", "level"};

struct Include {
    std::string file;  // relative to the root, with its line
    std::string from;  // first folder of the including file
    std::string to;    // first folder of the included path
    std::string from_sub;
    std::string to_sub;
};

std::vector<Include> includes_under(const fs::path& root) {
    static const std::regex line_re(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::vector<Include> out;
    for (const std::string& top : kTopOrder) {
        if (!fs::is_directory(root / top)) continue;
        for (const auto& e : fs::recursive_directory_iterator(root / top)) {
            const auto ext = e.path().extension();
            if (!e.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
            const fs::path rel = fs::relative(e.path(), root);
            auto it = rel.begin();
            const std::string from = (it++)->string();
            const std::string from_sub = std::next(it) == rel.end() ? "" : it->string();
            std::ifstream in(e.path());
            std::string text;
            for (int n = 1; std::getline(in, text); ++n) {
                std::smatch m;
                if (!std::regex_search(text, m, line_re)) continue;
                const fs::path inc = m[1].str();
                auto p = inc.begin();
                const std::string to = (p++)->string();
                if (std::ranges::find(kTopOrder, to) == kTopOrder.end()) continue;
                const std::string to_sub = p == inc.end() || std::next(p) == inc.end() ? "" : p->string();
                out.push_back({rel.string() + ":" + std::to_string(n), from, to, from_sub, to_sub});
            }
        }
    }
    return out;
}

int rank(const std::string& top) {
    return static_cast<int>(std::ranges::find(kTopOrder, top) - kTopOrder.begin());
}

// Every broken rule, one line each, naming the file and line of the link.
std::vector<std::string> violations(const fs::path& root) {
    std::vector<std::string> out;
    std::map<std::string, std::set<std::string>> battle_links;  // bottom and middle folders only
    std::map<std::pair<std::string, std::string>, std::string> example;
    for (const Include& i : includes_under(root)) {
        if (rank(i.to) > rank(i.from)) out.push_back(i.file + ": " + i.from + " includes " + i.to + ", a layer above it");
        if (i.from != "battle" || i.to != "battle" || i.from_sub == i.to_sub || i.from_sub.empty()) continue;
        const bool from_low = kBattleBottom.contains(i.from_sub) || kBattleMiddle.contains(i.from_sub);
        if (kBattleBottom.contains(i.from_sub) && !kBattleBottom.contains(i.to_sub))
            out.push_back(i.file + ": the battle's bottom folder " + i.from_sub + " includes " + i.to_sub);
        else if (from_low && kBattleTop.contains(i.to_sub))
            out.push_back(i.file + ": battle/" + i.from_sub + " includes the top folder " + i.to_sub);
        else if (from_low && !kBattleTop.contains(i.to_sub)) {
            battle_links[i.from_sub].insert(i.to_sub);
            example.try_emplace({i.from_sub, i.to_sub}, i.file);
        }
        if (!from_low && !kBattleTop.contains(i.from_sub))
            out.push_back(i.file + ": battle/" + i.from_sub + " belongs to no layer of battle/README.md");
    }
    // A folder that reaches itself again through the ones it includes closes a loop.
    for (const auto& [start, direct] : battle_links) {
        for (const std::string& first : direct) {
            std::vector<std::string> stack{first};
            std::set<std::string> seen;
            bool loops = false;
            while (!stack.empty() && !loops) {
                const std::string at = stack.back();
                stack.pop_back();
                loops = at == start;
                if (!seen.insert(at).second) continue;
                for (const std::string& next : battle_links[at]) stack.push_back(next);
            }
            if (loops) {
                out.push_back(example[{start, first}] + ": battle/" + start + " includes " + first +
                              ", which leads back to it");
                break;
            }
        }
    }
    return out;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
}

TEST(Layering, SourceTreeKeepsTheIncludeRules) {
    const auto broken = violations(GAME_SOURCE_DIR);
    EXPECT_TRUE(broken.empty()) << joined(broken);
}

// A small tree with one link of each kind that runs up: the checker must name every one.
TEST(Layering, LinksThatRunUpAreNamed) {
    const fs::path root = fs::path(testing::TempDir()) / "layering_fixture";
    fs::remove_all(root);
    auto write = [&](const std::string& rel, const std::string& text) {
        fs::create_directories((root / rel).parent_path());
        std::ofstream(root / rel) << text;
    };
    write("engine/core/a.h", "#include \"framework/game.h\"\n");
    write("battle/state/s.h", "#include \"battle/units/unit.h\"\n");
    write("battle/units/u.cpp", "#include \"battle/controller/main_game_ctrl.h\"\n#include \"battle/search/s.h\"\n");
    write("battle/search/s.cpp", "#include \"battle/units/unit.h\"\n");
    write("battle/cart/ok.cpp", "#include \"battle/units/unit.h\"\n#include \"engine/core/world.h\"\n");
    write("app/main.cpp", "#include \"devtools/x.h\"\n#include \"engine/core/world.h\"\n");
    const std::string report = joined(violations(root));
    fs::remove_all(root);

    EXPECT_NE(report.find("engine/core/a.h:1: engine includes framework"), std::string::npos) << report;
    EXPECT_NE(report.find("battle/state/s.h:1: the battle's bottom folder state includes units"), std::string::npos)
        << report;
    EXPECT_NE(report.find("battle/units/u.cpp:1: battle/units includes the top folder controller"), std::string::npos)
        << report;
    EXPECT_NE(report.find("battle/search/s.cpp:1: battle/search includes units, which leads back to it"), std::string::npos)
        << report;
    EXPECT_NE(report.find("battle/units/u.cpp:2: battle/units includes search, which leads back to it"), std::string::npos)
        << report;
    EXPECT_EQ(report.find("cart"), std::string::npos) << report;
    EXPECT_EQ(report.find("app/"), std::string::npos) << report;
}

}  // namespace
