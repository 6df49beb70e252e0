#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/handle_table.h"
#include "engine/core/instance.h"
#include "engine/core/kind_index.h"
#include "engine/core/random.h"

namespace engine {

// Owner of the game-wide state (the framework's Game); instances reach it through the world.
struct WorldContext {
    virtual ~WorldContext() = default;
};

struct SceneDef {
    std::string name;
    int number = -1;  // -1: reachable by name only
    int width = 1024;
    int height = 575;
    std::function<void(class World&)> setup;
};

// What the runtime around the world plugs in: input polling, animation advance, presentation.
// before_gui switches drawing to the screen overlay; after_draw ends the game's frame, before the
// post-draw handlers draw in window pixels.
struct FrameHooks {
    std::function<void()> input;
    std::function<void(Instance&)> animate;
    std::function<void()> before_draw;
    std::function<void()> before_gui;
    std::function<void()> after_draw;
    std::function<void()> present;
};

class World {
public:
    explicit World(std::uint64_t seed = 1);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Instances -----------------------------------------------------------------------------
    template <class T, class... Args>
    T* create(double x, double y, int depth = 0, Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        adopt(std::move(owned), kind_id<T>(), x, y, depth);
        raw->create();
        return raw;
    }

    // Runs the destroy handler now; the instance is removed at the next safe point.
    void destroy(InstanceId id);
    void destroy(Instance* inst);

    Instance* get(InstanceId id) const { return by_id_.find(id); }
    template <class T>
    T* get(InstanceId id) const {
        Instance* inst = get(id);
        if constexpr (std::is_same_v<T, Instance>)
            return inst;
        else
            return inst && index_.is(*inst, kind_id<T>(), &is_kind<T>) ? static_cast<T*>(inst) : nullptr;
    }
    bool exists(InstanceId id) const { return get(id) != nullptr; }

    // Live instances of a kind (derived kinds included), in creation order.
    template <class T>
    std::vector<T*> each() const {
        const auto& members = of_kind<T>();
        std::vector<T*> out;
        out.reserve(members.size());
        for (Instance* p : members)
            if (p->alive_) out.push_back(static_cast<T*>(p));
        return out;
    }
    template <class T>
    int count() const {
        int n = 0;
        for (const Instance* p : of_kind<T>()) n += p->alive_ ? 1 : 0;
        return n;
    }
    template <class T>
    T* first() const {
        for (Instance* p : of_kind<T>())
            if (p->alive_) return static_cast<T*>(p);
        return nullptr;
    }
    int instance_count() const;

    void send(InstanceId id, int message);
    template <class T>
    void send_all(int message) {
        for (T* t : each<T>())
            if (t->alive()) t->user(message);
    }

    // Delivered to every live instance in the async phase of the next frame that runs it.
    void post_async(AsyncEvent event);
    // Delivered in the async phase `frames_later` frames on (at least 1: a service's answer never
    // arrives in the frame that asked; asked between frames, 1 is the next frame to run).
    void post_async_later(AsyncEvent event, int frames_later = 1);

    // Scenes --------------------------------------------------------------------------------
    void add_scene(SceneDef def);
    const SceneDef* find_scene(const std::string& name) const;
    const SceneDef* find_scene(int number) const;
    // Enters a scene at once, leaving the running one if any (boot and tests); in-game changes go
    // through goto_scene, which waits for the end of the frame.
    void start(const std::string& name);
    // Takes effect at the end of the frame; a second request in one frame replaces the first.
    // keep_frozen keeps the scene being left, to be resumed as it was by a later change to it.
    bool goto_scene(const std::string& name, bool keep_frozen = false);
    bool goto_scene(int number, bool keep_frozen = false);
    void restart_scene();
    bool change_pending() const { return pending_.has_value(); }
    std::string pending_scene() const { return pending_ ? pending_->name : std::string(); }
    bool is_frozen(const std::string& name) const { return frozen_.count(name) != 0; }
    // Stops keeping a frozen scene: its instances are cleaned up.
    void drop_frozen(const std::string& name);
    const SceneDef& scene() const { return current_; }
    const std::string& scene_name() const { return current_.name; }
    int scene_number() const { return current_.number; }

    // Frames --------------------------------------------------------------------------------
    void run_frame();
    // The draw phases alone, for a frame captured again without stepping.
    void draw_phases();
    std::int64_t frame() const { return frame_; }
    Random& random() { return random_; }
    FrameHooks hooks;
    WorldContext* context = nullptr;

private:
    struct Pending {
        std::string name;
        bool keep_frozen = false;
    };
    void adopt(std::unique_ptr<Instance> inst, int kind, double x, double y, int depth);
    template <class T>
    const std::vector<Instance*>& of_kind() const {
        static_assert(std::is_base_of_v<Instance, T>, "kind queries are for object kinds");
        return index_.of(kind_id<T>(), &is_kind<T>, instances_);
    }
    void sweep();
    void change_scene(const Pending& p);
    void enter(const SceneDef& def);
    template <class F>
    void each_live(F&& f) {
        const std::size_t n = instances_.size();
        for (std::size_t i = 0; i < n; ++i) {
            Instance* inst = instances_[i].get();
            if (inst->alive_) f(*inst);
        }
    }
    void run_alarms(Instance& inst);
    std::vector<Instance*> draw_order() const;

    std::vector<std::unique_ptr<Instance>> instances_;
    HandleTable by_id_;
    mutable KindIndex index_;
    std::map<std::string, std::vector<std::unique_ptr<Instance>>> frozen_;
    std::vector<SceneDef> scenes_;
    SceneDef current_;
    std::optional<Pending> pending_;
    std::vector<AsyncEvent> async_queue_;
    std::vector<std::pair<std::int64_t, AsyncEvent>> later_queue_;
    static constexpr InstanceId kFirstId = 100000;
    InstanceId next_id_ = kFirstId;
    std::uint64_t next_order_ = 0;
    std::int64_t frame_ = 0;
    bool in_frame_ = false;
    Random random_;
};

}  // namespace engine
