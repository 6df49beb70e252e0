/*
 * Pins how World behaves by running small Instance subclasses through whole frames, with short
 * checks of Random and frames() at the side. The subclasses either record the calls they get, in
 * the shared g_log or in their own fields, or act on the world from inside step: destroying,
 * creating, changing scene. A test builds its own World, adds and starts scenes where it needs
 * them, then calls run_frame so that alarms, posted events and requested scene changes take
 * effect. Several tests never start a scene, so create, send and run_frame must also work without
 * one.
 */
#include "engine/core/world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/time.h"

namespace {

using engine::Instance;
using engine::World;

// One log for all Loggers, so calls on different instances show up in their true order. It
// outlives a single test, which is why SetUp clears it.
std::vector<std::string> g_log;

// The tag is set only after create returns, so anything logged earlier would carry an empty tag.
// Alarm and user entries append their number, as in "A:alarm3" or "L:user2".
struct Logger : Instance {
    std::string tag;
    void begin_step() override { g_log.push_back(tag + ":begin"); }
    void step() override { g_log.push_back(tag + ":step"); }
    void end_step() override { g_log.push_back(tag + ":end"); }
    void draw() override { g_log.push_back(tag + ":draw"); }
    void draw_end() override { g_log.push_back(tag + ":draw_end"); }
    void draw_gui() override { g_log.push_back(tag + ":gui"); }
    void on_alarm(int i) override { g_log.push_back(tag + ":alarm" + std::to_string(i)); }
    void room_start() override { g_log.push_back(tag + ":room_start"); }
    void user(int n) override { g_log.push_back(tag + ":user" + std::to_string(n)); }
};

// Kinds for the type queries: a Derived must answer to queries for Base, an Other must not.
struct Base : Instance {};
struct Derived : Base {};
struct Other : Instance {};

// Destroys itself by id during its own step, so the world has to cope with losing an instance it
// is in the middle of calling.
struct SelfDestroyer : Instance {
    void step() override { world().destroy(id()); }
};

struct Killer : Instance {
    void step() override {
        // The list is fetched once, before the loop, so destroying its members does not disturb
        // the iteration. The new Base is made after the loop and therefore survives it.
        for (auto* b : world().each<Base>()) world().destroy(b);
        world().create<Base>(0, 0);
    }
};

struct Rearm : Instance {
    int fired = 0;
    void on_alarm(int) override {
        ++fired;
        // Sets the alarm again from inside its own callback, on the first two firings only; the
        // third leaves it idle.
        if (fired < 3) alarm[0] = 2;
    }
};

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override { g_log.clear(); }
};

TEST_F(WorldTest, FramePhasesRunInOrderAndDrawByDepth) {
    World w;
    // The last field is the function that fills the scene; with nullptr the scene starts empty.
    w.add_scene({"a", 1, 1024, 575, nullptr});
    w.start("a");
    auto* first = w.create<Logger>(0, 0, 10);
    first->tag = "A";
    auto* second = w.create<Logger>(0, 0, 20);
    second->tag = "B";
    auto* third = w.create<Logger>(0, 0, 10);
    third->tag = "C";
    // Runs out in the very next frame, which shows that alarms come after begin_step and before
    // step.
    first->alarm[3] = 1;
    // Drops whatever starting the scene logged, so that the expected list covers exactly one
    // frame.
    g_log.clear();
    w.run_frame();
    // The step phases go in creation order: A, B, C. The draw phases go from the greatest depth
    // down, so B at 20 precedes A and C at 10, and equal depths keep creation order. Each phase
    // finishes for all instances before the next one begins.
    std::vector<std::string> want = {"A:begin", "B:begin", "C:begin", "A:alarm3", "A:step", "B:step",
                                     "C:step",  "A:end",   "B:end",   "C:end",    "B:draw", "A:draw",
                                     "C:draw",  "B:draw_end", "A:draw_end", "C:draw_end",
                                     "B:gui",   "A:gui",   "C:gui"};
    EXPECT_EQ(g_log, want);
}

