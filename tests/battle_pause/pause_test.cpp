#include <gtest/gtest.h>

#include <vector>

#include "battle/controller/game_timer.h"
#include "battle/pause/pause_btn.h"
#include "battle/pause/pause_buttons.h"
#include "battle/pause/pause_ctrl.h"
#include "battle/units/unit.h"
#include "framework/sound/sound_manager.h"
#include "framework/sound/volume_slider.h"
#include "framework/touch/modal_backdrop.h"
#include "framework/touch/mtPool.h"
#include "tests/battle_ctrl/ctrl_fixture.h"

namespace {

using battle::main_game_ctrl;
using battle::pause_ctrl;
using framework::MemorySoundOut;

class PauseTest : public ctrltest::CtrlTest {
  protected:
    void SetUp() override {
        CtrlTest::SetUp();
        use_level(plain_level());
        pool_ = world().create<framework::mtPool>(0, 0, 0);
        world().create<framework::sound_manager>(0, 0, 0);
        ctrl_ = start_battle();
        ASSERT_NE(ctrl_, nullptr);
        ctrl_id_ = ctrl_->id();
        run(ctrltest::kCartRollFrames + 200);  // the cart is in and the first squads walk
    }

    MemorySoundOut& out() { return dynamic_cast<MemorySoundOut&>(fw().sm.output()); }
    pause_ctrl* pause() { return world().first<pause_ctrl>(); }
    battle::PauseBtn* pause_button() { return world().first<battle::PauseBtn>(); }

    // The pause opened by its button's click, then the frame that enters the pause scene.
    void pause_by_button() {
        battle::PauseBtn* b = pause_button();
        ASSERT_NE(b, nullptr);
        b->user(framework::kClickMessage);
        ASSERT_NE(pause(), nullptr);
        run(1);
        ASSERT_EQ(world().scene_name(), "pause");
    }

    template <class Choice>
    void choose() {
        Choice* c = world().first<Choice>();
        ASSERT_NE(c, nullptr);
        c->user(framework::kClickMessage);
    }

    void back_key() {
        framework::TouchFrame f;
        f.back_pressed = true;
        pool_->dispatch(f);
    }

    // Frames until the scene is `name`, at most `limit`.
    bool run_until_scene(const std::string& name, int limit = 60) {
        for (int i = 0; i < limit && world().scene_name() != name; ++i) run(1);
        return world().scene_name() == name;
    }

