/*
 * Runs the whole runtime headlessly with a small world and checks drawing, animation, input, sound
 * and system services together. The fixture's start() builds the runtime from a command line,
 * attaches a world with one scene and adds a Painter. Tests then step the world with run_frame()
 * and look at window pixels or at counters that the instances keep. The two tests that launch the
 * game's binary check it from outside, through its output and the pictures it writes.
 */
#include "engine/app/runtime.h"

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "framework/assets/asset_names.h"
#include "engine/gfx/draw_self.h"
#include "engine/system/language.h"
#include "media_fixture.h"

namespace {

namespace fs = std::filesystem;
using media_test::is_colour;

// The other options keep their defaults; a test sets its script or language on the result before
// passing it to start().
engine::CommandLine headless_cl(int w, int h) {
    engine::CommandLine cl;
    cl.headless = true;
    cl.window_w = w;
    cl.window_h = h;
    return cl;
}

// Draws known shapes and counts what reaches it. Its hooks use rt without a check, so rt has to be
// set before the first frame runs.
struct Painter final : engine::Instance {
    engine::Runtime* rt = nullptr;
    int presses = 0;
    int ends = 0;
    void step() override { presses += rt->input().touch_pressed(0); }
    void draw() override {
        rt->gfx().draw_rect(0, 0, 100, 100, 0xFF0000);
        engine::draw_self(rt->gfx(), *this);
    }
    // In the 1024 x 575 view this is the bottom right corner, a spot the red square of draw()
    // never touches, so overlay and scene can be told apart.
    void draw_gui() override { rt->gfx().draw_rect(974, 525, 1024, 575, 0x00FF00); }
    void animation_end(int) override { ++ends; }
};

// Stands in for a game that puts the frame on the window itself; it draws nothing while automatic
// drawing is on.
struct PostDrawer final : engine::Instance {
    engine::Runtime* rt = nullptr;
    void draw_post() override {
        if (!rt->gfx().auto_draw())
            rt->gfx().draw_image_stretched(rt->gfx().frame_image(), 0, 0, 0, 256, 144);
    }
};

class RuntimeTest : public ::testing::Test {
  protected:
    // A helper and not SetUp, because each test needs its own command line and the runtime is
    // built from it.
    void start(engine::CommandLine cl) {
        rt = std::make_unique<engine::Runtime>(cl, GAME_TEST_DATA_DIR);
        ASSERT_TRUE(rt->ok());
        world = std::make_unique<engine::World>();
        world->add_scene({"start", -1, 1024, 575, nullptr});
        world->start("start");
        rt->attach(*world);
        // The world owns the instance; painter is only borrowed and is valid until the world is
        // reset.
        painter = world->create<Painter>(0, 0);
        painter->rt = rt.get();
    }
    void TearDown() override {
        // The world goes first because its instances hold plain pointers to the runtime.
        world.reset();
        rt.reset();
    }
    std::unique_ptr<engine::Runtime> rt;
    std::unique_ptr<engine::World> world;
    Painter* painter = nullptr;
};

TEST_F(RuntimeTest, FrameDrawsSceneAndOverlayThroughTheView) {
    start(headless_cl(512, 288));  // half the reference size
    world->run_frame();
    const auto px = rt->gfx().read_window();
    // At half size the red square of 100 units ends at pixel 50, so x 25 is inside and x 60
    // outside. Pixel (500, 280) is view position (1000, 560), inside the green overlay square.
    EXPECT_TRUE(is_colour(px.at(25, 25), 255, 0, 0));
    EXPECT_TRUE(is_colour(px.at(60, 25), 0, 0, 0));
    EXPECT_TRUE(is_colour(px.at(500, 280), 0, 255, 0));

    // With the automatic drawing off, only the post-draw stage puts the frame on the window.
    world->create<PostDrawer>(0, 0)->rt = rt.get();
    rt->gfx().set_auto_draw(false);
    world->run_frame();
    const auto manual = rt->gfx().read_window();
    EXPECT_TRUE(is_colour(manual.at(10, 10), 255, 0, 0));  // the frame shrunk into the corner
    EXPECT_TRUE(is_colour(manual.at(60, 25), 0, 0, 0));
    EXPECT_TRUE(is_colour(manual.at(500, 280), 0, 0, 0));  // not copied in full
}

TEST_F(RuntimeTest, ImagesAnimateAndFireTheirEnd) {
    start(headless_cl(256, 144));
    engine::PixelBuffer strip;
    strip.w = 30;
    strip.h = 10;
    strip.pixels.assign(300, engine::Rgba{0, 0, 255, 255});
    painter->sprite_index = rt->gfx().image_from_pixels(strip);
    // The picture is three times as wide as it is high, yet it stays one frame: nothing is split
    // by shape.
    ASSERT_EQ(rt->gfx().image_frames(painter->sprite_index), 1);
    painter->image_speed = 0.5;
    for (int i = 0; i < 4; ++i) world->run_frame();
    EXPECT_EQ(painter->ends, 2);  // one frame, half a frame per step: wraps every two steps
}

TEST_F(RuntimeTest, MessageBoxTakesThePressThatClosesIt) {
    const fs::path script = fs::temp_directory_path() / ("media_msgbox_script_" + std::to_string(::getpid()) + ".txt");
    // The temporary stream is closed at the end of this statement, so the script is complete on
    // disk before the runtime loads it.
    std::ofstream(script) << "1 down 0 100 100\n2 up 0\n3 down 0 100 100\n";
    auto cl = headless_cl(512, 288);
    cl.script = script.string();
    start(cl);
    // Shown before the first frame, so that the box is already open when the scripted press of
    // frame 1 arrives.
    rt->message_boxes().show("sprite load error: x.png");
    // This is script frame 0. The four calls in this test run frames 0 to 3, which puts the
    // closing press in the second and the counted one in the fourth.
    world->run_frame();
    const auto px = rt->gfx().read_window();
    EXPECT_GT(px.at(256, 144 - 35).r, 200);  // the light plate in the middle
    world->run_frame();                      // the press closes it and stays unseen
    EXPECT_FALSE(rt->message_boxes().open());
    world->run_frame();
    world->run_frame();
    EXPECT_EQ(painter->presses, 1);  // only the second press reached the game
    fs::remove(script);
}

struct ResumeListener : engine::Instance {
    int resumes = 0;
    void async(const engine::AsyncEvent& e) override { resumes += e.type == engine::kResumeEvent; }
};

TEST_F(RuntimeTest, ReturnToTheForegroundReachesTheGameOnce) {
    start(headless_cl(256, 144));
    auto* l = world->create<ResumeListener>(0, 0);
    SDL_Event e{};
    // Goes through SDL's own event queue, so the runtime has to collect it while the world runs
    // its frame.
    e.type = SDL_APP_DIDENTERFOREGROUND;
    SDL_PushEvent(&e);
    world->run_frame();
    // A second frame shows that the event is not delivered again.
    world->run_frame();
    EXPECT_EQ(l->resumes, 1);
}

TEST_F(RuntimeTest, ShippedSoundsAreFoundByName) {
    start(headless_cl(256, 144));
    // Goes through the whole list of names, so a sound that is listed but cannot be played fails
    // here with its name.
    for (std::string_view name : assets::kSounds) {
        const std::string n(name);
        EXPECT_NE(rt->audio().play(n), -1) << n;
        EXPECT_TRUE(rt->audio().is_playing(n)) << n;
    }
}

TEST_F(RuntimeTest, SystemServicesHeadless) {
    auto cl = headless_cl(256, 144);
    cl.lang = "de_DE.UTF-8";
    start(cl);
    EXPECT_EQ(rt->language(), "de");
    auto& sys = rt->system();
    sys.queue_prompt_answer(42);
    // An empty answer is a result of its own: the prompt must hand it back and not fall back to
    // the initial value. Answers are used up in the order they were queued.
    sys.queue_prompt_answer(std::nullopt);
    EXPECT_EQ(sys.prompt_integer("level", 3), 42);
    EXPECT_EQ(sys.prompt_integer("level", 3), std::nullopt);
    EXPECT_EQ(sys.prompt_integer("level", 3), 3);  // no answer left: the initial value
    sys.set_clipboard("seed 1234");
    EXPECT_EQ(sys.clipboard(), "seed 1234");
    EXPECT_TRUE(sys.open_url("https://example.com/privacy"));
    EXPECT_EQ(sys.last_url(), "https://example.com/privacy");
    sys.request_quit();
    // The quit was requested beforehand, so run() has to return after at most one frame.
    rt->run(*world);
    EXPECT_LE(world->frame(), 1);
}

TEST(LanguageTest, LocaleTextsToCodes) {
    // Only the leading language part counts, in lower case, whether an underscore or a hyphen
    // follows. "C" and texts that do not start with letters give an empty code.
    const std::array<std::pair<const char*, const char*>, 7> cases{{
        {"de_DE.UTF-8", "de"},
        {"ru_RU", "ru"},
        {"tr", "tr"},
        {"PT-br", "pt"},
        {"C", ""},
        {"", ""},
        {"12_34", ""},
    }};
    for (auto [in, out] : cases) EXPECT_EQ(engine::language_from_locale(in), out) << in;
    EXPECT_EQ(engine::device_language("fr"), "fr");
    // Without a given language the answer depends on the machine, so the test only asks that there
    // is one.
    EXPECT_FALSE(engine::device_language().empty());
}

TEST(EndToEnd, HeadlessRunWithScriptWritesScreenshots) {
    const fs::path dir = fs::temp_directory_path() / ("media_e2e_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path script = dir / "script.txt", mid = dir / "mid.png", last = dir / "last.png";
    // All scripted frames lie below the eight that are run, so the shot of frame 4 is taken before
    // the game ends.
    std::ofstream(script) << "# tap and a shot\n2 down 0 100 100\n3 up 0\n4 screenshot " << mid.string()
                          << "\n";
    // Only standard output is read and its first line must be the JSON summary; log text on the
    // error stream is dropped.
    const std::string cmd = std::string(GAME_BINARY) + " --headless --frames 8 --window 640x360 --script " +
                            script.string() + " --screenshot " + last.string() + " --save-dir " +
                            (dir / "save").string() + " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[256] = {};
    const std::string out = fgets(buf, sizeof buf, p) ? buf : "";
    // pclose() also waits for the game to end, so both pictures are finished before they are
    // opened below.
    EXPECT_EQ(pclose(p), 0);
    // With exceptions turned off, bad or empty output gives a value that is no object, and the
    // next check fails showing the text.
    const auto line = nlohmann::json::parse(out, nullptr, false);
    ASSERT_TRUE(line.is_object()) << out;
    EXPECT_EQ(line["frames"], 8);
    EXPECT_TRUE(line["scene"].is_string());
    for (const auto& f : {mid, last}) {
        SDL_Surface* s = IMG_Load(f.string().c_str());
        ASSERT_NE(s, nullptr) << f;
        EXPECT_EQ(s->w, 640);
        EXPECT_EQ(s->h, 360);
        SDL_FreeSurface(s);
    }
    fs::remove_all(dir);
}

// A screenshot is written whole or not at all, and only a written one is reported.
TEST(Screenshot, AFailedWriteIsReportedAndLeavesNothingBehind) {
    const fs::path dir = fs::temp_directory_path() / ("shot_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "plain") << "x";
    engine::PixelBuffer px;
    px.w = 4;
    px.h = 3;
    px.pixels.assign(12, engine::Rgba{10, 20, 30, 255});
    // Three ways to fail: a kernel file that cannot be replaced, a path that runs through the
    // plain file, and a target that is itself a folder.
    for (const fs::path& bad : {fs::path("/proc/version"), dir / "plain" / "shot.png", dir})
        EXPECT_FALSE(engine::Renderer::save_png(px, bad)) << bad;
    // Only "plain" may be in the folder, so a partly written or temporary file left by a failed
    // save is noticed.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "a leftover";

    ASSERT_TRUE(engine::Renderer::save_png(px, dir / "shot.png"));
    SDL_Surface* s = IMG_Load((dir / "shot.png").string().c_str());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 4);
    EXPECT_EQ(s->h, 3);
    SDL_FreeSurface(s);

    // The game's own line says so, not "screenshot: FILE".
    const std::string cmd = std::string(GAME_BINARY) + " --headless --no-draw --frames 3 --save-dir " +
                            (dir / "save").string() + " --screenshot /proc/version 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[512];
    while (fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
    EXPECT_NE(out.find("screenshot not written: /proc/version"), std::string::npos) << out;
    // The failure text does not contain this one, so finding it would mean the game also reported
    // a success.
    EXPECT_EQ(out.find("screenshot: /proc/version"), std::string::npos) << out;
    fs::remove_all(dir);
}

}  // namespace
