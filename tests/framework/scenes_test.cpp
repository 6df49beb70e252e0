/*
 * Drives a Game's registered scenes one frame at a time, with no runtime and a faked sprite
 * backend, and checks where each change lands and what it loads and frees. A test starts a scene,
 * usually asks for another with room_goto_ext, then runs frames until the target is current or a
 * limit is hit. The evidence is the list of scenes passed, the number of live controller objects
 * in the world, and the fake backend's load and free records. GoogleTest builds a new fixture for
 * each test, so these counts never carry over.
 */
#include "framework/scenes/scenes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "framework/dialogs/dlg.h"
#include "framework/game.h"
#include "framework/scenes/bg.h"
#include "framework/scenes/swap_room.h"
#include "framework/touch/btn.h"
#include "framework/touch/mtPool.h"
#include "tests/framework/fake_sprites.h"

namespace {

namespace fs = std::filesystem;
using framework::room_goto_ext;
namespace room = framework::room;

framework::GameOptions options_for(const fs::path& save) {
    framework::GameOptions o;
    o.paths.set_save_dir(save);
    o.paths.set_data_dir(GAME_TEST_DATA_DIR);
    o.seed = 3;
    return o;
}

// A game without a runtime, its sprite files faked, every scene registered.
class ScenesTest : public ::testing::Test {
  protected:
    // save_ is declared before game_, so it is ready when options_for reads it. The process id in
    // the name keeps test processes running side by side out of each other's saves.
    ScenesTest()
        : save_(fs::temp_directory_path() / ("scenes_test-" + std::to_string(::getpid()))),
          game_(options_for(save_)) {
        game_.fw.sprites.set_backend(&files);
        framework::register_scenes(world());
    }
    ~ScenesTest() override {
        // With an error code, a failed removal is reported in ec instead of being thrown out of a
        // destructor.
        std::error_code ec;
        fs::remove_all(save_, ec);
    }
    engine::World& world() { return game_.world; }
    framework::FrameworkState& fw() { return game_.fw; }
    // Frames until the scene is `name`, at most `limit`; the scenes passed on the way.
    std::vector<std::string> run_until(const std::string& name, int limit = 400) {
        // The list starts with the current scene, so back() is valid and a run from menu reports
        // menu first. A scene that lasts many frames is listed once. Reaching the limit is not an
        // error here; the caller notices it from the list or the scene name.
        std::vector<std::string> seen{world().scene_name()};
        for (int i = 0; i < limit && world().scene_name() != name; ++i) {
            world().run_frame();
            if (seen.back() != world().scene_name()) seen.push_back(world().scene_name());
        }
        return seen;
    }
    int transition_frames() {
        int n = 0;
        // The cap of 100 ends the loop if a swap_room never goes away, so a broken transition
        // fails a count instead of hanging the test.
        while (world().count<framework::swap_room>() > 0 && n < 100) {
            world().run_frame();
            ++n;
        }
        return n;
    }

