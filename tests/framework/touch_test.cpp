/*
 * Feeds hand-made input frames to a touch pool and compares the events its targets log, in order,
 * with what is expected. The fixture makes the pool before any target, and frame() makes the
 * pool's dispatch the input stage of one world frame. The small target types append tagged entries
 * to one shared log, which tests clear between steps so that a check covers only the latest input.
 * Beside the log, the tests read the state left on a target, above all mt_devId_p: the number of
 * the touch holding it, or -1.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "framework/touch/btn.h"
#include "framework/touch/helpers.h"
#include "framework/touch/modal_backdrop.h"
#include "framework/touch/mtPool.h"

namespace {

using framework::Box;
using framework::btn;
using framework::mtPool;
using framework::touchable;
using framework::TouchFrame;

// Outlives the fixture, unlike the world and the pool, so SetUp has to empty it or one test's
// entries would show up in the next.
std::vector<std::string> g_events;

// A 100 x 100 target centred on its position that logs its events.
struct Target : touchable {
    std::string tag;
    // Half a side is 50, so a target at x = 100 covers 50 to 150 and one at x = 400 covers 350 to
    // 450: the two never share a touch.
    std::optional<Box> touch_box() const override { return Box{x - 50, y - 50, x + 50, y + 50}; }
    void press() override { g_events.push_back(tag + ":press"); }
    void release() override { g_events.push_back(tag + ":release"); }
    void global_press() override { g_events.push_back(tag + ":gpress"); }
    void global_release() override { g_events.push_back(tag + ":grelease"); }
};

struct Button : btn {
    std::string tag;
    int clicks = 0;
    std::optional<Box> touch_box() const override { return Box{x - 50, y - 50, x + 50, y + 50}; }
    void user(int m) override {
        if (m == framework::kClickMessage) {
            ++clicks;
            // The frame number goes into the entry so that a test can check when the click came,
            // not just that it did.
            g_events.push_back(tag + ":click@" + std::to_string(world().frame()));
        }
    }
};

struct Owner : engine::Instance, framework::BackKeyOwner {
    std::string tag;
    void back_key() override { g_events.push_back(tag + ":back"); }
};

class TouchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g_events.clear();
        pool = world.create<mtPool>(1, 1, -1);
    }
    // Placed by its centre; a smaller depth lies nearer the top. With global = 1 the target also
    // hears presses that land outside its box.
    template <class T = Target>
    T* target(const std::string& tag, double x, double y, int depth, int global = 0) {
        auto* t = world.create<T>(x, y, depth);
        t->tag = tag;
        t->mt_global = global;
        return t;
    }
    // Runs one frame with the given input; the input stage is the pool's dispatch.
    void frame(const TouchFrame& f) {
        // The hook holds its own copy of the frame. It is taken off after one run, otherwise a
        // later bare run_frame() would dispatch the same touch again.
        world.hooks.input = [this, f] { pool->dispatch(f); };
        world.run_frame();
        world.hooks.input = nullptr;
    }
    // Takes a frame and returns it with one more slot filled, so calls nest to put several fingers
    // in one frame. The first flag is set while the finger is down, the second only on the frame
    // it lands, the third only on the frame it lifts.
    static TouchFrame begin(int touch, double x, double y, TouchFrame f = {}) {
        f.touch[touch] = {true, true, false, x, y};
        return f;
    }
    static TouchFrame hold(int touch, double x, double y, TouchFrame f = {}) {
        f.touch[touch] = {true, false, false, x, y};
        return f;
    }
    // The finger is no longer down, but its last position still counts: it decides whether the
    // target under it gets a release.
    static TouchFrame end(int touch, double x, double y, TouchFrame f = {}) {
        f.touch[touch] = {false, false, true, x, y};
        return f;
    }
    engine::World world;
    mtPool* pool = nullptr;
};

// The targets lie apart, so depth alone (-5 against 0) picks the winner: one frame gives one
// press, even with two fingers landing on two targets.
TEST_F(TouchTest, TwoTouchesBeginningTogetherPressOnlyTheTopMost) {
    auto* low = target("low", 100, 100, 0);
    auto* top = target("top", 400, 100, -5);
    frame(begin(1, 400, 100, begin(0, 100, 100)));
    EXPECT_EQ(g_events, (std::vector<std::string>{"top:press"}));
    EXPECT_EQ(top->mt_devId_p, 1);
    EXPECT_EQ(low->mt_devId_p, -1);
    // the other touch began nothing: its end releases nothing
    g_events.clear();
    frame(end(1, 400, 100, end(0, 100, 100)));
    // The holder hears the global release too, although its mt_global is 0.
    EXPECT_EQ(g_events, (std::vector<std::string>{"top:release", "top:grelease"}));
}

TEST_F(TouchTest, GlobalEventsComeFirstAndAHeldGlobalGetsOneRelease) {
    auto* drag = target("drag", 100, 100, 0, 1);
    // Its box starts at x = 850, far from the touch, so whatever it hears comes through mt_global.
    auto* watcher = target("watch", 900, 500, 0, 1);
    frame(begin(0, 100, 100));
    EXPECT_EQ(g_events, (std::vector<std::string>{"drag:gpress", "watch:gpress", "drag:press"}));
    g_events.clear();
    // 130, 90 is still within the drag target's box, so the lift there counts as a release on it.
    frame(hold(0, 130, 90));
    EXPECT_DOUBLE_EQ(drag->mt_mouse_x, 130);
    EXPECT_DOUBLE_EQ(drag->mt_mouse_xprev, 100);
    EXPECT_DOUBLE_EQ(watcher->mt_mouse_x, 130);  // the global touch is followed
    frame(end(0, 130, 90));
    // The drag target qualifies twice, as holder and as global, yet hears one global release.
    EXPECT_EQ(g_events, (std::vector<std::string>{"drag:release", "drag:grelease", "watch:grelease"}));
    EXPECT_EQ(drag->mt_devId_p, -1);
    EXPECT_EQ(drag->mt_over, 0);
}

TEST_F(TouchTest, TouchEndingOffItsTargetGivesGlobalReleaseOnly) {
    auto* t = target("t", 100, 100, 0);
    frame(begin(0, 100, 100));
    frame(hold(0, 300, 300));
    // Leaving the box clears mt_over but not the hold; the hold lasts until the finger lifts.
    EXPECT_EQ(t->mt_over, 0);
    g_events.clear();
    frame(end(0, 300, 300));
    EXPECT_EQ(g_events, (std::vector<std::string>{"t:grelease"}));
    EXPECT_EQ(t->mt_devId_p, -1);
}

TEST_F(TouchTest, OnlyTheTouchThatBeganAHoldEndsIt) {
    auto* t = target("t", 100, 100, 0);
    frame(begin(0, 100, 100));
    // a second finger that began elsewhere ends over the held target
    frame(begin(1, 600, 400, hold(0, 100, 100)));
    // The lift at 110, 110 is inside the box, so only the touch number tells it from the holder's
    // own.
    frame(end(1, 110, 110, hold(0, 100, 100)));
    EXPECT_EQ(g_events, std::vector<std::string>{"t:press"});
    EXPECT_EQ(t->mt_devId_p, 0);
    // disabled while held, its touch ends; a new touch in the same slot must not release it
    t->mt_enable = 0;
    frame(end(0, 100, 100));
    frame(begin(0, 500, 500));
    t->mt_enable = 1;
    // The slot number is 0 again, so a hold kept from the disabled spell would match this lift
    // over the target and log a release.
    g_events.clear();
    frame(end(0, 100, 100));
    EXPECT_EQ(g_events, std::vector<std::string>{});
    EXPECT_EQ(t->mt_devId_p, -1);
}

TEST_F(TouchTest, BackKeyGoesToTheSmallestDepthOnly) {
    struct Case {
        std::vector<std::pair<std::string, int>> owners;
        std::string expected;
    };
    // Owners are created in the order listed, which settles a tie: of two at -5 the first one
    // answers. An owner at depth 99999 is not picked, and an empty list logs nothing.
    const Case cases[] = {
        {{{"bg", 2}, {"btnBack", -13000}, {"dlg", -14000}}, "dlg:back"},
        {{{"btnBack", -13000}, {"dlg", -14000}, {"PauseBtn", -16000}}, "PauseBtn:back"},
        {{{"bg", 2}, {"captcha", -200}}, "captcha:back"},
        {{{"first", -5}, {"second", -5}}, "first:back"},
        {{{"far", 99999}}, ""},
        {{}, ""},
    };
    for (const auto& c : cases) {
        // A new world for each case, so owners of earlier rows cannot answer. Dispatch is called
        // directly, as no frame needs to run.
        engine::World w;
        auto* p = w.create<mtPool>(1, 1, -1);
        for (const auto& [tag, depth] : c.owners) w.create<Owner>(0, 0, depth)->tag = tag;
        g_events.clear();
        TouchFrame f;
        f.back_pressed = true;
        p->dispatch(f);
        EXPECT_EQ(g_events,
                  c.expected.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.expected})
            << c.expected;
        // Dispatch uses up the back press; it must not be seen again in the pool's snapshot.
        EXPECT_FALSE(p->snapshot().back_pressed);
    }
}

TEST_F(TouchTest, ButtonPulseBlocksOthersAndClicksOnItsTenthFrame) {
    auto* a = target<Button>("a", 100, 100, 0);
    auto* b = target<Button>("b", 400, 100, 0);
    frame(begin(0, 100, 100));
    // The counter has already moved on when frame() returns, so the press happened one frame
    // earlier.
    const auto press_frame = world.frame() - 1;
    EXPECT_EQ(a->btn_frozen, 1);
    EXPECT_EQ(b->mt_enable, 0);
    // the finger leaves and another button is tried: neither matters
    frame(end(0, 100, 100));
    frame(begin(0, 400, 100));
    frame(end(0, 400, 100));
    EXPECT_EQ(b->btn_pos, 0);
    while (world.frame() < press_frame + 4) world.run_frame();
    // The press and the three touch frames after it are four frames, which brings the counter to
    // press_frame + 4.
    EXPECT_NEAR(a->image_xscale, 0.95, 1e-9);  // the middle of the pulse
    while (world.frame() < press_frame + 12) world.run_frame();
    // Counting the press frame as the first, press_frame + 9 is the tenth. The loop runs two
    // frames beyond it, so a second click would be logged as well.
    EXPECT_EQ(g_events, std::vector<std::string>{"a:click@" + std::to_string(press_frame + 9)});
    EXPECT_EQ(a->clicks, 1);
    EXPECT_EQ(b->clicks, 0);
    EXPECT_EQ(b->mt_enable, 1);
    EXPECT_NEAR(a->image_xscale, 1, 1e-9);
}

TEST_F(TouchTest, ButtonRemovedDuringItsPulseLeavesOthersEnabled) {
    auto* a = target<Button>("a", 100, 100, 0);
    auto* b = target<Button>("b", 400, 100, 0);
    frame(begin(0, 100, 100));
    // Without this the check after destroy would pass even if the press had never disabled the
    // other button.
    ASSERT_EQ(b->mt_enable, 0);
    world.destroy(a);
    // Read straight after destroy, with no frame between: removal itself has to give the others
    // back.
    EXPECT_EQ(b->mt_enable, 1);
    frame(end(0, 100, 100));
    frame(begin(1, 400, 100));
    EXPECT_EQ(b->btn_frozen, 1);
}

TEST_F(TouchTest, ModalBackdropTakesUncoveredTapsAndAnswersItsWindow) {
    struct Window : engine::Instance {
        int dismissed = 0;
        void user(int m) override {
            if (m == 3) ++dismissed;
        }
    };
    auto* under = target("under", 100, 100, 0);
    auto* window = world.create<Window>(512, 287, -14000);
    auto* backdrop = framework::modal_backdrop::open(world, *window, 3);
    // One deeper than the window's -14000: behind the window, but in front of the target at depth
    // 0.
    EXPECT_EQ(backdrop->depth, -13999);
    frame(begin(0, 100, 100));
    frame(end(0, 100, 100));
    // The whole tap, landing and lifting, sends the window its message 3 once.
    EXPECT_EQ(window->dismissed, 1);
    EXPECT_EQ(under->mt_devId_p, -1);
    EXPECT_EQ(g_events, std::vector<std::string>{});
}

// A window that closes from its own global press (a close zone with a backdrop, or a chooser that
// picks a row and goes): the press was the window's, and what lay under the finger never gets it.
TEST_F(TouchTest, APressThatClosesAModalWindowIsNotHandedOn) {
    struct Closer : Target {
        engine::InstanceId backdrop = engine::none;
        void global_press() override {
            // Logs first, while the object and its tag still exist; the window is gone by the end
            // of this handler.
            Target::global_press();
            world().destroy(backdrop);
            world().destroy(this);
        }
    };
    for (const bool with_backdrop : {true, false}) {
        SCOPED_TRACE(with_backdrop ? "window with a backdrop" : "chooser marked modal");
        g_events.clear();
        auto* under = target<Button>("under", 100, 100, 0);
        // The tap at 100, 100 misses this box (450 to 550), so the window hears it only as a
        // global press, while the button lies right under the finger.
        auto* window = target<Closer>("window", 500, 500, -100, 1);
        if (with_backdrop)
            window->backdrop = framework::modal_backdrop::open(world, *window, 3)->id();
        else
            window->mt_modal = 1;
        frame(begin(0, 100, 100));
        frame(end(0, 100, 100));
        // A click comes on the tenth frame of a pulse, so twelve more frames would bring out one
        // that was wrongly started.
        for (int i = 0; i < 12; ++i) frame({});
        EXPECT_EQ(g_events, std::vector<std::string>{"window:gpress"});
        EXPECT_EQ(under->clicks, 0);
        // the next tap is the button's again
        frame(begin(0, 100, 100));
        frame(end(0, 100, 100));
        for (int i = 0; i < 12; ++i) frame({});
        EXPECT_EQ(under->clicks, 1);
        // Otherwise the next round would have two buttons in the same place.
        world.destroy(under);
    }
}

TEST(TouchHelpers, BetweenIgnoresOrderAndIncludesBounds) {
    EXPECT_EQ(framework::between(5, 10, 0), 1);
    EXPECT_EQ(framework::between(10, 10, 0), 1);
    EXPECT_EQ(framework::between(0, 0, 10), 1);
    EXPECT_EQ(framework::between(11, 10, 0), 0);
    EXPECT_EQ(framework::between(-1, 0, 10), 0);
    engine::World w;
    // Depth is -1 when the caller gives none.
    EXPECT_EQ(framework::create_instance<engine::Instance>(w, 3, 4)->depth, -1);
}

}  // namespace