    framework::mtPool* pool_ = nullptr;
    main_game_ctrl* ctrl_ = nullptr;
    engine::InstanceId ctrl_id_ = engine::none;
};

struct UnitPlace {
    engine::InstanceId id;
    double x;
    double y;
};

TEST_F(PauseTest, PauseFreezesTheBattleAndContinueResumesTheSameInstances) {
    const battle::game_timer* timer = world().get<battle::game_timer>(ctrl_->timer);
    ASSERT_NE(timer, nullptr);
    const std::vector<battle::unit*> units = world().each<battle::unit>();
    ASSERT_FALSE(units.empty());
    const framework::SoundId music = fw().background_sound;
    ASSERT_TRUE(out().is_playing(music));

    pause_by_button();
    // The frozen instances stay where they are; what they hold now must come back unchanged.
    const int time = timer->time;
    const int timer_alarm = timer->alarm[0];
    std::vector<UnitPlace> places;
    for (const battle::unit* u : units) places.push_back({u->id(), u->x, u->y});
    EXPECT_TRUE(world().is_frozen("main_game"));
    EXPECT_EQ(world().get(ctrl_id_), nullptr) << "the frozen battle takes no events";
    EXPECT_TRUE(out().find(music)->paused);
    EXPECT_EQ(fw().room_pre, framework::room::main_game);
    // The pause screen: backdrop, three choices and the two sliders.
    EXPECT_EQ(world().count<framework::modal_backdrop>(), 1);
    EXPECT_EQ(world().count<battle::pause_choice>(), 3);
    EXPECT_EQ(world().count<framework::pVolume_slider>(), 2);

    // A sound started just after the pause is caught 3 frames later.
    const framework::SoundId late = fw().sm.play("snd_low_click");
    run(3);
    ASSERT_TRUE(out().is_playing(late));
    EXPECT_TRUE(out().find(late)->paused);

    run(300);
    choose<battle::pPlay>();
    ASSERT_TRUE(run_until_scene("main_game"));
    EXPECT_EQ(pause(), nullptr);
    EXPECT_FALSE(world().is_frozen("main_game"));
    EXPECT_EQ(battle::battle_ctrl(world()), ctrl_) << "the same battle goes on";
    EXPECT_EQ(world().count<battle::pause_choice>(), 0);
    EXPECT_EQ(world().count<framework::pVolume_slider>(), 0);
    timer = world().get<battle::game_timer>(ctrl_->timer);
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->time, time);
    EXPECT_EQ(timer->alarm[0], timer_alarm);
    EXPECT_GE(timer->text_image, -1);
    for (const UnitPlace& p : places) {
        const auto* u = world().get<battle::unit>(p.id);
        ASSERT_NE(u, nullptr);
        EXPECT_EQ(u->x, p.x);
        EXPECT_EQ(u->y, p.y);
    }
    ASSERT_TRUE(out().is_playing(music));
    EXPECT_FALSE(out().find(music)->paused);
    EXPECT_EQ(out().count_playing("snd_level"), 1) << "the level music resumes, not doubled";
    EXPECT_EQ(fw().room_pre, framework::room::pause);
}

TEST_F(PauseTest, StartAgainMakesAFreshBattleWithItsOwnMusic) {
    const framework::SoundId music = fw().background_sound;
    ASSERT_TRUE(out().is_playing(music));
    pause_by_button();
    choose<battle::pRetry>();
    EXPECT_FALSE(out().is_playing(music)) << "start again stops the scene music at once";
    ASSERT_TRUE(run_until_scene("main_game"));
    run(2);
    main_game_ctrl* fresh = battle::battle_ctrl(world());
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh->id(), ctrl_id_);
    EXPECT_EQ(world().get(ctrl_id_), nullptr);
    EXPECT_FALSE(fresh->state().cart_inited) << "the cart rolls in again";
    EXPECT_EQ(world().count<main_game_ctrl>(), 1);
    EXPECT_EQ(world().count<battle::PauseBtn>(), 1);
    EXPECT_EQ(pause(), nullptr);
    EXPECT_FALSE(world().is_frozen("main_game"));
    EXPECT_EQ(out().count_playing("snd_level"), 1);
    const framework::MemorySoundOut::Voice* now = out().find(fw().background_sound);
    ASSERT_NE(now, nullptr);
    EXPECT_FALSE(now->paused);
}

TEST_F(PauseTest, RetreatGoesToTheWorldMap) {
    pause_by_button();
    choose<battle::pHome>();
    EXPECT_EQ(pause()->mode, battle::pause_mode::retreat);
    // The fade out starts from a frame that shows only the plain battle picture: the choices and the
    // sliders are hidden, and that frame is drawn before the scene changes.
    for (const auto* c : world().each<battle::pause_choice>()) EXPECT_FALSE(c->visible);
    for (const auto* v : world().each<framework::pVolume_slider>()) EXPECT_FALSE(v->visible);
    EXPECT_EQ(fw().room_next_, framework::room::pause);
    run(1);
    EXPECT_EQ(fw().room_next_, framework::room::menu);  // back through the battle, on to the map
    ASSERT_TRUE(run_until_scene("menu", 120));
    EXPECT_EQ(world().count<main_game_ctrl>(), 0);
    EXPECT_EQ(world().count<battle::unit>(), 0);
    EXPECT_EQ(pause(), nullptr);
    EXPECT_FALSE(world().is_frozen("main_game"));
    const std::string now_playing =
        fw().sm.list_all_sounds[framework::snd_type::scene_music].empty()
            ? ""
            : fw().sm.list_all_sounds[framework::snd_type::scene_music].back().name;
    EXPECT_EQ(now_playing, "snd_main_menu");
}

