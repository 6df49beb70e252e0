#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_game.h"

namespace {

// The campaign player at a person's pace over the first levels from an empty save area: every
// battle line is well formed, each level is won within three tries, the first three at the first
// try with a good part of the clock left (where a player learns the controls), and the summary
// agrees with the lines.
TEST(Campaign, TheFirstFiveLevelsAreWonAtAHumanPace) {
    const test_support::CommandOutput r = test_support::run_command(
        std::string("'") + CAMPAIGN_BINARY + "' --pace human --seed 3 --levels 5 --max-tries 3 --data '" +
        GAME_TEST_DATA_DIR + "' 2>/dev/null");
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
    std::ifstream list(std::string(GAME_TEST_DATA_DIR) + "/main_game/level_settings.json");
    const nlohmann::json levels = nlohmann::json::parse(list, nullptr, false);
    ASSERT_TRUE(levels.is_array() && levels.size() >= 5);
    const nlohmann::json sum = lines.back()["campaign"];
    ASSERT_TRUE(sum.is_object()) << out;
    EXPECT_EQ(sum["levels_won"], 5);
    EXPECT_LE(sum["max_tries"].get<int>(), 3);
    EXPECT_EQ(sum["battles"].get<std::size_t>(), lines.size() - 1);
    std::int64_t frames = 0;
    int level = 1;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        const auto& b = lines[i];
        for (const char* k : {"level", "try", "won", "frames", "money", "crystals", "commander_hp", "end",
                              "time_left", "lowest_hp", "allies_lost"})
            ASSERT_TRUE(b.contains(k)) << k << " in " << b.dump();
        EXPECT_EQ(b["level"], level) << b.dump();
        EXPECT_GE(b["money"].get<double>(), 0);
        EXPECT_GE(b["allies_lost"].get<int>(), 0);
        const double low = b["lowest_hp"].get<double>();
        EXPECT_TRUE(low >= 0 && low <= 1) << b.dump();
        frames += b["frames"].get<std::int64_t>();
        const std::string end = b["end"];
        EXPECT_EQ(b["won"].get<bool>(), end == "won") << b.dump();
        if (end == "killed") {
            EXPECT_EQ(b["commander_hp"].get<double>(), 0) << b.dump();
        }
        if (b["won"].get<bool>()) {
            // a won battle is a fight, not a walk to the palisade
            EXPECT_GE(b["frames"].get<int>(), 10 * 60) << b.dump();
            EXPECT_GT(b["time_left"].get<double>(), 0) << b.dump();
            ++level;
        }
        if (b["level"].get<int>() <= 3) {
            EXPECT_EQ(b["try"], 1) << b.dump();
            const double limit = levels[b["level"].get<std::size_t>() - 1]["time"].get<double>();
            EXPECT_GE(b["time_left"].get<double>(), 0.4 * limit) << b.dump();
        }
    }
    EXPECT_EQ(sum["frames"].get<std::int64_t>(), frames);
}

}  // namespace
