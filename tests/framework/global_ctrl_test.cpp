/*
 * Drives global_ctrl through scene changes, posted events and key presses, then checks what ends
 * up in the framework state and in the saved update map. The fixture makes a game on a temporary
 * directory, seeds the update counters and creates the controller; go and post run the frames
 * needed for an effect to show. The keypad test builds its own games, because it needs a headless
 * runtime and two different platforms.
 */
#include "framework/global/global_ctrl.h"

#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "engine/app/runtime.h"
#include "engine/files/saved_map.h"
#include "framework/saved/saved_state.h"
#include "framework/scenes/scenes.h"
#include "game_fixture.h"

namespace {

namespace room = framework::room;
using framework::Saved;

class GlobalCtrlTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g = fwtest::make_game(dir.path());
        // get_setting is not called here, so the values the controller works on are set by hand.
        // Starting flexible_start at 2 lets one close show up as 3.
        g->fw.current_mod = "en";
        g->fw.updMap.set("flexible_start", 2);
        g->fw.updMap.set("immediate_start", 0);
        g->fw.updMap.set("last_showFlex", framework::kLastShowFlexDefault);
        ctrl = g->world.create<framework::global_ctrl>(1, 1);
    }
    // Runs frames until the target's name appears, giving up after 60, since a change takes more
    // than one frame. The assertion returns from this helper only, so the calling test goes on
    // after a failure.
    void go(int target, int clear = 1) {
        framework::room_goto_ext(g->world, target, framework::kTransitionCut, clear);
        const std::string name = g->world.find_scene(target)->name;
        for (int i = 0; i < 60 && g->world.scene_name() != name; ++i) g->world.run_frame();
        ASSERT_EQ(g->world.scene_name(), name);
    }
    void post(const std::string& type, nlohmann::json data) {
        g->world.post_async({type, std::move(data)});
        // The frame delivers the queued event, so callers can check its effect right after post.
        g->world.run_frame();
    }
    engine::SavedMap saved_upd() {
        auto r = engine::load_saved_map(g->paths.save_path(framework::saved_file(Saved::updMap)));
        EXPECT_EQ(r.status, engine::LoadStatus::ok);
        return r.map;
    }
    // Members are destroyed in reverse order: the game goes first, its save directory after it.
    fwtest::TempDir dir;
    std::unique_ptr<framework::Game> g;
    framework::global_ctrl* ctrl = nullptr;
};

TEST_F(GlobalCtrlTest, PreviousSceneSkipsThePassThroughScene) {
    EXPECT_EQ(g->fw.room_pre, engine::none);
    g->world.start("menu");
    go(room::crystal_shop);
    EXPECT_EQ(g->fw.room_pre, room::menu);
    go(room::main_game);
    EXPECT_EQ(g->fw.room_pre, room::crystal_shop);
    go(room::pause, 0);
    EXPECT_EQ(g->fw.room_pre, room::main_game);
}

TEST_F(GlobalCtrlTest, UpdatePromptResultsAreCountedOnceAndSavedAsTheyShouldBe) {
    using namespace std::chrono;
    // The expected date is the wall clock just before the event. The 60 second tolerance allows
    // for a slow run and still tells the new date from the seeded default.
    const double now = duration<double>(system_clock::now().time_since_epoch()).count();
    post(framework::kUpdateEvent, {{"event", "Flexible_close"}});
    EXPECT_EQ(g->fw.updMap.number("flexible_start", 0), 3);
    EXPECT_NEAR(g->fw.updMap.get("last_showFlex")->date().seconds, now, 60);
    EXPECT_EQ(saved_upd(), g->fw.updMap);

    post(framework::kUpdateEvent, {{"event", "Immediate_close"}});
    EXPECT_EQ(g->fw.updMap.number("immediate_start", 0), 1);
    // Memory has moved on to 1 while the file still holds the 0 written by the flexible close. The
    // fallback of -1 would expose a missing key.
    EXPECT_EQ(saved_upd().number("immediate_start", -1), 0) << "not saved";

    // This event takes the counters from 3 and 1 back to 0, restores the default date and saves,
    // so file and memory agree again.
    post(framework::kUpdateEvent, {{"event", "Last_ver"}});
    EXPECT_EQ(g->fw.updMap.number("flexible_start", -1), 0);
    EXPECT_EQ(g->fw.updMap.number("immediate_start", -1), 0);
    EXPECT_EQ(g->fw.updMap.get("last_showFlex")->date(), framework::kLastShowFlexDefault);
    EXPECT_EQ(saved_upd(), g->fw.updMap);

    const auto kept = g->fw.updMap;
    // An event that is not a text, or is absent altogether, has to leave the map as it was.
    post(framework::kUpdateEvent, {{"event", 7}});
    post(framework::kUpdateEvent, nlohmann::json::object());
    EXPECT_EQ(g->fw.updMap, kept);
}

