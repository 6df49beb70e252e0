#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_game.h"

namespace {

// The campaign player over the first levels from an empty save area: every battle line is well
// formed, each level is won within three tries, and the summary agrees with the lines.
TEST(Campaign, TheFirstFiveLevelsArePlayedThroughAndWon) {
    const test_support::CommandOutput r = test_support::run_command(
        std::string("'") + CAMPAIGN_BINARY + "' --seed 3 --levels 5 --max-tries 3 --data '" + GAME_TEST_DATA_DIR +
        "' 2>/dev/null");
    EXPECT_TRUE(r.ok) << r.out;
    const std::string& out = r.out;
    std::vector<nlohmann::json> lines;
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);) {
        auto j = nlohmann::json::parse(l, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << "not a JSON line: " << l;
        lines.push_back(j);
    }
    ASSERT_GE(lines.size(), 6u) << out;
    const nlohmann::json sum = lines.back()["campaign"];
    ASSERT_TRUE(sum.is_object()) << out;
    EXPECT_EQ(sum["levels_won"], 5);
    EXPECT_LE(sum["max_tries"].get<int>(), 3);
    EXPECT_EQ(sum["battles"].get<std::size_t>(), lines.size() - 1);
    std::int64_t frames = 0;
    int level = 1;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        const auto& b = lines[i];
        for (const char* k : {"level", "try", "won", "frames", "money", "crystals", "commander_hp"})
            ASSERT_TRUE(b.contains(k)) << k << " in " << b.dump();
        EXPECT_EQ(b["level"], level) << b.dump();
        EXPECT_GE(b["money"].get<double>(), 0);
        frames += b["frames"].get<std::int64_t>();
        if (b["won"].get<bool>()) {
            // a won battle is a fight, not a walk to the palisade, and ends well before its timer
            EXPECT_GE(b["frames"].get<int>(), 40 * 60) << b.dump();
            EXPECT_LE(b["frames"].get<int>(), 240 * 60) << b.dump();
            ++level;
        }
    }
    EXPECT_EQ(sum["frames"].get<std::int64_t>(), frames);
}

}  // namespace
