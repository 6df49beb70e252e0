// The art manifest and the asset names are written by tools/artgen/make_manifest.py and committed;
// an edit to one side alone would ship art the code does not name, or names without art.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The first line where the two differ, for the failure message.
std::string first_difference(const std::string& a, const std::string& b) {
    std::istringstream sa(a), sb(b);
    std::string la, lb;
    for (int n = 1;; ++n) {
        const bool ha = static_cast<bool>(std::getline(sa, la)), hb = static_cast<bool>(std::getline(sb, lb));
        if (!ha && !hb) return "none";
        if (!ha || !hb || la != lb)
            return "line " + std::to_string(n) + ": committed \"" + (ha ? la : "<end>") + "\", written \"" +
                   (hb ? lb : "<end>") + "\"";
    }
}

TEST(GeneratedFiles, CommittedManifestAndAssetNamesAreWhatTheScriptWrites) {
    const fs::path src = GAME_SOURCE_DIR;
    const fs::path out = fs::path(testing::TempDir()) / "manifest_check";
    fs::remove_all(out);
    const std::string cmd = "python3 \"" + (src / "tools/artgen/make_manifest.py").string() + "\" --out \"" +
                            out.string() + "\" > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    for (const char* rel : {"data/art/manifest.json", "framework/assets/asset_names.h"}) {
        SCOPED_TRACE(rel);
        const std::string committed = read(src / rel);
        const std::string written = read(out / rel);
        ASSERT_FALSE(written.empty());
        EXPECT_TRUE(committed == written) << "run tools/artgen/make_manifest.py and commit both files; first "
                                          << "difference at " << first_difference(committed, written);
    }
    fs::remove_all(out);
}

}  // namespace