TEST_F(GlobalCtrlTest, RemoteConfigurationFlag) {
    post("remote_config", {{"id", "remote_config"}, {"fetch", 0}});
    EXPECT_EQ(g->fw.remote_init, 0);
    post("remote_config", {{"id", "remote_config"}, {"fetch", 1}});
    EXPECT_EQ(g->fw.remote_init, 1);
}

struct Battle : engine::Instance, framework::after_resume_target {
    int resumed = 0;
    void after_resume() override { ++resumed; }
};

TEST_F(GlobalCtrlTest, ReturnToTheAppReachesTheBattleOnlyInTheBattle) {
    g->world.start("menu");
    auto* b = g->world.create<Battle>(0, 0);
    // Persistence carries the instance through the clearing change to main_game, so b stays valid
    // and the same counter is read in both scenes.
    b->persistent = true;
    post(framework::kAfterResumeEvent, nlohmann::json::object());
    EXPECT_EQ(b->resumed, 0);
    go(room::main_game);
    post(framework::kAfterResumeEvent, nlohmann::json::object());
    EXPECT_EQ(b->resumed, 1);
}

TEST(GlobalCtrlKeys, KeypadSetsWindowSizesAndRestartsTheSceneOnTheDesktopOnly) {
    engine::CommandLine cl;
    cl.headless = true;
    engine::Runtime runtime(cl, GAME_TEST_DATA_DIR);
    ASSERT_TRUE(runtime.ok());
    // One runtime serves both passes, and the order matters: the desktop pass ends at 1024 x 575,
    // the size the android pass expects its key presses to leave alone.
    for (auto sys : {platform::System::desktop, platform::System::android}) {
        fwtest::TempDir dir;
        auto g = fwtest::make_game(dir.path(), {.system = sys});
        g->runtime = &runtime;
        g->world.create<framework::global_ctrl>(1, 1);
        g->world.start("menu");
        auto press = [&](engine::KeyCode k) {
            runtime.input().key_down(k);
            g->world.run_frame();
            runtime.input().key_up(k);
            runtime.input().begin_frame();
        };
        const bool desktop = sys == platform::System::desktop;
        press(SDLK_KP_1);
        EXPECT_EQ(runtime.gfx().window_width(), desktop ? 1730 : 1024);
        EXPECT_EQ(g->fw.view.game_width > 1024, desktop) << "the view follows the window";
        press(SDLK_KP_2);
        EXPECT_EQ(runtime.gfx().window_height(), desktop ? 1026 : 575);
        press(SDLK_KP_3);
        EXPECT_EQ(runtime.gfx().window_width(), 1024);
        EXPECT_EQ(runtime.gfx().window_height(), 575);

        auto* marker = g->world.create<engine::Instance>(0, 0);
        // The id is kept because a scene restart destroys the marker, after which its pointer must
        // not be used.
        const auto id = marker->id();
        press(SDLK_KP_5);
        EXPECT_EQ(g->world.exists(id), !desktop);
        EXPECT_EQ(g->world.scene_name(), "menu");
        g.reset();
    }
}

}  // namespace
