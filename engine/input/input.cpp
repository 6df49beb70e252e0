/*
 * Turns SDL events and direct calls into the input state of one frame. Held flags and positions
 * last across frames, while press and release marks and the wheel count last until begin_frame,
 * which therefore has to run before a frame's events are fed in. Mouse and fingers share the touch
 * slots: mouse_holds_ says that the mouse owns slot 0, and fingers_ maps SDL finger ids to slots.
 * Positions are stored in window pixels and converted through the view only when asked for.
 */
#include "engine/input/input.h"

#include <SDL.h>

#include <string>

namespace engine {
namespace {

// Returned by reference for a touch number out of range, so it needs static lifetime.
const TouchState kNoTouch{};

}  // namespace

void Input::begin_frame() {
    for (auto& t : touches_) t.pressed = t.released = false;
    pressed_.clear();
    released_.clear();
    middle_pressed_ = middle_released_ = false;
    right_pressed_ = right_released_ = false;
    wheel_ = 0;
}

void Input::touch_down(int i, double x, double y) {
    if (i < 0 || i >= kMaxTouches) return;
    TouchState& t = touches_[i];
    // A second down on a held touch only moves it. A down and up within one frame leave both marks
    // set and `held` false, so a quick tap is not lost.
    if (!t.held) t.pressed = true;
    t.held = true;
    t.x = x;
    t.y = y;
    if (i == 0) pointer_ = {x, y};
}

void Input::touch_move(int i, double x, double y) {
    if (i < 0 || i >= kMaxTouches) return;
    touches_[i].x = x;
    touches_[i].y = y;
    if (i == 0) pointer_ = {x, y};
}

void Input::touch_up(int i) {
    if (i < 0 || i >= kMaxTouches || !touches_[i].held) return;
    touches_[i].held = false;
    touches_[i].released = true;
}

void Input::middle_button(bool down) {
    if (down && !middle_held_) middle_pressed_ = true;
    if (!down && middle_held_) middle_released_ = true;
    middle_held_ = down;
}

void Input::right_button(bool down) {
    if (down && !right_held_) right_pressed_ = true;
    if (!down && right_held_) right_released_ = true;
    right_held_ = down;
}

// Only releases buttons, never presses them. The mouse_holds_ test keeps a finger that owns touch
// 0 from being lifted because the left button is up.
void Input::resync_mouse() {
    const Uint32 held = SDL_GetMouseState(nullptr, nullptr);
    if (mouse_holds_ && !(held & SDL_BUTTON_LMASK)) {
        mouse_holds_ = false;
        touch_up(0);
    }
    if (middle_held_ && !(held & SDL_BUTTON_MMASK)) middle_button(false);
    if (right_held_ && !(held & SDL_BUTTON_RMASK)) right_button(false);
}

void Input::key_down(KeyCode k) {
    if (!held_.count(k)) pressed_.insert(k);
    held_.insert(k);
}

void Input::key_up(KeyCode k) {
    // erase returns how many keys it removed, so a key that was not held reports no release.
    if (held_.erase(k)) released_.insert(k);
}

const TouchState& Input::touch(int i) const {
    return i >= 0 && i < kMaxTouches ? touches_[i] : kNoTouch;
}

// Without a view the window position is returned unchanged.
PointD Input::touch_scene(int i) const {
    const PointD w = touch_window(i);
    return view_ ? view_->window_to_scene(w) : w;
}

PointD Input::touch_overlay(int i) const {
    const PointD w = touch_window(i);
    return view_ ? view_->window_to_overlay(w) : w;
}

PointD Input::pointer_scene() const {
    return view_ ? view_->window_to_scene(pointer_) : pointer_;
}

// Clears only the press mark: the touch stays held, and its release is still reported later.
void Input::consume_touch_press(int i) {
    if (i >= 0 && i < kMaxTouches) touches_[i].pressed = false;
}

bool Input::back_pressed() const {
    return key_pressed(SDLK_ESCAPE) || key_pressed(SDLK_AC_BACK);
}

void Input::consume_back() {
    pressed_.erase(SDLK_ESCAPE);
    pressed_.erase(SDLK_AC_BACK);
}

bool Input::ctrl() const {
    return key_held(SDLK_LCTRL) || key_held(SDLK_RCTRL);
}
bool Input::shift() const {
    return key_held(SDLK_LSHIFT) || key_held(SDLK_RSHIFT);
}

// Gives the slot a finger already has, or with `create` the lowest free one; -1 means the event is
// to be dropped. Motion and lift events do not create, so a finger that got no slot when it landed
// stays ignored until it lifts.
int Input::finger_slot(std::int64_t finger, bool create) {
    if (auto it = fingers_.find(finger); it != fingers_.end()) return it->second;
    if (!create) return -1;
    for (int i = 0; i < kMaxTouches; ++i) {
        if (touches_[i].held || (i == 0 && mouse_holds_)) continue;
        bool taken = false;
        // A slot can be unheld and still belong to a finger, since a direct touch_up call does not
        // erase the mapping.
        for (const auto& [f, slot] : fingers_) taken = taken || slot == i;
        if (taken) continue;
        fingers_[finger] = i;
        return i;
    }
    return -1;  // a sixth finger is ignored
}

// SDL gives finger positions as fractions of the window: 0.5 in a window 1024 wide is x 512.
// Without a view the fractions pass through.
PointD Input::finger_point(float nx, float ny) const {
    const double w = view_ ? view_->window_w : 1, h = view_ ? view_->window_h : 1;
    return {nx * w, ny * h};
}

void Input::handle_event(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return;  // a copy of a finger
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            pointer_ = {static_cast<double>(e.button.x), static_cast<double>(e.button.y)};
            if (e.button.button == SDL_BUTTON_LEFT) {
                // If a finger already holds touch 0, the press is not taken and mouse_holds_ stays
                // false, so the matching button-up cannot lift that finger.
                if (down && !touches_[0].held) {
                    mouse_holds_ = true;
                    touch_down(0, e.button.x, e.button.y);
                } else if (!down && mouse_holds_) {
                    mouse_holds_ = false;
                    // Moved first, so the release is seen where the button came up.
                    touch_move(0, e.button.x, e.button.y);
                    touch_up(0);
                }
            } else if (e.button.button == SDL_BUTTON_MIDDLE) {
                middle_button(down);
            } else if (e.button.button == SDL_BUTTON_RIGHT) {
                right_button(down);
            }
            return;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;
            pointer_ = {static_cast<double>(e.motion.x), static_cast<double>(e.motion.y)};
            // A hovering mouse also moves touch 0 while nothing holds it; once a finger holds it,
            // only pointer_ follows the mouse.
            if (mouse_holds_ || !touches_[0].held) {
                touches_[0].x = e.motion.x;
                touches_[0].y = e.motion.y;
            }
            return;
        case SDL_MOUSEWHEEL:
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return;
            // A flipped wheel reports the opposite sign, so it is negated: y = -1 counts as +1.
            // Several events in a frame add up.
            wheel_ += e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            return;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;  // a copy of the mouse
            const int slot = finger_slot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (slot < 0) return;
            const PointD p = finger_point(e.tfinger.x, e.tfinger.y);
            if (e.type == SDL_FINGERDOWN) {
                touch_down(slot, p.x, p.y);
            } else {
                touch_move(slot, p.x, p.y);
                if (e.type == SDL_FINGERUP) {
                    touch_up(slot);
                    // Dropping the id after the lift frees the slot for the next finger.
                    fingers_.erase(e.tfinger.fingerId);
                }
            }
            return;
        }
        case SDL_KEYDOWN:
            if (!e.key.repeat) key_down(e.key.keysym.sym);
            return;
        case SDL_KEYUP:
            key_up(e.key.keysym.sym);
            return;
        default:
            return;
    }
}

KeyCode key_from_name(std::string_view name) {
    const SDL_Keycode k = SDL_GetKeyFromName(std::string(name).c_str());
    return k == SDLK_UNKNOWN ? 0 : k;
}

}  // namespace engine
