/*
 * Follows the game's start-up by running it for a chosen number of frames and reading the scene
 * name from its exit line. Runs within one test share a save folder, so their order matters: the
 * first counts as a first start and the next ones as later starts. The fade test reads screenshots
 * back as pixels and measures how far the blend has come.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Picture {
    int w = 0;
    int h = 0;
    std::vector<std::uint8_t> rgba;
    // Returned as int so that callers can subtract channels and get negative differences.
    // Coordinates are not checked, and c runs from 0 to 3 in the order red, green, blue, alpha.
    int at(int x, int y, int c) const { return rgba[(static_cast<std::size_t>(y) * w + x) * 4 + c]; }
};

std::optional<Picture> read_png(const fs::path& file) {
    SDL_Surface* raw = IMG_Load(file.string().c_str());
    if (!raw) return std::nullopt;
    // Conversion fixes the byte order whatever format the PNG had. It makes a new surface, so the
    // loaded one is freed right away, even if the conversion failed.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) return std::nullopt;
    Picture p;
    p.w = s->w;
    p.h = s->h;
    p.rgba.resize(static_cast<std::size_t>(p.w) * p.h * 4);
    // Rows are copied one by one because a surface's pitch may be larger than its width times 4.
    for (int y = 0; y < p.h; ++y)
        std::copy_n(static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch,
                    p.w * 4, p.rgba.begin() + static_cast<std::ptrdiff_t>(y) * p.w * 4);
    SDL_FreeSurface(s);
    return p;
}

class StartupFlowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("startup_flow-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // Runs the real game headless with an input script; returns its exit line.
    std::string run(int frames, const std::string& script) {
        const fs::path script_file = dir_ / "input.txt";
        // Each run overwrites the same script file, while the save folder is left as the previous
        // run made it.
        std::ofstream(script_file) << script;
        const std::string cmd = std::string("'") + GAME_BINARY + "' --headless --seed 5 --frames " +
                                std::to_string(frames) + " --save-dir '" + (dir_ / "save").string() +
                                "' --script '" + script_file.string() + "' 2>/dev/null";
        std::string out;
        FILE* p = ::popen(cmd.c_str(), "r");
        if (!p) return out;
        char buf[4096];
        std::size_t n = 0;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        const int status = ::pclose(p);
        // A non-fatal check, since the fatal ones cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
        return out.substr(0, out.find('\n'));
    }
    std::string scene_after(int frames, const std::string& script = "") {
        // Output that does not parse, or has no scene name, becomes "?", so the comparison fails
        // with a readable value instead of an exception.
        const auto j = nlohmann::json::parse(run(frames, script), nullptr, false);
        return j.is_object() && j["scene"].is_string() ? j["scene"].get<std::string>() : "?";
    }
    fs::path dir_;
};

TEST_F(StartupFlowTest, StartUpReachesTheMapThroughLoading) {
    EXPECT_EQ(scene_after(1), "free_res");
    // These short runs have already used the save folder, so the 200-frame run below is a later
    // start and does not stop at the comic.
    EXPECT_EQ(scene_after(60), "loading");
    // a tap on the loading screen (it closes a message box, if one is up) changes nothing of the way
    EXPECT_EQ(scene_after(200, "60 down 0 512 287\n62 up 0\n"), "menu");
}

// The intro comic plays between the loading scene and the world map of a first start only.
TEST_F(StartupFlowTest, AFirstStartPassesTheComicAndLaterStartsGoStraightToTheMap) {
    EXPECT_EQ(scene_after(140), "intro");
    // The run above has left its save behind. Removing it makes the next run a first start again,
    // this time long enough to get through the comic. The last run keeps the save and reaches the
    // map within 140 frames.
    fs::remove_all(dir_ / "save");
    EXPECT_EQ(scene_after(620), "menu");
    EXPECT_EQ(scene_after(140), "menu");
}

TEST_F(StartupFlowTest, LoadingFadesInOverTheStartScreen) {
    const fs::path before = dir_ / "f0.png";
    const fs::path mid = dir_ / "f5.png";
    const fs::path after = dir_ / "f40.png";
    // Frame 0 shows the old scene, 5 the blend and 40 the finished new one. The run lasts 50
    // frames so that the last shot is reached.
    run(50, "0 screenshot " + before.string() + "\n5 screenshot " + mid.string() + "\n40 screenshot " +
                after.string() + "\n");
    auto a = read_png(before);
    auto m = read_png(mid);
    auto b = read_png(after);
    ASSERT_TRUE(a && m && b);
    ASSERT_EQ(a->w, m->w);
    ASSERT_EQ(a->w, b->w);
    // Where the two scenes differ, the fifth frame of the fade is 40 % of the way to the new one.
    std::vector<double> share;
    for (int y = 0; y < a->h; y += 2)
        for (int x = 0; x < a->w; x += 2)
            for (int c = 0; c < 3; ++c) {
                // With 20 before, 220 after and 100 in between, the share is 80 / 200 = 0.4.
                // Darkening pixels give the same, as both signs flip. Small differences are
                // skipped because rounding would distort their ratio.
                const int d = b->at(x, y, c) - a->at(x, y, c);
                if (std::abs(d) > 100)
                    share.push_back(static_cast<double>(m->at(x, y, c) - a->at(x, y, c)) / d);
            }
    // Without enough differing samples the median would mean little, and with none the index below
    // would be out of range.
    ASSERT_GT(share.size(), 50u);
    // Only the middle element needs its sorted place. The median is not pulled away by pixels that
    // move on their own during the fade.
    std::nth_element(share.begin(), share.begin() + static_cast<std::ptrdiff_t>(share.size() / 2),
                     share.end());
    EXPECT_NEAR(share[share.size() / 2], 0.4, 0.08);
}

}  // namespace