TEST_F(PauseTest, BackKeyAndResumeOpenThePauseOnce) {
    back_key();
    ASSERT_EQ(world().count<pause_ctrl>(), 1);
    back_key();
    pause_button()->user(framework::kClickMessage);
    ctrl_->after_resume();
    run(1);
    ASSERT_EQ(world().scene_name(), "pause");
    EXPECT_EQ(world().count<pause_ctrl>(), 1);

    // The back key in the pause scene continues.
    back_key();
    EXPECT_EQ(pause()->mode, battle::pause_mode::resume);
    ASSERT_TRUE(run_until_scene("main_game"));
    run(3);
    EXPECT_EQ(world().count<pause_ctrl>(), 0) << "the resume asked for before the pause opens none";

    // The app coming back opens the pause on the next frame, once.
    ctrl_->after_resume();
    ctrl_->after_resume();
    run(1);
    EXPECT_EQ(world().scene_name(), "pause");
    EXPECT_EQ(world().count<pause_ctrl>(), 1);
}

TEST_F(PauseTest, TapOutsideThePlateContinues) {
    pause_by_button();
    framework::modal_backdrop* backdrop = world().first<framework::modal_backdrop>();
    ASSERT_NE(backdrop, nullptr);
    backdrop->release();
    EXPECT_EQ(pause()->mode, battle::pause_mode::resume);
    ASSERT_TRUE(run_until_scene("main_game"));
    EXPECT_EQ(battle::battle_ctrl(world()), ctrl_);
}

// The desktop scene-restart key in the pause scene: the screen is made again once, without the
// picture freed at the scene's end.
TEST_F(PauseTest, RestartingThePauseSceneRebuildsItsScreenOnce) {
    pause_by_button();
    world().restart_scene();
    run(2);
    ASSERT_EQ(world().scene_name(), "pause");
    EXPECT_EQ(pause()->screenshot, -1);
    EXPECT_EQ(pause()->blurred, -1);
    EXPECT_EQ(world().count<battle::pause_choice>(), 3);
    EXPECT_EQ(world().count<framework::pVolume_slider>(), 2);
    EXPECT_EQ(world().count<framework::modal_backdrop>(), 1);
    EXPECT_TRUE(world().is_frozen("main_game"));
    choose<battle::pPlay>();
    ASSERT_TRUE(run_until_scene("main_game"));
    EXPECT_EQ(battle::battle_ctrl(world()), ctrl_);
}

TEST_F(PauseTest, NoPauseAfterTheLevelEnded) {
    ctrl_->level_end = true;
    ctrl_->after_resume();
    run(2);
    EXPECT_EQ(world().count<pause_ctrl>(), 0);
    EXPECT_EQ(world().scene_name(), "main_game");
}

TEST_F(PauseTest, PauseButtonKeepsItsScreenPlace) {
    battle::PauseBtn* b = pause_button();
    const double x0 = b->x;
    const double cam0 = ctrl_->camera_x();
    ctrl_->set_camera_x(cam0 + 300);
    run(1);
    // the commander steers the camera too; the button follows wherever it ends up
    EXPECT_NE(ctrl_->camera_x(), cam0);
    EXPECT_DOUBLE_EQ(b->x, x0 + (ctrl_->camera_x() - cam0));
    // A press while the pause is open does not pulse.
    ASSERT_TRUE(battle::open_pause(world()));
    b->press();
    EXPECT_EQ(b->btn_pos, 0);
    EXPECT_FALSE(battle::open_pause(world()));
}

}  // namespace
