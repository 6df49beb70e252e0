#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/files/saved_map.h"

// Progress made in one run of the game must be what the next run starts from: a win and a defeat
// in separate runs, with a plain start-up between them, add up in the saved profile.

namespace {

namespace fs = std::filesystem;

int run_game(const std::string& args) {
    const std::string cmd = std::string("'") + GAME_BINARY + "' " + args + " >/dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class ProgressRestartTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("progress_restart-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        std::ofstream(dir_ / "win.txt") << "520 key W\n";
        std::ofstream(dir_ / "lose.txt") << "520 key L\n";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // Fixed arguments only: the paths are the test's own temporary folder.
    int run(const std::string& extra) {
        return run_game("--headless --window 256x144 --seed 5 --save-dir '" + (dir_ / "save").string() +
                        "' --data '" GAME_TEST_DATA_DIR "' " + extra);
    }
    std::string script(const char* name) const { return "'" + (dir_ / name).string() + "'"; }
    fs::path dir_;
};

TEST_F(ProgressRestartTest, AWinThenADefeatAcrossRestartsAddUpInTheProfile) {
    ASSERT_EQ(run("--frames 700 --battle 0 --script " + script("win.txt")), 0);
    ASSERT_EQ(run("--frames 320"), 0);  // a plain start-up must not undo the win
    ASSERT_EQ(run("--frames 700 --battle 1 --script " + script("lose.txt")), 0);
    ASSERT_EQ(run("--frames 320"), 0);

    std::ifstream levels_file(fs::path(GAME_TEST_DATA_DIR) / "main_game" / "level_settings.json");
    const nlohmann::json levels = nlohmann::json::parse(levels_file);
    const nlohmann::json& first = levels.at(0).at("rewards");
    const nlohmann::json& second = levels.at(1).at("rewards");

    const engine::LoadResult params = engine::load_saved_map(dir_ / "save" / "user_params.json");
    ASSERT_EQ(params.status, engine::LoadStatus::ok);
    const engine::SavedMap& p = params.map;
    EXPECT_EQ(p.number("money", -1), first.at("win_gold").get<double>() + second.at("lose_gold").get<double>());
    EXPECT_EQ(p.number("crystals", -1), first.at("win_crystals").get<double>());
    EXPECT_EQ(p.number("cur_lvl", -1), 1);
    EXPECT_GE(p.number("upgr_points", -1), 1);  // the first win lifts the commander to level 1
    bool archer = false;
    for (const engine::SavedValue& v : p.list("avail_units")) archer = archer || v.string() == "archer";
    EXPECT_TRUE(archer);

    const engine::LoadResult marks = engine::load_saved_map(dir_ / "save" / "mark_new.json");
    ASSERT_EQ(marks.status, engine::LoadStatus::ok);
    EXPECT_EQ(marks.map.number("unit", 0), 1);
}

}  // namespace
