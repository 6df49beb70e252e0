#include <gtest/gtest.h>
#include <sys/wait.h>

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

class PauseE2eTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device rd;
        dir_ = fs::temp_directory_path() / ("pause_e2e-" + std::to_string(rd()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // Taps in window pixels of the 256 x 144 window (a quarter of the reference screen).
    nlohmann::json battle(const std::string& taps, int frames) {
        std::ofstream(dir_ / "taps.txt") << taps;
        return run_game("--headless --window 256x144 --seed 5 --battle 0 --frames " + std::to_string(frames) +
                        " --script '" + (dir_ / "taps.txt").string() + "' --save-dir '" +
                        (dir_ / "s").string() + "'");
    }
    fs::path dir_;
};

// The pause button at the top left, then the pause's right-hand choice (retreat) under the plate.
TEST_F(PauseE2eTest, PauseButtonThenRetreatReachesTheWorldMap) {
    const nlohmann::json r = battle("600 down 0 10 10\n601 up 0\n700 down 0 92 91\n701 up 0\n", 900);
    EXPECT_EQ(r["scene"], "menu") << r.dump();
    EXPECT_FALSE(r.contains("battle"));
}

// On a wide window, after the commander has walked and the camera followed, the pause is drawn
// over the view and its Retreat is where it is seen (the middle of the 1730 x 575 window is scene
// x 512 + 353).
TEST_F(PauseE2eTest, AfterTheCameraMovedRetreatIsWhereItIsDrawnOnAWideWindow) {
    std::ofstream(dir_ / "walk.txt") << "200 down 0 150 505\n203 move 0 225 505\n330 up 0\n"
                                        "345 down 0 40 40\n348 up 0\n420 down 0 720 362\n422 up 0\n";
    const nlohmann::json r = run_game("--headless --window 1730x575 --seed 5 --battle 4 --frames 700 --script '" +
                                      (dir_ / "walk.txt").string() + "' --save-dir '" + (dir_ / "s").string() +
                                      "'");
    EXPECT_EQ(r["scene"], "menu") << r.dump();
}

// Paused long enough for the time-out, the battle is still running after continue.
TEST_F(PauseE2eTest, ThePausedBattleDoesNotTimeOut) {
    const nlohmann::json r = battle("600 down 0 10 10\n601 up 0\n8000 down 0 128 91\n8001 up 0\n", 8300);
    EXPECT_EQ(r["scene"], "main_game") << r.dump();
    EXPECT_FALSE(r.contains("battle")) << "no result yet: the countdown stood still";
}

}  // namespace
