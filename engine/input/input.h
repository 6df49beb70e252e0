#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string_view>

#include "engine/gfx/view.h"

union SDL_Event;

namespace engine {

inline constexpr int kMaxTouches = 5;
using KeyCode = std::int32_t;  // SDL key codes (SDLK_*)

struct TouchState {
    bool held = false;
    bool pressed = false;   // began this frame
    bool released = false;  // ended this frame
    double x = 0;           // window pixels
    double y = 0;
};

// What the player did this frame. Up to five touches from the touch screen, the left mouse button
// as touch 0; SDL's own touch-to-mouse and mouse-to-touch copies are ignored, so nothing arrives twice.
class Input {
  public:
    // Scene and overlay positions are read through this view (the renderer's).
    void set_view(const View* view) { view_ = view; }
    void begin_frame();
    void handle_event(const SDL_Event& e);

    // Driven by scripts and tests, in window pixels.
    void touch_down(int i, double x, double y);
    void touch_move(int i, double x, double y);
    void touch_up(int i);
    void key_down(KeyCode k);
    void key_up(KeyCode k);
    void wheel_by(int dy) { wheel_ += dy; }
    // The middle and right mouse buttons; neither is a touch.
    void middle_button(bool down);
    void right_button(bool down);
    // After a modal loop of its own took the mouse's events: buttons the mouse no longer holds are
    // released, so no press stays held for ever.
    void resync_mouse();

    const TouchState& touch(int i) const;
    bool touch_pressed(int i) const { return touch(i).pressed; }
    bool touch_held(int i) const { return touch(i).held; }
    bool touch_released(int i) const { return touch(i).released; }
    PointD touch_window(int i) const { return {touch(i).x, touch(i).y}; }
    PointD touch_scene(int i) const;
    PointD touch_overlay(int i) const;
    // A press taken by something above the game (the message box) is hidden from it.
    void consume_touch_press(int i);

    bool key_pressed(KeyCode k) const { return pressed_.count(k) != 0; }
    bool key_held(KeyCode k) const { return held_.count(k) != 0; }
    bool key_released(KeyCode k) const { return released_.count(k) != 0; }
    // Escape on the desktop, the platform's back button on phones.
    bool back_pressed() const;
    void consume_back();

    bool middle_pressed() const { return middle_pressed_; }
    bool middle_held() const { return middle_held_; }
    bool middle_released() const { return middle_released_; }
    bool right_pressed() const { return right_pressed_; }
    bool right_held() const { return right_held_; }
    bool right_released() const { return right_released_; }
    int wheel() const { return wheel_; }  // notches this frame, away from the user positive
    bool ctrl() const;
    bool shift() const;
    PointD pointer_window() const { return pointer_; }
    PointD pointer_scene() const;

  private:
    int finger_slot(std::int64_t finger, bool create);
    PointD finger_point(float nx, float ny) const;

    const View* view_ = nullptr;
    std::array<TouchState, kMaxTouches> touches_{};
    std::map<std::int64_t, int> fingers_;
    bool mouse_holds_ = false;
    std::set<KeyCode> held_, pressed_, released_;
    bool middle_pressed_ = false, middle_held_ = false, middle_released_ = false;
    bool right_pressed_ = false, right_held_ = false, right_released_ = false;
    int wheel_ = 0;
    PointD pointer_;
};

KeyCode key_from_name(std::string_view name);  // SDL's key names ("Escape", "F12", "A"); 0 if unknown

}  // namespace engine
