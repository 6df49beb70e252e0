#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

namespace {

namespace fs = std::filesystem;

struct GameRun {
    int exit_code = -1;
    std::string out;
};

// Runs the game with fixed arguments (no outside input reaches the command).
GameRun run_game(const std::string& args) {
    GameRun r;
    const std::string cmd = std::string("'") + GAME_BINARY + "' " + args + " 2>/dev/null";
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    const int status = ::pclose(p);
    if (WIFEXITED(status)) r.exit_code = WEXITSTATUS(status);
    return r;
}

class HeadlessTest : public ::testing::Test {
  protected:
    void SetUp() override {
        save_ = fs::temp_directory_path() / ("headless_test-" + std::to_string(::getpid()));
        fs::remove_all(save_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(save_, ec);
    }
    fs::path save_;
};

TEST_F(HeadlessTest, RunsSixtyFramesAndPrintsWhereItEnded) {
    GameRun r = run_game("--headless --frames 60 --seed 7 --save-dir '" + save_.string() + "'");
    ASSERT_EQ(r.exit_code, 0) << r.out;
    ASSERT_FALSE(r.out.empty());
    const std::string line = r.out.substr(0, r.out.find('\n'));
    // key order is part of the line's contract; where start-up has got to after 60 frames is not
    EXPECT_EQ(line.rfind(R"({"frames":60,"scene":")", 0), 0u) << line;
    EXPECT_NE(line.find(R"(","instances":)"), std::string::npos) << line;
    auto j = nlohmann::json::parse(line, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << line;
    EXPECT_TRUE(j["instances"].is_number_integer());
    EXPECT_TRUE(fs::is_directory(save_));
}

TEST_F(HeadlessTest, BadFlagExitsWithUsageNotCrash) {
    GameRun r = run_game("--headless --frames -3 --save-dir '" + save_.string() + "'");
    EXPECT_EQ(r.exit_code, 2);
}

}  // namespace