TEST_F(WorldTest, DestroyDuringIterationAndHandlesGoStale) {
    World w;
    w.add_scene({"a", 1, 1024, 575, nullptr});
    w.start("a");
    auto* b1 = w.create<Base>(0, 0);
    // Ids are taken before the frame, because the pointers must not be used once their instances
    // have been destroyed.
    auto id1 = b1->id();
    w.create<Killer>(0, 0);
    auto* self = w.create<SelfDestroyer>(0, 0);
    auto self_id = self->id();
    w.run_frame();
    EXPECT_EQ(w.get(id1), nullptr);
    EXPECT_EQ(w.get(self_id), nullptr);
    EXPECT_EQ(w.get(engine::none), nullptr);
    EXPECT_EQ(w.count<Base>(), 1);  // the one the killer made this frame
    w.send(id1, 3);                 // does nothing
    w.destroy(id1);                 // harmless
}

TEST_F(WorldTest, QueriesByBaseKindIncludeDerivedInCreationOrder) {
    World w;
    auto* a = w.create<Derived>(0, 0);
    // Sits between the others so that the query has something to leave out.
    w.create<Other>(0, 0);
    auto* b = w.create<Base>(0, 0);
    auto* c = w.create<Derived>(0, 0);
    auto list = w.each<Base>();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], a);
    EXPECT_EQ(list[1], b);
    EXPECT_EQ(list[2], c);
    EXPECT_EQ(w.count<Derived>(), 2);
    EXPECT_EQ(w.first<Base>(), a);
    // The id is live, but its instance is a plain Base, so a lookup as Derived gives null.
    EXPECT_EQ(w.get<Derived>(b->id()), nullptr);
}

// The kind index must follow instances leaving for a frozen scene and coming back, persistent ones
// made meanwhile, kinds first asked about while a scene is away, and a destroy between sweeps.
TEST_F(WorldTest, KindQueriesFollowFrozenScenesInCreationOrder) {
    World w;
    w.add_scene({"battle", 5, 1024, 575, [](World& wd) { wd.create<Derived>(0, 0); }});
    w.add_scene({"pause", 3, 1024, 575, nullptr});
    w.start("battle");
    auto* a = w.first<Base>();
    ASSERT_NE(a, nullptr);
    auto* p = w.create<Base>(0, 0);
    // Lets p cross into the pause scene, while the Derived built by the battle stays behind with
    // its scene.
    p->persistent = true;
    // The second argument freezes the current scene instead of ending it. The change itself waits
    // for run_frame.
    w.goto_scene("pause", true);
    w.run_frame();
    EXPECT_EQ(w.each<Base>(), (std::vector<Base*>{p}));
    // The first query for Derived comes while the only one is away, so the empty answer must not
    // stick once it returns.
    EXPECT_EQ(w.count<Derived>(), 0);
    auto* q = w.create<Derived>(0, 0);
    q->persistent = true;
    w.goto_scene("battle");
    w.run_frame();
    // Creation order holds even though a came back after p and q were already present. A second
    // run of the battle's builder would show up here as an extra Derived.
    EXPECT_EQ(w.each<Base>(), (std::vector<Base*>{a, p, q}));
    EXPECT_EQ(w.each<Derived>(), (std::vector<Derived*>{static_cast<Derived*>(a), q}));
    EXPECT_EQ(w.get<Derived>(a->id()), a);
    EXPECT_EQ(w.get<Other>(a->id()), nullptr);
    // Queries must leave p out at once, with no frame run in between.
    w.destroy(p);
    EXPECT_EQ(w.each<Base>(), (std::vector<Base*>{a, q}));
    // Still reads p after the destroy, so the object has to outlive the call until a later frame
    // sweeps it.
    EXPECT_EQ(w.get<Base>(p->id()), nullptr);
    w.run_frame();
    EXPECT_EQ(w.count<Base>(), 2);
    EXPECT_EQ(w.count<Instance>(), 2);
}

