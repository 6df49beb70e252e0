/*
 * Boots the game in-process and checks what start-up creates, writes and announces, and in which
 * frame. Most tests make a game over a fresh temporary save folder with make_game, start the scene
 * named start and step frames by hand, so timings are exact frame numbers rather than elapsed
 * time. run_boot does that stepping and returns when the persistent objects, the mediation object
 * and the loading and menu scenes were first seen. Tests about a second start make two games over
 * one folder, and the last test runs the built program as a separate process.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>

#include "engine/app/runtime.h"
#include "engine/files/text_file.h"
#include "framework/ads/mediation.h"
#include "framework/ads/reward_ctrl.h"
#include "framework/global/global_ctrl.h"
#include "framework/saved/saved_state.h"
#include "framework/scenes/attach_runtime.h"
#include "framework/scenes/bg.h"
#include "framework/services/metrica_ctrl.h"
#include "framework/sound/sound_manager.h"
#include "framework/startup/start_ctrl.h"
#include "framework/touch/mtPool.h"
#include "game_fixture.h"
#include "platform/breadcrumbs.h"
#include "platform/events.h"

namespace {

using namespace fwtest;
using framework::Game;
using platform::System;

const std::set<std::string> kElevenFiles = {
    "setting.json",        "metrica.json",         "sound_settings.json", "upd.map",
    "user_params.json",    "sk_stats.json",        "squads_cnt.json",     "units_xp.json",
    "unit_trial_cnt.json", "unit_reward_cnt.json", "mark_new.json"};

// Start-up writes the eleven; the analytics controller adds the discovered scenes once it reports one.
std::set<std::string> eleven_and_discovered() {
    auto files = kElevenFiles;
    files.insert("discovered.json");
    return files;
}

// Each clearing scene change spends one frame in the free-resources scene on its way.
constexpr long kHop = 1;

// Frames at which boot milestones were first seen; -1 = already before the first frame.
struct Milestones {
    // -2 means not seen during the run. It must differ from -1, which stands for what already
    // exists after world.start, and it also preserves the first sighting, because a field is
    // written only while it is still -2.
    long objects = -2;
    long mediator = -2;
    long loading = -2;
    long menu = -2;
};

void post_copy_report(Game& g) {
    g.world.post_async({std::string(platform::kAssetsCopyEvent), nlohmann::json::object()});
}

// Starts the game and steps it, noting the first frame in which each milestone shows. A callback
// stored in before under f runs just before frame f, so what it posts or delivers can take effect
// within that frame. Callbacks keyed at or past frames never run.
Milestones run_boot(Game& g, long frames, const std::map<long, std::function<void()>>& before = {}) {
    Milestones m;
    g.world.start("start");
    auto seen = [&](long frame) {
        if (m.objects == -2 && g.world.count<framework::global_ctrl>() > 0) m.objects = frame;
        if (m.mediator == -2 && g.world.count<framework::mediation>() > 0) m.mediator = frame;
        if (m.loading == -2 && g.world.scene_name() == "loading") m.loading = frame;
        if (m.menu == -2 && g.world.scene_name() == "menu") m.menu = frame;
    };
    // On the desktop this look already finds the global controller and the mediation object, which
    // are made before any frame has run.
    seen(-1);
    for (long f = 0; f < frames; ++f) {
        if (auto it = before.find(f); it != before.end()) it->second();
        g.world.run_frame();
        seen(f);
    }
    return m;
}

TEST(Startup, FirstStartWritesElevenFilesAndEndsInTheWorldMapThroughLoading) {
    TempDir dir;
    auto g = make_game(dir.path());
    const auto m = run_boot(*g, 200);
    EXPECT_EQ(m.loading, 0 + kHop);
    // One hop into loading, 120 frames there and one hop out: the menu is first seen in frame 122.
    EXPECT_EQ(m.menu, 0 + kHop + 2 * 60 + kHop);
    EXPECT_EQ(g->world.scene_name(), "menu");
    // Whole sets are compared, so an unexpected extra file fails just as a missing one does.
    EXPECT_EQ(files_in(dir.path()), eleven_and_discovered());
    EXPECT_EQ(g->fw.run_count, 1);
    EXPECT_EQ(g->fw.current_mod, "en");
    EXPECT_EQ(g->fw.ad, 1);
}

// Each system gets its own empty folder, so both are first starts. The android one is the slower:
// by the timing table below it loads as late as L + 360 and needs 120 frames and the hops on top,
// all of which the 700 frames must cover.
TEST(Startup, SevenPersistentObjectsAreMadeOnceInOrderAndOutliveTheStartScene) {
    for (System sys : {System::desktop, System::android}) {
        TempDir dir;
        auto g = make_game(dir.path(), {.system = sys});
        // A second copy report after the logo must not build anything twice.
        run_boot(*g, 700, {{150, [&] { post_copy_report(*g); }}});
        ASSERT_EQ(g->world.scene_name(), "menu");
        std::vector<std::uint64_t> order;
        // Checks one object and appends its creation order. On a null pointer ASSERT_NE leaves
        // only this lambda, so the other objects are still checked. The calls below must stay in
        // the expected creation order, since is_sorted looks at the order in which they appended.
        auto one = [&](auto* inst, int count, double x = 1) {
            ASSERT_NE(inst, nullptr);
            EXPECT_EQ(count, 1);
            EXPECT_TRUE(inst->persistent);
            EXPECT_EQ(inst->x, x);
            order.push_back(inst->creation_order());
        };
        auto& w = g->world;
        one(w.first<framework::sound_manager>(), w.count<framework::sound_manager>());
        one(w.first<framework::global_ctrl>(), w.count<framework::global_ctrl>());
        one(w.first<framework::mtPool>(), w.count<framework::mtPool>());
        one(w.first<framework::bg>(), w.count<framework::bg>(), 512);  // it moves to the scene's centre
        one(w.first<framework::metrica_ctrl>(), w.count<framework::metrica_ctrl>());
        one(w.first<framework::reward_ctrl>(), w.count<framework::reward_ctrl>());
        one(w.first<framework::mediation>(), w.count<framework::mediation>());
        EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
        // start_ctrl is gone once its scene has been left, while remote_config_ctrl is still
        // there; the latter is only counted, not placed in the creation order.
        EXPECT_EQ(w.count<framework::start_ctrl>(), 0);
        EXPECT_EQ(w.count<framework::remote_config_ctrl>(), 1);
    }
}

TEST(Startup, BootTimingTable) {
    // Frames count from 0, so a logo of kLogoFrames frames ends in frame kLogoFrames - 1.
    constexpr long L = framework::start_ctrl::kLogoFrames - 1;  // frame of the logo end
    constexpr long S3 = 3 * 60;
    struct Case {
        const char* name;
        System system;
        bool first_run;
        bool auto_copy;
        long copy_at;    // frame the copy report arrives in; -1 none posted by the test
        long remote_at;  // frame the remote configuration arrives in; -1 never
        // Given without the scene-change hops: the loop adds one to loading and two to menu. A
        // menu of -2 marks a row whose run stops at loading, so its menu frame is not checked.
        Milestones want;
    };
    // After the objects are made, a later phone start waits 10 frames twice and a first android
    // start 180 frames twice. The remote configuration cuts short only the second wait: arriving
    // at L + 13 it gives L + 14, but arriving at 20, before that wait, it still gives L + 180 + 1.
    // A late copy report shifts everything with it, so L + 31 leads to L + 41 and L + 51. Without
    // any report, android goes on by itself after kCopyReportWait frames.
    const Case cases[] = {
        {"desktop", System::desktop, true, true, -1, -1, {-1, -1, 0, 120}},
        {"phone, not first run", System::ios, false, true, -1, -1, {L, L + 10, L + 20, L + 20 + 120}},
        {"phone, remote during last wait", System::ios, false, true, -1, L + 13, {L, L + 10, L + 14, -2}},
        {"android, copy report before logo end",
         System::android,
         false,
         true,
         -1,
         -1,
         {L, L + 10, L + 20, -2}},
        {"android, copy report after logo end",
         System::android,
         false,
         false,
         L + 31,
         -1,
         {L + 31, L + 41, L + 51, -2}},
        {"android first run", System::android, true, true, -1, -1, {L, L + S3, L + 2 * S3, -2}},
        {"android first run, late copy report",
         System::android,
         true,
         false,
         L + 50,
         -1,
         {L + 50, L + 50 + S3, L + 50 + 2 * S3, -2}},
        {"android first run, remote during last wait",
         System::android,
         true,
         true,
         -1,
         L + S3 + 40,
         {L, L + S3, L + S3 + 41, -2}},
        {"android first run, remote before the last wait",
         System::android,
         true,
         true,
         -1,
         20,
         {L, L + S3, L + S3 + 1, -2}},
        {"android, copy report never comes",
         System::android,
         false,
         false,
         -1,
         -1,
         {L + framework::start_ctrl::kCopyReportWait, L + framework::start_ctrl::kCopyReportWait + 10,
          L + framework::start_ctrl::kCopyReportWait + 20, -2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // The marker file in the save folder makes this a later start; an empty folder makes a
        // first one.
        if (!c.first_run) {
            ASSERT_TRUE(engine::write_text_file(dir.path() / "first_start.txt", "kek"));
        }
        auto g = make_game(dir.path(),
                           {.system = c.system, .scripted_remote = true, .auto_copy_report = c.auto_copy});
        std::map<long, std::function<void()>> before;
        // The callbacks hold g by reference; they run inside run_boot, while g is still alive.
        if (c.copy_at >= 0) before[c.copy_at] = [&] { post_copy_report(*g); };
        if (c.remote_at >= 0) before[c.remote_at] = [&] { scripted(*g).deliver(); };
        const long want_loading = c.want.loading + kHop;
        const long want_menu = c.want.menu + 2 * kHop;
        // One more than the last frame of interest, because frames count from 0: the desktop row
        // wants the menu in frame 120 + 2 = 122 and runs 123 frames. A milestone that comes later
        // than wanted is then still -2 and fails.
        const long frames = c.want.menu >= 0 ? want_menu + 1 : want_loading + 1;
        const auto m = run_boot(*g, frames, before);
        EXPECT_EQ(m.objects, c.want.objects);
        EXPECT_EQ(m.mediator, c.want.mediator);
        EXPECT_EQ(m.loading, want_loading);
        if (c.want.menu >= 0) {
            EXPECT_EQ(m.menu, want_menu);
        }
    }
}

// On phones the logo plays on white with its jingle until the last wait ends.
TEST(Startup, PhoneLogoIsDrawnOnWhiteWithItsSound) {
    engine::CommandLine cl;
    cl.headless = true;
    cl.window_w = 1024;
    cl.window_h = 575;
    engine::Runtime runtime(cl, GAME_TEST_DATA_DIR);
    ASSERT_TRUE(runtime.ok());
    TempDir dir;
    auto g = make_game(dir.path(), {.system = System::ios});
    // Attached before the start scene begins, so the runtime is in place for that scene's first
    // drawing and sound. Locals are destroyed in reverse order, so the game goes before the
    // runtime it is attached to.
    framework::attach_runtime(*g, runtime);
    g->world.start("start");
    auto white = [](engine::Rgba p) { return p.r == 255 && p.g == 255 && p.b == 255; };
    // These are absolute frame numbers: one during the logo, the other six frames past the logo's
    // last frame, when the waits still hold the start scene.
    for (long frame : {5L, framework::start_ctrl::kLogoFrames + 5L}) {
        while (g->world.frame() < frame) g->world.run_frame();
        SCOPED_TRACE(frame);
        ASSERT_EQ(g->world.scene_name(), "start");
        const engine::PixelBuffer px = runtime.gfx().read_window();
        for (auto [x, y] : {std::pair{2, 2}, {1021, 2}, {2, 572}, {1021, 572}}) EXPECT_TRUE(white(px.at(x, y)));
        int logo = 0;
        // Samples every fourth pixel of the middle of the window, 44 rows of 75 points or 3300 in
        // all; more than 200 that are not white count as a drawn logo.
        for (int y = 200; y < 375; y += 4)
            for (int x = 360; x < 660; x += 4) logo += !white(px.at(x, y));
        EXPECT_GT(logo, 200);
        if (frame == 5) {
            ASSERT_EQ(g->fw.sm.list_all_sounds[framework::snd_type::effect].size(), 1u);
            EXPECT_EQ(g->fw.sm.list_all_sounds[framework::snd_type::effect][0].name, "snd_start_logo");
            EXPECT_TRUE(runtime.audio().is_playing("snd_start_logo"));
        }
    }
}

// The screen stays lit through a battle and quick taps are presses of their own: start-up tells
// the platform so, on the desktop and on phones.
TEST(Startup, TellsThePlatformToKeepTheScreenOnAndNotToJoinTaps) {
    for (System sys : {System::desktop, System::android}) {
        SCOPED_TRACE(static_cast<int>(sys));
        engine::CommandLine cl;
        cl.headless = true;
        engine::Runtime runtime(cl, GAME_TEST_DATA_DIR);
        ASSERT_TRUE(runtime.ok());
        // Both settings have to be on beforehand, or finding them off later would prove nothing.
        ASSERT_TRUE(runtime.system().power_saving());
        ASSERT_TRUE(runtime.system().double_click_detection());
        TempDir dir;
        auto g = make_game(dir.path(), {.system = sys});
        framework::attach_runtime(*g, runtime);
        g->world.start("start");
        // Checked straight after world.start, before any frame; the double-click setting is
        // checked only after 200 frames.
        EXPECT_FALSE(runtime.system().power_saving());
        while (g->world.frame() < 200) g->world.run_frame();
        EXPECT_FALSE(runtime.system().double_click_detection());
    }
}

TEST(Startup, FirstRunIsDecidedAtTheCopyReportSoAStartEndedDuringItsWaitsIsNotFirstAgain) {
    TempDir dir;
    {
        // The enclosing block ends this game before the next one is made over the same folder.
        auto g = make_game(dir.path(), {.system = System::android});
        run_boot(*g, 150);  // ended during the first 3-second wait
        EXPECT_EQ(g->world.first<framework::start_ctrl>()->start_optimize, 1);
        EXPECT_EQ(engine::read_text_file(dir.path() / "first_start.txt").value_or(""), "kek");
    }
    auto g = make_game(dir.path(), {.system = System::android});
    const auto m = run_boot(*g, 120);
    // The short waits of 10 + 10 frames, as on a later start; a first start would have waited 180
    // + 180.
    EXPECT_EQ(m.loading, framework::start_ctrl::kLogoFrames - 1 + 20 + kHop);
    // The desktop never writes the marker.
    TempDir desk;
    auto d = make_game(desk.path());
    run_boot(*d, 5);
    EXPECT_FALSE(fs::exists(desk.path() / "first_start.txt"));
}

// A saved language wins over the device's (fr over de). Without a saved one, de and ru are taken
// from the device, and it falls back to en. Only when the language is picked this way is
// setting.json written again.
TEST(Startup, LanguagePick) {
    struct Case {
        const char* saved;  // nullptr: first start
        const char* device;
        const char* want;
        bool setting_written_by_pick;
    };
    const Case cases[] = {
        {nullptr, "de", "de", true},
        {nullptr, "it", "en", true},
        {nullptr, "ru", "ru", true},
        {"fr", "de", "fr", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        TempDir dir;
        if (c.saved) {
            engine::SavedMap s;
            s.set("lang", c.saved);
            ASSERT_TRUE(engine::save_saved_map(dir.path() / "setting.json", s));
        }
        auto g = make_game(dir.path(), {.system = System::ios, .language = c.device});
        g->world.start("start");
        fs::remove(dir.path() / "setting.json");  // written by the loader; see who writes it again
        for (int f = 0; f < 150; ++f) g->world.run_frame();
        EXPECT_EQ(g->fw.current_mod, c.want);
        EXPECT_EQ(fs::exists(dir.path() / "setting.json"), c.setting_written_by_pick);
        if (c.setting_written_by_pick) {
            auto r = engine::load_saved_map(dir.path() / "setting.json");
            EXPECT_EQ(r.map.string("lang", ""), c.want);
        }
    }
}

TEST(Startup, SecondStartCountsTheRunAndKeepsEveryValue) {
    TempDir dir;
    {
        auto g = make_game(dir.path());
        // Long enough to reach the menu, which a desktop start first shows in frame 122.
        run_boot(*g, 130);
        g->fw.user_params.set("money", 1234.5);
        g->fw.user_params.set("inventory", engine::SavedList{3, 17});
        g->fw.user_params.set("from_a_later_version", "kept");
        g->fw.squads_cnt.set("archer", 4);
        ASSERT_TRUE(framework::save(*g, framework::Saved::user_params));
        ASSERT_TRUE(framework::save(*g, framework::Saved::squads_cnt));
    }
    auto g = make_game(dir.path());
    run_boot(*g, 130);
    EXPECT_EQ(g->fw.run_count, 2);
    EXPECT_EQ(g->fw.setting.number("run", 0), 2);
    EXPECT_EQ(g->fw.user_params.number("money", 0), 1234.5);
    // The extra parentheses keep the macro from splitting its argument at the comma inside the
    // braces.
    EXPECT_EQ(g->fw.user_params.list("inventory"), (engine::SavedList{3, 17}));
    EXPECT_EQ(g->fw.user_params.string("from_a_later_version", ""), "kept");
    EXPECT_EQ(g->fw.squads_cnt.number("archer", 0), 4);
    EXPECT_EQ(g->fw.current_mod, "en");
    // A cast to a reference throws std::bad_cast if the game holds another kind of analytics, so a
    // wrong setup fails the test here.
    const auto events = dynamic_cast<platform::RecordingAnalytics&>(*g->analytics).named("session_numb");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].value, "2");
    EXPECT_EQ(engine::load_saved_map(dir.path() / "setting.json").map.number("run", 0), 2);
}

TEST(Startup, RemoteConfigurationStartAndFlag) {
    {
        TempDir dir;
        auto g = make_game(dir.path(), {.scripted_remote = true});
        g->world.start("start");
        auto& rc = scripted(*g);
        EXPECT_EQ(rc.starts, 1);
        EXPECT_EQ(rc.defaults, "enable_advideo;0;advideo_ab_test_iteration;0");
        EXPECT_EQ(rc.flags, 0);
        // A deliver(false) leaves remote_init at 0 and does not stop a later deliver(true) from
        // setting it. Each delivery is given one frame before the result is read.
        rc.deliver(false);
        g->world.run_frame();
        EXPECT_EQ(g->fw.remote_init, 0);
        rc.deliver(true);
        g->world.run_frame();
        EXPECT_EQ(g->fw.remote_init, 1);
    }
    for (bool with_file : {false, true}) {
        TempDir dir;
        if (with_file) {
            ASSERT_TRUE(
                engine::write_text_file(dir.path() / "remote_config.json", R"({"enable_advideo": 1})"));
        }
        auto g = make_game(dir.path());
        g->world.start("start");
        g->world.run_frame();
        EXPECT_EQ(g->fw.remote_init, with_file ? 1 : 0);
        auto& local = dynamic_cast<platform::LocalRemoteConfig&>(*g->remote_config);
        // A value in remote_config.json replaces its default, while a key the file leaves out
        // keeps it: advideo_ab_test_iteration is 0 in both rounds.
        EXPECT_EQ(local.values().at("enable_advideo"), with_file ? "1" : "0");
        EXPECT_EQ(local.values().at("advideo_ab_test_iteration"), "0");
    }
}

TEST(Startup, DlogWritesEachValueAsABreadcrumb) {
    TempDir dir;
    auto g = make_game(dir.path());
    // Each argument becomes a line of its own, and 2.5 is written without trailing zeros.
    framework::dlog(*g, "lang", 3, 2.5);
    const auto& lines = dynamic_cast<platform::MemoryBreadcrumbs&>(*g->breadcrumbs).lines();
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.end()),
              (std::vector<std::string>{"lang", "3", "2.5"}));
}

TEST(Startup, HeadlessGameEndsInTheWorldMap) {
    TempDir dir;
    const std::string cmd = std::string(GAME_BINARY) + " --headless --frames 600 --save-dir " +
                            dir.path().string() + " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    // fgets returns at most 255 characters at a time. Joining the pieces before searching keeps a
    // match from being split between two, and reading to the end keeps the child from blocking on
    // a full pipe while pclose waits for it.
    char buf[256];
    while (fgets(buf, sizeof buf, p)) out += buf;
    // pclose gives the wait status of the shell; 0 means a normal exit with code 0.
    EXPECT_EQ(pclose(p), 0);
    EXPECT_NE(out.find(R"("scene":"menu")"), std::string::npos) << out;
    // The analytics log has a folder of its own beside the saved maps.
    auto files = files_in(dir.path());
    // Erasing shows that the log exists and also takes it out, so the rest can be compared with
    // the saved files alone.
    EXPECT_EQ(files.erase(std::string(framework::kAnalyticsLog)), 1u);
    EXPECT_EQ(files, eleven_and_discovered());
    const auto log = engine::read_text_file(dir.path() / framework::kAnalyticsLog);
    ASSERT_TRUE(log);
    EXPECT_NE(log->find(R"("event":"new_session")"), std::string::npos);
}

}  // namespace
