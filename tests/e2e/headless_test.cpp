#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

namespace {

namespace fs = std::filesystem;

struct GameRun {
    // Stays -1 when the process could not be started or did not exit normally, so it never matches
    // an expected code.
    int exit_code = -1;
    std::string out;
};

// Runs the game with fixed arguments (no outside input reaches the command).
GameRun run_game(const std::string& args) {
    GameRun r;
    // The path is quoted for the shell, and stderr is dropped so that log text cannot mix with the
    // output under test.
    const std::string cmd = std::string("'") + GAME_BINARY + "' " + args + " 2>/dev/null";
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    // Closed only after reading to the end: a child with a full pipe would otherwise block or be
    // cut off while writing.
    const int status = ::pclose(p);
    if (WIFEXITED(status)) r.exit_code = WEXITSTATUS(status);
    return r;
}

class HeadlessTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The folder is only named here, not created, which lets the first test check that the
        // game creates it.
        save_ = fs::temp_directory_path() / ("headless_test-" + std::to_string(::getpid()));
        fs::remove_all(save_);
    }
    void TearDown() override {
        // The error code overload keeps a failed cleanup from throwing out of the teardown.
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
    // With exceptions turned off, bad JSON gives a discarded value, and the assertion can show the
    // line.
    auto j = nlohmann::json::parse(line, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << line;
    EXPECT_TRUE(j["instances"].is_number_integer());
    EXPECT_TRUE(fs::is_directory(save_));
}

TEST_F(HeadlessTest, BadFlagExitsWithUsageNotCrash) {
    fs::create_directories(save_);
    const fs::path long_script = save_ / "long.txt";
    {
        std::ofstream out(long_script);
        const std::string line = "1 down 0 10 10\n";
        for (std::size_t n = 0; n <= (4u << 20) / line.size(); ++n) out << line;
    }
    // A script with no end (a device), a folder or a file too long for a script is refused before
    // it is read, as an empty save folder is.
    const std::string cases[] = {"--headless --frames -3",
                                 "--no-draw --frames 3",
                                 "--headless --frames 3 --script /dev/zero",
                                 "--headless --frames 3 --script '" + save_.string() + "'",
                                 "--headless --frames 3 --script '" + long_script.string() + "'",
                                 "--headless --frames 3 --save-dir ''"};
    for (const std::string& flags : cases) {
        GameRun r = run_game(flags + " --save-dir '" + save_.string() + "'");
        EXPECT_EQ(r.exit_code, 2) << flags;
        EXPECT_TRUE(r.out.empty()) << flags << ": the game ran";
    }
}

// A file that cannot be opened gives an empty string, so callers must check for that before
// comparing.
std::string file_bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A run that skips drawing must play the same game, and the pictures it is asked for must be the
// pictures a drawn run makes: a mid-battle script shot and the last frame.
TEST_F(HeadlessTest, NoDrawPlaysTheSameGameAndDrawsTheFramesAskedFor) {
    fs::create_directories(save_);
    std::string lines[2];
    std::string shots[2][2];
    for (int pass = 0; pass < 2; ++pass) {
        // Each pass gets its own save folder, otherwise the second would start from the progress
        // of the first.
        const fs::path dir = save_ / std::to_string(pass);
        fs::create_directories(dir);
        const fs::path script = dir / "script.txt", mid = dir / "mid.png", last = dir / "last.png";
        // The temporary stream closes at the end of this statement, so the script is on disk
        // before the game starts.
        std::ofstream(script) << "170 screenshot " << mid.string() << "\n";
        GameRun r =
            run_game(std::string("--headless") + (pass ? " --no-draw" : "") +
                     " --seed 5 --battle 2 --frames 240 --window 640x360 --script '" + script.string() +
                     "' --screenshot '" + last.string() + "' --save-dir '" + (dir / "save").string() + "'");
        ASSERT_EQ(r.exit_code, 0) << r.out;
        // Takes the text from the last opening brace, which works as long as the final line holds
        // no nested object.
        lines[pass] = r.out.substr(r.out.rfind('{'));
        shots[pass][0] = file_bytes(mid);
        shots[pass][1] = file_bytes(last);
        // Two missing pictures would compare as equal, so emptiness has to be ruled out first.
        ASSERT_FALSE(shots[pass][0].empty() || shots[pass][1].empty()) << "pass " << pass;
    }
    EXPECT_EQ(lines[0], lines[1]);
    EXPECT_NE(lines[0].find(R"("scene":"main_game")"), std::string::npos) << lines[0];
    // Comparing inside EXPECT_TRUE keeps raw PNG bytes out of the failure message.
    EXPECT_TRUE(shots[0][0] == shots[1][0]) << "the script's shot differs";
    EXPECT_TRUE(shots[0][1] == shots[1][1]) << "the last frame differs";
    EXPECT_FALSE(shots[0][0] == shots[0][1]) << "the two shots should show different moments";
}

}  // namespace
