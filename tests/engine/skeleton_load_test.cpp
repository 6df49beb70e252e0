/*
 * Checks what loading a skeleton does with good, faulty and unreadable input, using the log as the
 * witness. A LogCapture collects the messages while the loader runs, and each test then looks for
 * the expected text and uses the resulting skeleton through a SkeletonInstance or the drawing
 * code. A faulty document must still give data with at least one bone, and an unreadable file must
 * give a placeholder that can be played and hit. Drawing goes to a memory surface, so no window is
 * needed.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/skeleton/skeleton_data.h"
#include "engine/skeleton/skeleton_draw.h"
#include "engine/skeleton/skeleton_instance.h"

namespace {

using nlohmann::json;

// Diverts log messages into lines for as long as the object lives, then puts the earlier sink
// back. The sink holds a pointer to this object, so the object must stay where it is while
// installed.
struct LogCapture {
    std::vector<std::string> lines;
    engine::LogSink previous;
    LogCapture() {
        previous =
            engine::set_log_sink([this](engine::LogLevel, std::string_view m) { lines.emplace_back(m); });
    }
    ~LogCapture() { engine::set_log_sink(previous); }
    // Looks for a substring, so tests can check the telling part of a message without fixing its
    // full wording.
    bool has(const std::string& part) const {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};

TEST(SkeletonLoad, SampleLoadsClean) {
    LogCapture log;
    const auto data =
        engine::load_skeleton_data(std::string(GAME_SOURCE_DIR) + "/tests/engine/data/arm.json");
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    EXPECT_FALSE(data->placeholder);
    EXPECT_EQ(data->bones.size(), 3u);
    EXPECT_EQ(data->slots.size(), 3u);
    EXPECT_EQ(data->images().size(), 3u);
    const int attack = data->find_animation("attack");
    // The result is used as an index below, so a negative one has to stop the test here.
    ASSERT_GE(attack, 0);
    EXPECT_EQ(data->animations[attack].frames, 30);
    ASSERT_EQ(data->animations[attack].events.size(), 1u);
    EXPECT_EQ(data->animations[attack].events[0].frame, 21);
    // The mix length belongs to the ordered pair, from idle to attack, and is looked up by
    // animation index.
    EXPECT_EQ(data->mix_frames(data->find_animation("idle"), attack), 6);
}

// One broken document, with a label for failure messages and a piece of text that its log output
// must contain.
struct FaultCase {
    const char* what;
    json doc;
    const char* logged;
};

// Every fault leaves a usable skeleton: poses, plays and boxes without crashing.
TEST(SkeletonLoad, FaultsAreLoggedAndLeaveAUsableSkeleton) {
    // Sound parts shared by the cases below, so that each document is broken in one place only.
    const json bones = {{{"name", "root"}}, {{"name", "arm"}, {"parent", "root"}, {"x", 10}}};
    const json region = {{"image", "a.png"}, {"width", 10}, {"height", 10}};
    const FaultCase cases[] = {
        {"unknown parent",
         {{"bones", {{{"name", "root"}}, {{"name", "arm"}, {"parent", "nope"}}}}},
         "unknown parent \"nope\""},
        {"slot on an unknown bone",
         {{"bones", bones},
          {"slots", {{{"name", "s"}, {"bone", "elbow"}, {"attachment", "a"}}}},
          {"skins", {{"default", {{"s", {{"a", region}}}}}}}},
         "slot \"s\": unknown bone \"elbow\""},
        {"timeline of an unknown bone",
         {{"bones", bones},
          {"animations",
           {{"idle", {{"frames", 10}, {"bones", {{"leg", {{"rotate", {{{"frame", 0}, {"value", 5}}}}}}}}}}}}},
         "animation \"idle\" bone \"leg\": unknown bone"},
        {"bad number", {{"bones", {{{"name", "root"}, {"x", "ten"}}}}}, "\"x\" is not a number"},
        {"bad frames",
         {{"bones", bones}, {"animations", {{"idle", {{"frames", -3}}}}}},
         "\"frames\" must be above 0"},
        {"region without a size",
         {{"bones", bones},
          {"slots", {{{"name", "s"}, {"bone", "arm"}, {"attachment", "a"}}}},
          {"skins", {{"default", {{"s", {{"a", {{"image", "a.png"}}}}}}}}}},
         "width and height must be above 0"},
        {"image outside the folder",
         {{"bones", bones},
          {"slots", {{{"name", "s"}, {"bone", "arm"}}}},
          {"skins",
           {{"default", {{"s", {{"a", {{"image", "../../x.png"}, {"width", 1}, {"height", 1}}}}}}}}}},
         "must stay inside the skeleton's folder"},
        {"short polygon",
         {{"bones", bones},
          {"slots", {{{"name", "s"}, {"bone", "arm"}}}},
          {"skins", {{"default", {{"s", {{"b", {{"type", "boundingbox"}, {"vertices", {1, 2, 3}}}}}}}}}}},
         "at least 3 x, y pairs"},
        {"event past the end",
         {{"bones", bones},
          {"animations", {{"idle", {{"frames", 10}, {"events", {{{"frame", 12}, {"name", "hit"}}}}}}}}},
         "past the end"},
        {"no bones", {{"slots", json::array()}}, "no bones"},
        {"bad colour",
         {{"bones", bones}, {"slots", {{{"name", "s"}, {"bone", "arm"}, {"color", "red"}}}}},
         "colour \"red\""},
        {"group of unknown slots",
         {{"bones", bones}, {"groups", {{"g", {"s", 3}}}}},
         "group \"g\": \"s\" is not a slot"},
    };
    for (const FaultCase& c : cases) {
        // A fresh capture for each case, so a message from an earlier fault cannot satisfy a later
        // check.
        LogCapture log;
        const auto data = engine::parse_skeleton_data(c.doc, "broken.json", ".");
        EXPECT_TRUE(log.has("skeleton broken.json: ")) << c.what;
        EXPECT_TRUE(log.has(c.logged)) << c.what << ": " << (log.lines.empty() ? "" : log.lines.front());
        ASSERT_FALSE(data->bones.empty()) << c.what;
        engine::SkeletonInstance pose(data);
        // Several of these documents have no usable "idle". The result is ignored because playing
        // a missing animation must work too.
        pose.set_animation(0, "idle");
        // Twelve steps run past the end of the 10-frame animations, so reaching the end is covered
        // as well.
        for (int i = 0; i < 12; ++i) pose.advance();
        // A mirrored and turned placement takes the box through the full transform. The result
        // does not matter here, only that the call gets through.
        pose.bounds({5, 5, -1, 1, 30});
        pose.take_signals();
    }
}

TEST(SkeletonLoad, UnreadableFilesGiveThePlaceholder) {
    const auto dir = std::filesystem::temp_directory_path() / ("skeleton_load_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The temporary stream closes at the end of this statement, so the cut-off JSON is on disk
    // before it is loaded. missing.json is never created.
    std::ofstream(dir / "bad.json") << "{ \"bones\": [ { \"name\": ";
    for (const auto& path : {dir / "bad.json", dir / "missing.json"}) {
        LogCapture log;
        const auto data = engine::load_skeleton_data(path);
        EXPECT_TRUE(data->placeholder);
        EXPECT_TRUE(log.has(path.filename().string())) << path;
        engine::SkeletonInstance pose(data);
        // Unknown animations play as empty stand-ins that still end, so end handlers run.
        EXPECT_FALSE(pose.set_animation(0, "death", false));
        pose.advance();
        EXPECT_TRUE(pose.finished(0));
        EXPECT_EQ(pose.animation_name(), "death");
        const auto box = pose.bounds({100, 300});
        EXPECT_FALSE(box.empty);
        // Scene y grows downwards, so this point lies 50 above the skeleton's origin. The
        // placeholder has a real area and can still be hit.
        EXPECT_TRUE(pose.contains({100, 300}, 100, 250));
    }
    std::filesystem::remove_all(dir);
}

TEST(SkeletonLoad, MissingImageIsLoggedAndNotDrawn) {
    LogCapture log;
    const auto data =
        engine::load_skeleton_data(std::string(GAME_SOURCE_DIR) + "/tests/engine/data/arm.json");
    engine::SkeletonInstance pose(data);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA8888);
    // The software renderer draws straight into the surface, which is why it is destroyed before
    // the surface is freed.
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    // The lookup finds no image at all, so drawing must cope with a null texture and log the path
    // it wanted.
    engine::SkeletonDrawTarget target{renderer, [](const std::string&) { return nullptr; }};
    engine::draw_skeleton(target, pose, {});
    EXPECT_TRUE(log.has("images/upper.png is missing"));
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

// The extension alone decides, in either case of letters. A folder called "skeleton" does not
// count, and neither does a bare "json" without a dot.
TEST(SkeletonLoad, SpriteCacheTellsSkeletonsByTheirExtension) {
    EXPECT_TRUE(engine::is_skeleton_path("main_game/units/ally/ally_swordsman.json"));
    EXPECT_TRUE(engine::is_skeleton_path("A.JSON"));
    EXPECT_FALSE(engine::is_skeleton_path("main_game/skeleton/skills/skeleton_skill_0.png"));
    EXPECT_FALSE(engine::is_skeleton_path("json"));
}

}  // namespace
