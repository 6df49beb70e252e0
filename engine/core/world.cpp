/*
 * Keeps a game's instances, steps and draws them frame by frame, and moves between scenes.
 * run_frame drives the phases in a fixed order; destroy leaves an object in memory and goto_scene
 * records a request until the frame sweeps or switches scene. The instance list owns the objects,
 * while the handle table and kind index hold raw pointers to them, so all three must change
 * together.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/core/log.h"

namespace engine {

World::World(std::uint64_t seed) : by_id_(kFirstId), random_(seed) {}

World::~World() {
    for (auto& [name, list] : frozen_)
        for (auto& inst : list) inst->clean_up();
    for (auto& inst : instances_)
        if (inst->alive_) inst->clean_up();
}

// Everything is registered before create() calls the create handler, so that handler can already
// look itself up by id. Order numbers only rise, so appending keeps instances_ in creation order.
void World::adopt(std::unique_ptr<Instance> inst, int kind, double x, double y, int depth) {
    inst->id_ = next_id_++;
    inst->kind_ = kind;
    inst->world_ = this;
    inst->order_ = next_order_++;
    inst->x = x;
    inst->y = y;
    inst->depth = depth;
    by_id_.set(inst->id_, inst.get());
    index_.add(*inst);
    instances_.push_back(std::move(inst));
}

void World::destroy(InstanceId id) { destroy(get(id)); }

void World::destroy(Instance* inst) {
    if (!inst || !inst->alive_) return;
    // Cleared before the handlers run, so a handler that destroys its own instance again returns
    // at the check above. The object stays allocated until sweep(), which keeps pointers held by a
    // running phase valid.
    inst->alive_ = false;
    by_id_.erase(inst->id_);
    index_.removed(*inst);
    inst->destroy();
    inst->clean_up();
}

int World::instance_count() const {
    return static_cast<int>(std::count_if(instances_.begin(), instances_.end(),
                                          [](const auto& p) { return p->alive_; }));
}

void World::send(InstanceId id, int message) {
    if (message < 0 || message >= kUserMessageCount) return;
    if (Instance* inst = get(id)) inst->user(message);
}

void World::post_async(AsyncEvent event) { async_queue_.push_back(std::move(event)); }

void World::post_async_later(AsyncEvent event, int frames_later) {
    // Between frames the next frame to run is already a later one.
    const int delay = std::max(1, frames_later) - (in_frame_ ? 0 : 1);
    // Asked in frame 10 with 1, the event is due at 11; asked after that frame, frame_ is already
    // 11 and the delay 0, so it is due at 11 too. Zero or negative waits count as 1.
    later_queue_.emplace_back(frame_ + delay, std::move(event));
}

void World::add_scene(SceneDef def) {
    auto same = [&](const SceneDef& s) { return s.name == def.name; };
    auto it = std::find_if(scenes_.begin(), scenes_.end(), same);
    if (it != scenes_.end())
        *it = std::move(def);
    else
        scenes_.push_back(std::move(def));
}

const SceneDef* World::find_scene(const std::string& name) const {
    for (const auto& s : scenes_)
        if (s.name == name) return &s;
    return nullptr;
}

const SceneDef* World::find_scene(int number) const {
    if (number < 0) return nullptr;
    for (const auto& s : scenes_)
        if (s.number == number) return &s;
    return nullptr;
}

void World::start(const std::string& name) {
    const SceneDef* def = find_scene(name);
    if (!def) {
        log_error("scene not found: " + name);
        return;
    }
    if (!current_.name.empty()) {
        // a scene is running: leave it properly rather than piling the new one on top
        change_scene(Pending{name, false});
        return;
    }
    // A copy, because setup may call add_scene and move the elements of scenes_.
    SceneDef copy = *def;
    enter(copy);
    each_live([](Instance& i) { i.room_start(); });
}

bool World::goto_scene(const std::string& name, bool keep_frozen) {
    if (!find_scene(name)) {
        log_error("scene not found: " + name);
        return false;
    }
    pending_ = Pending{name, keep_frozen};
    return true;
}

bool World::goto_scene(int number, bool keep_frozen) {
    const SceneDef* def = find_scene(number);
    if (!def) {
        log_error("scene not found: " + std::to_string(number));
        return false;
    }
    pending_ = Pending{def->name, keep_frozen};
    return true;
}

void World::restart_scene() { pending_ = Pending{current_.name, false}; }

void World::drop_frozen(const std::string& name) {
    auto it = frozen_.find(name);
    if (it == frozen_.end()) return;
    // Out of the map before any clean_up runs, so a handler that calls drop_frozen or is_frozen
    // finds the scene gone.
    auto list = std::move(it->second);
    frozen_.erase(it);
    for (auto& inst : list) inst->clean_up();
}

void World::enter(const SceneDef& def) {
    current_ = def;
    auto it = frozen_.find(def.name);
    if (it != frozen_.end()) {
        auto list = std::move(it->second);
        frozen_.erase(it);
        for (auto& inst : list) {
            inst->frozen_ = false;
            by_id_.set(inst->id_, inst.get());
            instances_.push_back(std::move(inst));
        }
        // Persistent instances may be older or newer than the resumed ones, so appending can break
        // the creation order that draw_order and the index rely on. Setup is not run on a resume.
        std::stable_sort(instances_.begin(), instances_.end(),
                         [](const auto& a, const auto& b) { return a->order_ < b->order_; });
        index_.rebuild(instances_);
        return;
    }
    if (def.setup) def.setup(*this);
}

void World::change_scene(const Pending& p) {
    each_live([](Instance& i) { i.room_end(); });
    // A restart never freezes: keeping the old instances would make enter() resume them instead of
    // running setup.
    const bool restart = p.name == current_.name;
    std::vector<std::unique_ptr<Instance>> kept;
    std::vector<std::unique_ptr<Instance>> frozen;
    std::vector<std::unique_ptr<Instance>> leaving;
    for (auto& inst : instances_) {
        if (!inst->alive_) continue;
        if (inst->persistent)
            kept.push_back(std::move(inst));
        else if (p.keep_frozen && !restart)
            frozen.push_back(std::move(inst));
        else
            leaving.push_back(std::move(inst));
    }
    instances_ = std::move(kept);
    index_.rebuild(instances_);
    // Frozen instances keep their id but lose their table entry, so get() gives null until enter()
    // puts it back.
    for (auto& inst : frozen) {
        inst->frozen_ = true;
        by_id_.erase(inst->id_);
    }
    // These end without their destroy handler; clean_up alone runs.
    for (auto& inst : leaving) {
        by_id_.erase(inst->id_);
        inst->alive_ = false;
        inst->clean_up();
    }
    // An empty list is stored too, so a scene frozen with no instances is resumed rather than set
    // up again.
    if (!frozen.empty() || p.keep_frozen) frozen_[current_.name] = std::move(frozen);
    if (restart) drop_frozen(current_.name);
    const SceneDef* def = find_scene(p.name);
    SceneDef copy = def ? *def : current_;
    enter(copy);
    each_live([](Instance& i) { i.room_start(); });
}

void World::run_alarms(Instance& inst) {
    // Most instances have no timer armed (all below 0): one AND of the twelve tells.
    int armed = -1;
    for (const int a : inst.alarm) armed &= a;
    if (armed < 0) return;
    for (int i = 0; i < kAlarmCount && inst.alive_; ++i) {
        int& a = inst.alarm[static_cast<std::size_t>(i)];
        if (a < 0) continue;
        // A timer at 1 falls to 0 and fires in this same pass; one set to 0 fires without falling.
        if (a > 0) --a;
        if (a == 0) {
            a = -1;  // re-arming from inside the handler must survive
            inst.on_alarm(i);
        }
    }
}

void World::sweep() {
    // Index first: its lists point at objects the next line frees.
    index_.sweep();
    std::erase_if(instances_, [](const auto& p) { return !p->alive_; });
}

std::vector<Instance*> World::draw_order() const {
    // Larger depth first, equal depths in creation order (instances_ is in creation order): a
    // stable radix sort on the depth, whose passes over bytes that every depth shares are skipped.
    struct Keyed {
        // Flipping the sign bit orders signed depths as unsigned, and the complement reverses
        // them: depth 1 gives 0x7FFFFFFE, 0 gives 0x7FFFFFFF, -1 gives 0x80000000.
        std::uint32_t key;
        Instance* inst;
    };
    std::vector<Keyed> a;
    a.reserve(instances_.size());
    for (const auto& p : instances_)
        if (p->alive_ && p->visible)
            a.push_back({~(static_cast<std::uint32_t>(p->depth) ^ 0x80000000u), p.get()});
    std::vector<Keyed> b(a.size());
    for (unsigned shift = 0; shift < 32 && !a.empty(); shift += 8) {
        auto digit = [shift](const Keyed& k) { return (k.key >> shift) & 0xFFu; };
        std::array<std::size_t, 256> start{};
        for (const Keyed& k : a) ++start[digit(k)];
        if (start[digit(a.front())] == a.size()) continue;
        std::size_t sum = 0;
        // Turns counts into start offsets: 2, 0, 3 become 0, 2, 2.
        for (std::size_t& c : start) sum += std::exchange(c, sum);
        for (const Keyed& k : a) b[start[digit(k)]++] = k;
        a.swap(b);
    }
    std::vector<Instance*> order;
    order.reserve(a.size());
    for (const Keyed& k : a) order.push_back(k.inst);
    return order;
}

void World::draw_phases() {
    if (hooks.before_draw) hooks.before_draw();
    // One order serves all four passes: an instance created while drawing waits for the next call,
    // and one destroyed is skipped by the alive_ test.
    auto order = draw_order();
    for (Instance* i : order)
        if (i->alive_) i->draw();
    for (Instance* i : order)
        if (i->alive_) i->draw_end();
    if (hooks.before_gui) hooks.before_gui();
    for (Instance* i : order)
        if (i->alive_) i->draw_gui();
    if (hooks.after_draw) hooks.after_draw();
    for (Instance* i : order)
        if (i->alive_) i->draw_post();
}

void World::run_frame() {
    in_frame_ = true;
    if (hooks.input) hooks.input();
    each_live([](Instance& i) { i.begin_step(); });
    each_live([this](Instance& i) { run_alarms(i); });
    each_live([](Instance& i) { i.step(); });
    each_live([](Instance& i) { i.end_step(); });
    if (hooks.animate) each_live([this](Instance& i) { hooks.animate(i); });
    if (!later_queue_.empty()) {
        auto due = [this](const auto& p) { return p.first <= frame_; };
        for (auto& p : later_queue_)
            if (due(p)) async_queue_.push_back(std::move(p.second));
        std::erase_if(later_queue_, due);
    }
    if (!async_queue_.empty()) {
        // Taken out first, so an event posted by an async handler waits for the next frame instead
        // of growing the list being walked.
        auto events = std::move(async_queue_);
        async_queue_.clear();
        for (const auto& e : events) each_live([&](Instance& i) { i.async(e); });
    }
    sweep();
    if (pending_) {
        // Cleared before the change, so a goto_scene made by room_end, setup or room_start stays
        // pending for the next frame.
        Pending p = *pending_;
        pending_.reset();
        change_scene(p);
        sweep();
    }
    draw_phases();
    sweep();
    if (hooks.present) hooks.present();
    in_frame_ = false;
    ++frame_;
}

}  // namespace engine