    fs::path save_;
    framework::Game game_;
    test::FakeBackend files;
};

TEST_F(ScenesTest, EveryNumberedSceneIsRegistered) {
    const std::pair<int, const char*> table[] = {
        {1, "generator"},     {3, "pause"},          {4, "loading"},  {5, "main_game"},
        {6, "squad_upgrade"}, {7, "skeleton_equip"}, {8, "unit_sel"}, {9, "sk_stats_upgr"},
        {10, "crystal_shop"}, {11, "langSel"},       {13, "menu"},    {14, "parental"},
    };
    for (auto [number, name] : table) {
        const engine::SceneDef* def = world().find_scene(number);
        ASSERT_NE(def, nullptr) << number;
        EXPECT_EQ(def->name, name);
    }
    ASSERT_NE(world().find_scene("free_res"), nullptr);
    // free_res is found by name and carries -1 in place of a scene number.
    EXPECT_EQ(world().find_scene("free_res")->number, -1);
}

TEST_F(ScenesTest, ClearingChangeHopsThroughFreeResAndFreesEachImageOnce) {
    world().start("menu");
    auto& cache = fw().sprites;
    const auto first = cache.loadSprite("map/bg.png", "map_bg");
    // The same file under the same name is answered from the cache, which is why the load count
    // below stays at 1.
    cache.loadSprite("map/bg.png", "map_bg");
    cache.loadSprite("map/flag.png", "flag");
    EXPECT_EQ(files.loads["map/bg.png"], 1);

    // The last argument, 1, asks for clearing. The change then goes through free_res, while
    // room_next_ holds the real target.
    room_goto_ext(world(), room::parental, framework::kTransitionFade, 1);
    EXPECT_EQ(fw().room_next_, room::parental);
    EXPECT_EQ(run_until("parental"), (std::vector<std::string>{"menu", "free_res", "parental"}));
    // Three load calls made two images, map_bg and flag, and each is freed once.
    EXPECT_EQ(files.freed.size(), 2u);
    EXPECT_FALSE(files.image_exists(first.image));
    EXPECT_EQ(world().count<framework::free_res_ctrl>(), 0);
    EXPECT_EQ(transition_frames(), 9);  // the tenth frame of the fade was this change's own

    cache.loadSprite("map/bg.png", "map_bg");
    // The count goes from 1 to 2 because the clearing dropped the cached picture and the file had
    // to be read again.
    EXPECT_EQ(files.loads["map/bg.png"], 2);
}

TEST_F(ScenesTest, TransitionsLastTheirFrames) {
    struct Case {
        int type;
        int frames;
    };
    // counted from the first drawn frame of the new scene, which the change itself runs
    for (const Case c : {Case{framework::kTransitionFade, 10}, Case{framework::kTransitionSlide, 25},
                         Case{framework::kTransitionCut, 0}}) {
        world().start("menu");
        room_goto_ext(world(), room::unit_sel, c.type, 0);
        // With 0 as the last argument there is no hop through free_res, so a single frame is
        // enough to arrive.
        world().run_frame();
        EXPECT_EQ(world().scene_name(), "unit_sel");
        // The frame run above already used one frame of the transition, so it is added back: 9 + 1
        // for the fade, 24 + 1 for the slide. A cut creates no transition to count and stays at 0.
        EXPECT_EQ(transition_frames() + (c.frames > 0 ? 1 : 0), c.frames) << c.type;
    }
}

TEST_F(ScenesTest, PauseReturnKeepsTheCache) {
    world().start("main_game");
    fw().sprites.loadSprite("hp/base.png", "hp_base");
    world().goto_scene(room::pause, true);  // the pause controller's own way in
    world().run_frame();
    room_goto_ext(world(), room::main_game, framework::kTransitionFade, 0);
    world().run_frame();
    EXPECT_EQ(world().scene_name(), "main_game");
    EXPECT_TRUE(files.freed.empty());
    fw().sprites.loadSprite("hp/base.png", "hp_base");
    // Still 1: neither the way into the pause nor the way back freed the picture, so this load
    // came from the cache.
    EXPECT_EQ(files.loads["hp/base.png"], 1);
}

TEST_F(ScenesTest, TwoChangesInOneFrameMakeOneHopAndOneTransition) {
    world().start("menu");
    room_goto_ext(world(), room::parental, framework::kTransitionFade, 1);
    // No frame runs between the two requests. The later target replaces the earlier one and the
    // existing controller is reused, so parental never shows up in the list of scenes.
    room_goto_ext(world(), room::langSel, framework::kTransitionFade, 1);
    EXPECT_EQ(world().count<framework::free_res_ctrl>(), 1);
    EXPECT_EQ(run_until("langSel"), (std::vector<std::string>{"menu", "free_res", "langSel"}));
    EXPECT_EQ(world().count<framework::swap_room>(), 1);
}

TEST_F(ScenesTest, LoadingSceneOpensTheMapAfterTwoSeconds) {
    world().start("loading");
    EXPECT_EQ(files.loads["load_scr/bg.png"], 1);
    EXPECT_EQ(files.loads["load_scr/logo.png"], 1);
    for (int i = 0; i < 119; ++i) world().run_frame();
    EXPECT_EQ(world().scene_name(), "loading");
    EXPECT_EQ(world().count<framework::free_res_ctrl>(), 0);
    world().run_frame();  // the 120th: the change begins, the hop is entered at its end
    EXPECT_EQ(world().count<framework::free_res_ctrl>(), 1);
    EXPECT_EQ(fw().room_next_, room::menu);
    // The 120th frame already ended inside free_res, so the list begins there and not with
    // loading.
    EXPECT_EQ(run_until("menu"), (std::vector<std::string>{"free_res", "menu"}));
    EXPECT_EQ(fw().sprites.load_res_size(), 0u);
}

TEST_F(ScenesTest, BackgroundShowsItsPictureOnlyWhereAskedAndOwnsTheBackKeyLast) {
    world().start("menu");
    auto* b = world().create<framework::bg>(1, 1, -1);
    // The same object has to live through both scene changes below, because b is read after each
    // of them.
    b->persistent = true;
    EXPECT_EQ(b->depth, 2);
    room_goto_ext(world(), room::parental, framework::kTransitionFade, 1);
    run_until("parental");
    const auto parental_image = b->sprite_index;
    EXPECT_TRUE(files.image_exists(parental_image));
    EXPECT_EQ(fw().sprites.image("bg_parental"), parental_image);
    room_goto_ext(world(), room::menu, framework::kTransitionFade, 1);
    run_until("menu");
    // Back on the menu, the background's sprite_index no longer names an existing image.
    EXPECT_FALSE(files.image_exists(b->sprite_index));

    auto* pool = world().create<framework::mtPool>(1, 1, -1);
    framework::TouchFrame back;
    back.back_pressed = true;
    // The touch frame is handed to the pool directly, so the back key is answered without running
    // a world frame.
    pool->dispatch(back);
    ASSERT_EQ(world().count<framework::dlg>(), 1) << "the back key on the world map asks to quit";
    EXPECT_EQ(world().first<framework::dlg>()->name, "exit");
    world().first<framework::dlg>()->user(framework::kDlgClose);
    auto* button = world().create<framework::btn>(100, 100, 0);
    button->btn_pos = 0.5;  // a pulse is running
    pool->dispatch(back);
    // Zero covers two things: the first dialog is gone after its close message, and the same back
    // press opened no second one while the button was mid-pulse.
    EXPECT_EQ(world().count<framework::dlg>(), 0);
}

}  // namespace
