// Pose update and event delivery for a battle's worth of skeletal units, headless.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/world.h"
#include "engine/skeleton/skeleton_animate.h"
#include "engine/skeleton/skeleton_data.h"

namespace {

using nlohmann::json;

constexpr int kBones = 20;
constexpr int kInstances = 1000;

// A 20-bone rig (a spine with two limbs per joint) whose every bone is keyed in each animation.
std::shared_ptr<const engine::SkeletonData> rig() {
    // The root b0 is added here without a parent, so the loop below starts at 1.
    json bones = json::array({{{"name", "b0"}}});
    json slots = json::array();
    json skin = json::object();
    for (int i = 1; i < kBones; ++i) {
        const std::string name = "b" + std::to_string(i);
        // Integer division builds a binary tree: b1 and b2 hang from b0, b3 and b4 from b1, and
        // b19 from b9. A parent's index is below its child's, so it is already in the array.
        bones.push_back(
            {{"name", name}, {"parent", "b" + std::to_string((i - 1) / 2)}, {"x", 12}, {"rotation", i * 7}});
        slots.push_back({{"name", name}, {"bone", name}, {"attachment", "img"}});
        skin[name] = {{"img", {{"image", "part.png"}, {"x", 6}, {"width", 12}, {"height", 6}}}};
    }
    // The box has no image: it is a 40 x 100 rectangle on the root bone, reaching up from its
    // origin.
    slots.push_back({{"name", "box"}, {"bone", "b0"}, {"attachment", "box"}});
    skin["box"] = {{"box", {{"type", "boundingbox"}, {"vertices", {-20, -100, 20, -100, 20, 0, -20, 0}}}}};
    json animations = json::object();
    for (const char* anim : {"idle", "run"}) {
        json timelines = json::object();
        // Starts at 0, so the root is keyed too. First and last keys are equal in both timelines,
        // which lets the 30-frame loop close without a jump.
        for (int i = 0; i < kBones; ++i)
            timelines["b" + std::to_string(i)] = {{"rotate",
                                                   {{{"frame", 0}, {"value", 0}},
                                                    {{"frame", 10}, {"value", 15}},
                                                    {{"frame", 20}, {"value", -10}},
                                                    {{"frame", 30}, {"value", 0}}}},
                                                  {"translate",
                                                   {{{"frame", 0}, {"x", 0}, {"y", 0}},
                                                    {{"frame", 15}, {"x", 2}, {"y", -1}},
                                                    {{"frame", 30}, {"x", 0}, {"y", 0}}}}};
        animations[anim] = {{"frames", 30},
                            {"bones", timelines},
                            {"events", {{{"frame", 7}, {"name", "step"}}, {{"frame", 21}, {"name", "hit"}}}}};
    }
    return engine::parse_skeleton_data({{"bones", bones},
                                        {"slots", slots},
                                        {"skins", {{"default", skin}}},
                                        {"animations", animations},
                                        {"mix", {{"default", 24}}}},
                                       "bench", ".");
}

struct Unit final : engine::Instance {
    int events = 0;
    // Weighs events by name length: "hit" adds 1 and "step" adds 2, so one full pass of either
    // animation adds 3.
    void skeleton_event(const std::string& name, int) override { events += name.size() == 3 ? 1 : 2; }
};

void run(benchmark::State& state, bool switching) {
    // One rig is built and shared by all the instances; each unit owns just its own playback
    // state.
    const auto data = rig();
    engine::World world;
    world.hooks.animate = engine::animate_skeleton;
    for (int i = 0; i < kInstances; ++i) {
        Unit* u = world.create<Unit>(i, 300);
        u->skeleton = std::make_unique<engine::SkeletonInstance>(data);
        u->skeleton->set_animation(0, "idle");
        // Start frames 0 to 29 keep the units from posing and firing events in lockstep.
        u->skeleton->set_frame(0, i % 30);
        // Ten speeds from 0.85 (i % 10 = 0) to 1.12 (i % 10 = 9), so units drift apart as they
        // play.
        u->skeleton->set_speed(0, 0.85 + 0.3 * (i % 10) / 10.0);
    }
    // Gathered once, outside the timed loop; the pointers are reused each frame because nothing
    // here adds or removes units.
    const auto units = world.each<Unit>();
    std::int64_t frame = 0;
    for (auto _ : state) {
        // Adding the index staggers the switches: unit 0 switches at frames 0, 40 and 80, unit 1
        // at 39 and 79, so 25 of the 1000 units switch in each frame.
        if (switching)
            for (std::size_t i = 0; i < units.size(); ++i)
                if ((frame + static_cast<std::int64_t>(i)) % 40 == 0)
                    units[i]->skeleton->mix_animation(
                        0, units[i]->skeleton->animation_name() == "idle" ? "run" : "idle");
        world.run_frame();
        ++frame;
    }
    // Summed after timing, so the count costs the measured frames nothing.
    long events = 0;
    for (const Unit* u : units) events += u->events;
    state.counters["events_per_frame"] = static_cast<double>(events) / static_cast<double>(frame);
}

void BM_SkeletonFrame1000(benchmark::State& state) {
    run(state, false);
}
// Each unit switches idle <-> run with a 24-frame mix every 40 frames: most are mid-mix.
void BM_SkeletonFrame1000Mixing(benchmark::State& state) {
    run(state, true);
}

BENCHMARK(BM_SkeletonFrame1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SkeletonFrame1000Mixing)->Unit(benchmark::kMicrosecond);

}  // namespace
