#include "framework/touch/mtPool.h"

#include <vector>

#include "engine/core/world.h"

namespace framework {

namespace {

constexpr int kBackKeyDepthLimit = 99999;

bool active(const TouchPoint& p) {
    return p.down || p.pressed || p.released;
}

}  // namespace

void mtPool::create() {
    persistent = true;
}

bool mtPool::holds(const touchable& t, int touch) const {
    return t.mt_devId_p == touch && t.mt_hold_serial_ == serial_[static_cast<std::size_t>(touch)];
}

// A hold whose touch ended while the target was disabled, or whose slot has since been reused by a
// new touch, is let go without events: only the touch that began a hold may end it.
void mtPool::drop_stale_hold(touchable& t) {
    if (t.mt_devId_p == kNoTouch) return;
    const bool in_range = t.mt_devId_p >= 0 && t.mt_devId_p < kTouchCount;
    if (in_range && holds(t, t.mt_devId_p) && active(frame_.touch[static_cast<std::size_t>(t.mt_devId_p)]))
        return;
    t.mt_devId_p = kNoTouch;
    t.mt_over = 0;
}

void mtPool::dispatch(const TouchFrame& frame) {
    frame_ = frame;
    for (std::size_t i = 0; i < serial_.size(); ++i)
        if (frame_.touch[i].pressed) serial_[i] = next_serial_++;
    if (frame_.back_pressed) {
        frame_.back_pressed = false;  // consumed: no other handler sees it
        route_back_key();
    }
    // A press that closed a modal window was meant for that window: what the window covered never
    // sees it, however the window took it (its close zone, a row that chooses and closes).
    std::vector<engine::InstanceId> modal;
    for (touchable* t : world().each<touchable>())
        if (t->alive() && t->mt_modal == 1) modal.push_back(t->id());
    Best best;
    for (touchable* t : world().each<touchable>())
        if (t->alive() && t->mt_enable == 1) visit(*t, best);
    for (engine::InstanceId id : modal)
        if (!world().exists(id)) return;
    deliver_press(best);
}

void mtPool::route_back_key() {
    BackKeyOwner* chosen = nullptr;
    int chosen_depth = kBackKeyDepthLimit;
    for (engine::Instance* inst : world().each<engine::Instance>()) {
        auto* owner = dynamic_cast<BackKeyOwner*>(inst);
        if (owner && owner->track_back_key == 1 && inst->depth < chosen_depth) {
            chosen = owner;
            chosen_depth = inst->depth;
        }
    }
    if (chosen) chosen->back_key();
}

void mtPool::visit(touchable& t, Best& best) {
    drop_stale_hold(t);
    for (int i = 0; i < kTouchCount; ++i) {
        if (!t.alive() || t.mt_enable != 1) return;
        const TouchPoint& p = frame_.touch[static_cast<std::size_t>(i)];
        if (!active(p)) continue;
        // the global follow below must not erase where a held touch was a frame ago
        const double was_x = t.mt_mouse_x;
        const double was_y = t.mt_mouse_y;
        if (t.mt_global == 1) {
            if (p.pressed) {
                t.mt_globalDevId = i;
                t.mt_mouse_x = p.x;
                t.mt_mouse_y = p.y;
                t.global_press();
            }
            if (p.released) {
                t.mt_mouse_x = p.x;
                t.mt_mouse_y = p.y;
                // the holder of this touch gets its one global release with the release below
                if (!holds(t, i)) t.global_release();
            } else if (i == t.mt_globalDevId && p.down) {
                t.mt_mouse_x = p.x;
                t.mt_mouse_y = p.y;
            }
            if (!t.alive() || t.mt_enable != 1) return;
        }
        const bool hit = t.touch_hit(p.x, p.y);
        if (holds(t, i)) {
            t.mt_mouse_xprev = was_x;
            t.mt_mouse_yprev = was_y;
            t.mt_mouse_x = p.x;
            t.mt_mouse_y = p.y;
            t.mt_over = hit ? 1 : 0;
        }
        // at equal depth the later target is drawn over the earlier, so it takes the press
        if (p.pressed && hit && t.depth <= best.depth) best = Best{t.id(), i, t.depth};
        if (p.released && holds(t, i)) {
            if (hit) t.release();
            if (t.alive()) t.global_release();
            t.mt_over = 0;
            t.mt_devId_p = kNoTouch;
        }
    }
}

void mtPool::deliver_press(const Best& best) {
    auto* t = world().get<touchable>(best.id);
    if (!t) return;
    const auto slot = static_cast<std::size_t>(best.touch);
    const TouchPoint& p = frame_.touch[slot];
    t->mt_devId_p = best.touch;
    t->mt_hold_serial_ = serial_[slot];
    t->mt_mouse_xprev = t->mt_mouse_x;
    t->mt_mouse_yprev = t->mt_mouse_y;
    t->mt_mouse_x = p.x;
    t->mt_mouse_y = p.y;
    t->mt_over = 1;
    t->press();
    // A tap that began and ended within one frame still ends its hold with a release.
    if (p.released && t->alive() && holds(*t, best.touch)) {
        if (t->mt_enable == 1) {
            if (t->touch_hit(p.x, p.y)) t->release();
            if (t->alive() && t->mt_global != 1) t->global_release();
        }
        t->mt_over = 0;
        t->mt_devId_p = kNoTouch;
    }
}

engine::InstanceId mtPool::target_at(double x, double y) {
    Best best;
    for (touchable* t : world().each<touchable>())
        if (t->alive() && t->mt_enable == 1 && t->depth <= best.depth && t->touch_hit(x, y))
            best = Best{t->id(), 0, t->depth};
    return best.id;
}

}  // namespace framework
