/*
 * Checks the analytics that metrica_ctrl sends as the player moves between scenes. The controller
 * counts frames for the run and for the current scene, and turns them into minutes and tens of
 * seconds when a scene ends. The tests compare whole event lists, so order matters as well as
 * content, and they clear the list between steps. Discovered scenes are kept on disk, which is why
 * a second run stays silent about them.
 */
#include "framework/scenes/scenes.h"
#include "framework/services/metrica_ctrl.h"
#include "services_fixture.h"

namespace {

using framework::metrica_ctrl;
using Lines = std::vector<std::string>;

class MetricaTest : public svctest::ServicesTest {
  protected:
    // The frame run here carries out the scene change and still counts for the scene being left.
    void go(int room) {
        g->world.goto_scene(room);
        run(1);
    }
};

TEST_F(MetricaTest, MinuteOfTheRunAndTensOfSecondsInTheScene) {
    struct Case {
        std::int64_t frames, minute, tens;
    };
    // Minutes are whole blocks of 3600 frames counted from 1, while tens are blocks of 600 rounded
    // up: 3600 frames give minute 2 but tens 6, and one more frame gives 7.
    for (const Case c : {Case{0, 1, 0}, Case{1, 1, 1}, Case{600, 1, 1}, Case{601, 1, 2}, Case{3599, 1, 6},
                         Case{3600, 2, 6}, Case{3601, 2, 7}}) {
        SCOPED_TRACE(c.frames);
        EXPECT_EQ(metrica_ctrl::run_minute(c.frames), c.minute);
        EXPECT_EQ(metrica_ctrl::scene_tens(c.frames), c.tens);
    }
}

TEST_F(MetricaTest, ReportsTheSessionEveryTenSecondsAndEachSceneVisitInOrder) {
    g->world.start("menu");
    auto* m = g->world.create<metrica_ctrl>(1, 1);
    EXPECT_TRUE(m->persistent);
    EXPECT_EQ(event_lines(), Lines{"new_session"});
    run(600);
    EXPECT_EQ(event_lines(), (Lines{"new_session", "session", "10_counter menu"}));

    analytics().clear();
    go(framework::room::crystal_shop);  // 601 frames in the world map
    // user_flow holds the run's number, the visit's number, the scene left and its tens: 601
    // frames round up to 2. The old scene's end comes before the new scene's enter.
    EXPECT_EQ(event_lines(), (Lines{"user_flow 1 1 menu 2", "funnel menu end 1",
                                    "funnel crystal_shop enter 1", "Discovered crystal_shop"}));
    EXPECT_EQ(m->room_cntr, 2);
    EXPECT_EQ(on_disk(framework::Saved::discovered).number("crystal_shop", 0), 1);

    // The scene's counter starts again with the scene; the session's keeps its own beat.
    analytics().clear();
    // 601 + 599 makes frame 1200 of the run, so the session reports, but the shop has had only 599
    // frames and reports one frame later.
    run(599);
    EXPECT_EQ(event_lines(), Lines{"session"});
    run(1);
    EXPECT_EQ(event_lines(), (Lines{"session", "10_counter crystal_shop"}));

    analytics().clear();
    go(framework::room::menu);
    go(framework::room::crystal_shop);
    // The start scene was not reported when the run began, so menu counts as discovered on this
    // first entry; the shop is already known.
    EXPECT_EQ(event_lines("Discovered"), Lines{"Discovered menu"});
    EXPECT_EQ(m->room_cntr, 4);
    EXPECT_EQ(event_lines("funnel").back(), "funnel crystal_shop enter 1");

    run(3600);
    analytics().clear();
    go(framework::room::main_game);
    // The fourth visit lasted 3600 + 1 frames, hence 7 tens. The run is then 4804 frames old,
    // which puts both funnel events in minute 2.
    EXPECT_EQ(event_lines("user_flow"), Lines{"user_flow 1 4 crystal_shop 7"});
    EXPECT_EQ(event_lines("funnel"), (Lines{"funnel crystal_shop end 2", "funnel main_game enter 2"}));
}

// On the desktop the controller is made while the start scene is built; that scene is its first.
TEST_F(MetricaTest, TheSceneItIsMadeInIsCountedOnce) {
    // The controller is created by the scene's own builder, so it must not count that scene once
    // on creation and again on its start.
    g->world.add_scene({"probe", -1, 1024, 575, [](engine::World& w) { w.create<metrica_ctrl>(1, 1); }});
    g->world.start("probe");
    auto* m = g->world.first<metrica_ctrl>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->room_cntr, 1);
    EXPECT_EQ(event_lines(), Lines{"new_session"});
    go(framework::room::menu);
    EXPECT_EQ(event_lines("user_flow"), Lines{"user_flow 1 1 probe 1"});
    EXPECT_EQ(m->room_cntr, 2);
}

TEST_F(MetricaTest, ASceneDiscoveredInAnEarlierRunIsNotReportedAgain) {
    g->world.start("menu");
    g->world.create<metrica_ctrl>(1, 1);
    go(framework::room::crystal_shop);
    ASSERT_EQ(event_lines("Discovered"), Lines{"Discovered crystal_shop"});

    // Starts a second run on the same saved data, with a new event list and the run number raised
    // to 2.
    make(platform::System::desktop);
    g->world.start("menu");
    g->world.create<metrica_ctrl>(1, 1);
    go(framework::room::crystal_shop);
    go(framework::room::squad_upgrade);
    EXPECT_EQ(event_lines("Discovered"), Lines{"Discovered squad_upgrade"});
    EXPECT_EQ(event_lines("user_flow").front(), "user_flow 2 1 menu 1");
}

}  // namespace
