#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/skeleton/skeleton_animate.h"
#include "engine/skeleton/skeleton_data.h"

namespace {

using engine::Instance;
using engine::World;
using nlohmann::json;

// A looping 30-frame animation with events off the frame grid of speed 0.7, one at each end,
// and a second animation to switch to.
std::shared_ptr<const engine::SkeletonData> rig() {
    static auto data = engine::parse_skeleton_data(json::parse(R"({
        "bones": [ { "name": "root" } ],
        "animations": {
          "loop": { "frames": 30, "events": [ { "frame": 0, "name": "e0" }, { "frame": 8, "name": "e8" },
                                              { "frame": 20.5, "name": "e20" }, { "frame": 30, "name": "e30" } ] },
          "other": { "frames": 30, "events": [ { "frame": 5, "name": "b5" }, { "frame": 15, "name": "b15" } ] },
          "short": { "frames": 5 },
          "long": { "frames": 9 }
        }
      })"),
                                                   "rig", ".");
    return data;
}

struct Rig : Instance {
    struct Seen {
        std::string name;
        int track;
        double frame;
    };
    std::vector<Seen> seen;
    std::vector<int> ends;
    std::function<void(Rig&, const std::string&)> on_event;
    std::function<void(Rig&, int)> on_end;

    void create() override { skeleton = std::make_unique<engine::SkeletonInstance>(rig()); }
    void skeleton_event(const std::string& name, int track) override {
        seen.push_back({name, track, skeleton->frame(track)});
        if (on_event) on_event(*this, name);
    }
    void animation_end(int track) override {
        ends.push_back(track);
        if (on_end) on_end(*this, track);
    }
};

struct SkeletonEvents : ::testing::Test {
    World world;
    void SetUp() override { world.hooks.animate = engine::animate_skeleton; }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) world.run_frame();
    }
};

TEST_F(SkeletonEvents, EachEventOncePerLoopAlsoAcrossTheWrap) {
    Rig* r = world.create<Rig>(0, 0);
    r->skeleton->set_animation(0, "loop");
    r->skeleton->set_speed(0, 0.7);
    run(305);  // 213.5 animation frames: 7 whole loops and a part
    const std::vector<std::string> cycle = {"e0", "e8", "e20", "e30"};
    std::vector<std::string> expected;
    for (int loop = 0; loop < 7; ++loop) expected.insert(expected.end(), cycle.begin(), cycle.end());
    expected.push_back("e0");
    ASSERT_EQ(r->seen.size(), expected.size());
    const double at[] = {0, 8, 20.5, 30};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(r->seen[i].name, expected[i]) << i;
        // Fired on the frame whose window (last, now] holds it: now lies within one step past it.
        const double past = std::fmod(r->seen[i].frame - at[i % 4] + 30, 30);
        EXPECT_LT(past, 0.7 + 1e-9) << i;
    }
    EXPECT_EQ(r->ends.size(), 7u);  // a looping animation ends each time round
}

TEST_F(SkeletonEvents, HandlerThatChangesTheAnimationNeitherRefiresNorSkips) {
    Rig* r = world.create<Rig>(0, 0);
    r->skeleton->set_animation(0, "loop");
    r->skeleton->set_speed(0, 0.7);
    int e8 = 0;
    r->on_event = [&](Rig& self, const std::string& name) {
        if (name == "e8" && ++e8 == 2) self.skeleton->set_animation(0, "other");
        if (name == "b15") self.skeleton->set_frame(0, 5);  // jump back: b5 plays again, once
    };
    run(200);
    std::vector<std::string> names;
    for (const auto& s : r->seen) names.push_back(s.name);
    std::vector<std::string> expected = {"e0", "e8", "e20", "e30", "e0", "e8"};
    // The switch came in frame 55 (at 38); "other" then has 145 frames at 0.7: b5 at its frame 8,
    // b15 at 22 jumps back to 5, so b5 follows at once and b15 every 15 frames after.
    for (int i = 0; i < 9; ++i) {
        expected.push_back("b5");
        expected.push_back("b15");
    }
    expected.push_back("b5");
    EXPECT_EQ(names, expected);
}

TEST_F(SkeletonEvents, OnceAnimationEndsOncePerTrack) {
    Rig* r = world.create<Rig>(0, 0);
    r->skeleton->set_animation(0, "short", false);
    r->skeleton->set_animation(1, "long", false);
    run(20);
    EXPECT_EQ(r->ends, (std::vector<int>{0, 1}));
    EXPECT_TRUE(r->skeleton->finished(0));
    EXPECT_DOUBLE_EQ(r->skeleton->frame(0), 5);  // holds the last frame
    EXPECT_EQ(r->skeleton->animation_name(1), "long");
}

TEST_F(SkeletonEvents, InstanceCanBeDestroyedInsideTheEndHandler) {
    Rig* r = world.create<Rig>(0, 0);
    const auto id = r->id();
    r->skeleton->set_animation(0, "short", false);
    r->skeleton->set_animation(1, "short", false);
    r->on_end = [](Rig& self, int) { self.world().destroy(self.id()); };
    run(10);
    EXPECT_FALSE(world.exists(id));
}

TEST_F(SkeletonEvents, HandlerMayReplaceTheWholeSkeleton) {
    Rig* r = world.create<Rig>(0, 0);
    r->skeleton->set_animation(0, "short", false);
    r->skeleton->set_animation(1, "short", false);
    r->on_end = [](Rig& self, int) {
        self.skeleton = std::make_unique<engine::SkeletonInstance>(rig());
        self.skeleton->set_animation(0, "long", false);
    };
    run(20);
    // The first end replaced the skeleton: the old one's track-1 end is not delivered.
    EXPECT_EQ(r->ends, (std::vector<int>{0, 0}));
}

TEST_F(SkeletonEvents, StartAtAFrameFiresItsEventsFromThere) {
    Rig* r = world.create<Rig>(0, 0);
    r->skeleton->set_animation(0, "loop", false);
    r->skeleton->set_frame(0, 8);
    run(1);
    ASSERT_EQ(r->seen.size(), 1u);
    EXPECT_EQ(r->seen[0].name, "e8");
    EXPECT_EQ(r->skeleton->animation_length(), 30);
}

}  // namespace
