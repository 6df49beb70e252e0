/*
 * Drives the game through its command line with a fixed seed, a small headless window and a
 * scripted pair of taps, then judges the battle by the JSON that run_game hands back. The fixture
 * gives each test a temporary folder that holds the tap script and one save folder per run.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "tests/support/run_game.h"

namespace {

namespace fs = std::filesystem;

using test_support::run_game;

class BattleE2eTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The random suffix keeps tests that run at the same time out of each other's folders.
        std::random_device rd;
        dir_ = fs::temp_directory_path() / ("battle_e2e-" + std::to_string(rd()));
        fs::create_directories(dir_);
        // Two taps on the first card, in window pixels of the small window.
        std::ofstream(dir_ / "taps.txt") << "900 down 0 137 126\n901 up 0\n2000 down 0 137 126\n2001 up 0\n";
    }
    void TearDown() override {
        // Taking an error code keeps a failed removal from throwing out of the teardown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    nlohmann::json battle(int level, int frames, const std::string& save) {
        return run_game("--headless --window 256x144 --seed 5 --battle " + std::to_string(level) +
                        " --frames " + std::to_string(frames) + " --script '" + (dir_ / "taps.txt").string() +
                        "' --save-dir '" + (dir_ / save).string() + "'");
    }
    fs::path dir_;
};

TEST_F(BattleE2eTest, LevelOneRunsToItsEndTheSameWayTwice) {
    std::ifstream list(fs::path(GAME_TEST_DATA_DIR) / "main_game" / "level_settings.json");
    const int time = nlohmann::json::parse(list, nullptr, false)[0]["time"].get<int>();
    // Five seconds more than the countdown at 60 frames a second, so a time of 120 gives 7500
    // frames and the battle ends by itself before the run does.
    const int frames = (time + 5) * 60;
    const nlohmann::json a = battle(0, frames, "a");
    const nlohmann::json b = battle(0, frames, "b");
    ASSERT_TRUE(a.contains("battle")) << a.dump();
    EXPECT_EQ(a["scene"], "main_game");
    EXPECT_EQ(a["battle"]["win"], 0);  // the time-out: the level's time after the first second shown
    EXPECT_GT(a["battle"]["frame"].get<int>(), time * 60);
    EXPECT_LT(a["battle"]["frame"].get<int>(), frames);
    EXPECT_EQ(a.dump(), b.dump());
}

TEST_F(BattleE2eTest, ALevelOutsideTheListGoesToTheWorldMap) {
    const nlohmann::json r = battle(99, 200, "c");
    EXPECT_EQ(r["scene"], "menu") << r.dump();
    EXPECT_FALSE(r.contains("battle"));
}

}  // namespace