TEST_F(WorldTest, AlarmsFireOnceAtZeroAndCanRearm) {
    World w;
    auto* r = w.create<Rearm>(0, 0);
    r->alarm[0] = 3;
    std::vector<int> fired_at;
    for (int f = 1; f <= 12; ++f) {
        int before = r->fired;
        w.run_frame();
        if (r->fired != before) fired_at.push_back(f);
    }
    // Set to 3, the alarm fires in frame 3; set to 2 from there, it fires in frames 5 and 7. It is
    // not set again after that, and rests at -1.
    EXPECT_EQ(fired_at, (std::vector<int>{3, 5, 7}));
    EXPECT_EQ(r->alarm[0], -1);
}

TEST_F(WorldTest, UserMessagesArriveInOrder) {
    World w;
    auto* l = w.create<Logger>(0, 0);
    l->tag = "L";
    w.send(l->id(), 2);
    // No frame is run here: messages are delivered during the send call itself. 15 is still
    // accepted, 16 is not.
    w.send_all<Logger>(15);
    w.send(l->id(), 16);  // out of range: ignored
    EXPECT_EQ(g_log, (std::vector<std::string>{"L:user2", "L:user15"}));
}

struct Persist : Instance {
    int starts = 0;
    void room_start() override { ++starts; }
};

struct Ticker : Instance {
    int steps = 0;
    void step() override { ++steps; }
};

// Makes two requests in one step, so that the later one must replace the earlier.
struct Changer : Instance {
    void step() override {
        world().goto_scene("b");
        world().goto_scene("c");
    }
};

TEST_F(WorldTest, SceneChangeAtFrameEndKeepsPersistentAndSecondRequestWins) {
    World w;
    w.add_scene({"a", 1, 1024, 575, [](World& wd) { wd.create<Changer>(0, 0); }});
    w.add_scene({"b", 2, 1024, 575, nullptr});
    w.add_scene({"c", 3, 1024, 575, [](World& wd) { wd.create<Ticker>(0, 0); }});
    // Created before any scene has started, and kept through the start because it is persistent.
    auto* p = w.create<Persist>(0, 0);
    p->persistent = true;
    w.start("a");
    EXPECT_EQ(p->starts, 1);
    EXPECT_EQ(w.count<Changer>(), 1);
    w.run_frame();
    EXPECT_EQ(w.scene_name(), "c");
    EXPECT_EQ(w.count<Changer>(), 0);
    EXPECT_EQ(w.count<Ticker>(), 1);
    EXPECT_EQ(w.count<Persist>(), 1);
    // One room start for "a" and one for "c". Passing through "b" on the way would have made it 3.
    EXPECT_EQ(p->starts, 2);
}

TEST_F(WorldTest, FrozenSceneResumesWithSameInstancesFieldsAndTimers) {
    World w;
    w.add_scene({"battle", 5, 1024, 575, [](World& wd) { wd.create<Ticker>(0, 0); }});
    w.add_scene({"pause", 3, 1024, 575, nullptr});
    w.start("battle");
    auto* t = w.first<Ticker>();
    auto id = t->id();
    // Large enough not to fire during the test, so the value left over tells how many frames it
    // counted.
    t->alarm[2] = 50;
    t->x = 77;
    w.run_frame();
    w.run_frame();
    EXPECT_EQ(t->steps, 2);
    // The change happens at the end of the next frame, so the Ticker still steps and counts down
    // once more.
    w.goto_scene("pause", true);
    w.run_frame();
    EXPECT_EQ(w.get(id), nullptr);
    EXPECT_TRUE(w.is_frozen("battle"));
    // Frames the frozen Ticker must not notice; if it did, steps and alarm[2] would be five off.
    for (int i = 0; i < 5; ++i) w.run_frame();
    w.goto_scene("battle");
    w.run_frame();
    ASSERT_EQ(w.get(id), t);
    EXPECT_EQ(t->x, 77);
    EXPECT_EQ(w.count<Ticker>(), 1);
    // three frames ran for it: two before the pause, and the one after the resume... which stepped
    // before the change, so the resumed frame has not stepped it yet
    EXPECT_EQ(t->steps, 3);
    // 50 less the same three frames that stepped it.
    EXPECT_EQ(t->alarm[2], 47);
}

