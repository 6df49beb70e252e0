#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

using InstanceId = std::int64_t;
inline constexpr InstanceId none = -4;
inline constexpr int kAlarmCount = 12;
inline constexpr int kUserMessageCount = 16;

class World;
class SkeletonInstance;

// An outside service's result, delivered to every live instance in the frame's async phase.
struct AsyncEvent {
    std::string type;
    nlohmann::json data;
};

// Base of every object kind. Handlers are empty by default; kinds override what they need.
class Instance {
public:
    Instance();
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;
    virtual ~Instance();

    virtual void create() {}
    virtual void destroy() {}
    virtual void clean_up() {}
    virtual void room_start() {}
    virtual void room_end() {}
    virtual void begin_step() {}
    virtual void step() {}
    virtual void end_step() {}
    virtual void draw() {}
    virtual void draw_end() {}
    virtual void draw_gui() {}
    // After the game's frame is complete, in window pixels (transitions drawn by hand).
    virtual void draw_post() {}
    virtual void on_alarm(int /*index*/) {}
    virtual void user(int /*message*/) {}
    virtual void animation_end(int /*track*/) {}
    // A named event of the skeleton's animation on that track, after the frame's pose is applied.
    virtual void skeleton_event(const std::string& /*name*/, int /*track*/) {}
    virtual void async(const AsyncEvent& /*event*/) {}

    InstanceId id() const { return id_; }
    World& world() const { return *world_; }
    bool alive() const { return alive_; }
    std::uint64_t creation_order() const { return order_; }

    double x = 0;
    double y = 0;
    int depth = 0;
    bool visible = true;
    bool persistent = false;
    // Frame timers: fall by 1 a frame, fire at 0; -1 is off.
    std::array<int, kAlarmCount> alarm{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

    // Image fields; the media layer interprets `sprite_index`.
    std::int64_t sprite_index = -1;
    double image_index = 0;
    double image_speed = 1;
    double image_xscale = 1;
    double image_yscale = 1;
    double image_angle = 0;
    std::uint32_t image_blend = 0xFFFFFF;
    double image_alpha = 1;
    // The pose when the image is skeletal; the animate hook advances it once a frame.
    std::unique_ptr<SkeletonInstance> skeleton;

private:
    friend class World;
    friend class KindIndex;
    InstanceId id_ = none;
    int kind_ = 0;  // the kind id of the class it was created as
    World* world_ = nullptr;
    std::uint64_t order_ = 0;
    bool alive_ = true;
    bool frozen_ = false;
};

}  // namespace engine