TEST_F(WorldTest, RestartSceneBuildsItAfresh) {
    World w;
    w.add_scene({"battle", 5, 1024, 575, [](World& wd) { wd.create<Ticker>(0, 0); }});
    w.start("battle");
    auto id = w.first<Ticker>()->id();
    w.restart_scene();
    w.run_frame();
    ASSERT_EQ(w.count<Ticker>(), 1);
    // A new id proves that the builder ran again and the old Ticker was not carried over.
    EXPECT_NE(w.first<Ticker>()->id(), id);
}

struct Listener : Instance {
    std::vector<std::string> got;
    void async(const engine::AsyncEvent& e) override { got.push_back(e.type); }
};

TEST_F(WorldTest, AsyncEventsReachEveryInstanceInALaterFrame) {
    World w;
    auto* a = w.create<Listener>(0, 0);
    auto* b = w.create<Listener>(0, 0);
    w.post_async({"ad_result", {{"ok", true}}});
    // Posting only queues the event; delivery waits for run_frame.
    EXPECT_TRUE(a->got.empty());
    w.run_frame();
    EXPECT_EQ(a->got, std::vector<std::string>{"ad_result"});
    EXPECT_EQ(b->got, std::vector<std::string>{"ad_result"});
    // A second frame shows that the event is delivered once and then forgotten.
    w.run_frame();
    EXPECT_EQ(a->got.size(), 1u);
}

TEST(RandomTest, SameSeedSameSequenceAndReversedBounds) {
    // Both generators must be asked the same things in the same order, or their sequences drift
    // apart.
    engine::Random a(42), b(42);
    for (int i = 0; i < 100; ++i) {
        // Bounds given high first must still yield 3 to 10, with both ends allowed. The
        // real-valued range below leaves out its upper end, 5.0.
        auto v = a.irandom_range(10, 3);
        EXPECT_EQ(v, b.irandom_range(10, 3));
        EXPECT_GE(v, 3);
        EXPECT_LE(v, 10);
        double r = a.random_range(5.0, -5.0);
        EXPECT_EQ(r, b.random_range(5.0, -5.0));
        EXPECT_GE(r, -5.0);
        EXPECT_LT(r, 5.0);
    }
}

TEST(TimeTest, SecondsBecomeWholeFrames) {
    EXPECT_EQ(engine::frames(1.0), 60);
    EXPECT_EQ(engine::frames(0.5), 30);
    // Neither 0.7 nor a third is exact in binary, yet at 60 frames a second they must come out as
    // exactly 42 and 20.
    EXPECT_EQ(engine::frames(0.7), 42);
    EXPECT_EQ(engine::frames(1.0 / 3), 20);
    EXPECT_EQ(engine::frames(0), 0);
}

}  // namespace

namespace {

TEST(WorldStartTest, StartingASceneWhileOneRunsLeavesTheFirst) {
    World w;
    w.add_scene({"a", 1, 1024, 575, [](World& wd) { wd.create<Ticker>(0, 0); }});
    w.add_scene({"b", 2, 1024, 575, nullptr});
    auto* p = w.create<Persist>(0, 0);
    p->persistent = true;
    w.start("a");
    // start switches at once, without a frame. The Ticker goes with its scene, while p stays and
    // gets a second room start.
    w.start("b");
    EXPECT_EQ(w.scene_name(), "b");
    EXPECT_EQ(w.count<Ticker>(), 0);
    EXPECT_EQ(p->starts, 2);
}

}  // namespace
