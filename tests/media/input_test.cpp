/*
 * Feeds hand-built SDL events and small scripts to Input and checks the state it reports. Events
 * go straight to handle_event(), not through SDL's queue, so a test decides exactly what arrives
 * in which frame. Pressed and released are marks of one frame, while held lasts from a press to
 * its release, so where begin_frame() stands between the events matters in every sequence.
 * Fingers, the left mouse button and scripted touches share one set of touch slots; the other
 * buttons, the keys and the wheel are kept apart from them.
 */
#include "engine/input/input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/input/input_script.h"
#include "media_fixture.h"

namespace {

using engine::Input;

// SDL gives finger positions as fractions of the window, so 0.5 means 500 across and 250 down in
// these tests. The device id tells a real touch screen from the touches SDL makes out of mouse
// events.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// Fills only the button part of the event union, so it suits button presses and releases, not
// motion or wheel events.
SDL_Event mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// Only the key code is set and the modifier field stays zero, so ctrl() and shift() have to follow
// from the key events themselves.
SDL_Event key(Uint32 type, SDL_Keycode k) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = k;
    return e;
}

// Window, port and camera have the same size, so window and scene coordinates agree until a test
// moves the camera.
class InputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        view.window_w = 1000;
        view.window_h = 500;
        view.port_w = 1000;
        view.port_h = 500;
        view.camera = {0, 0, 1000, 500};
        // Input works from the view's address: a test can change the camera later and see the
        // effect. The view is declared before in, so it also outlives it.
        in.set_view(&view);
    }
    engine::View view;
    Input in;
};

TEST_F(InputTest, TouchesBeginningAndEndingInOneFrameAreAllReported) {
    in.begin_frame();
    in.handle_event(finger(SDL_FINGERDOWN, 13, 0.5f, 0.5f));
    in.begin_frame();
    // Slots go by arrival and not by finger id: 13 already holds slot 0 from the frame before, so
    // 11 and 12 take slots 1 and 2.
    in.handle_event(finger(SDL_FINGERDOWN, 11, 0.1f, 0.2f));
    in.handle_event(finger(SDL_FINGERDOWN, 12, 0.9f, 0.8f));
    in.handle_event(finger(SDL_FINGERUP, 13, 0.6f, 0.5f));
    EXPECT_TRUE(in.touch_released(0));
    EXPECT_FALSE(in.touch_held(0));
    // A released touch still reports where it was lifted, 0.6 x 1000 = 600, and not where it
    // began.
    EXPECT_NEAR(in.touch_window(0).x, 600, 1e-3);
    EXPECT_TRUE(in.touch_pressed(1));
    EXPECT_TRUE(in.touch_pressed(2));
    EXPECT_NEAR(in.touch_window(1).x, 100, 1e-3);
    EXPECT_NEAR(in.touch_window(2).y, 400, 1e-3);
    // A quick tap inside one frame is both a beginning and an end.
    in.begin_frame();
    in.handle_event(finger(SDL_FINGERDOWN, 14, 0.3f, 0.3f));
    in.handle_event(finger(SDL_FINGERUP, 14, 0.3f, 0.3f));
    // Finger 13 left slot 0 in the previous frame, so the tap lands there again. Slot 1 is still
    // held, but its press belonged to the earlier frame.
    EXPECT_TRUE(in.touch_pressed(0));
    EXPECT_TRUE(in.touch_released(0));
    EXPECT_FALSE(in.touch_pressed(1));
    EXPECT_TRUE(in.touch_held(1));
}

TEST_F(InputTest, MouseAndFingerCopiesAreNotDeliveredTwice) {
    in.begin_frame();
    in.handle_event(mouse(SDL_MOUSEBUTTONDOWN, 40, 30));
    // The fractions name the same point as the click: 0.04 x 1000 = 40 and 0.06 x 500 = 30.
    in.handle_event(finger(SDL_FINGERDOWN, 0, 0.04f, 0.06f, SDL_MOUSE_TOUCHID));  // SDL's copy of the mouse
    int pressed = 0;
    // Counting over all slots catches a copy wherever it might land.
    for (int i = 0; i < engine::kMaxTouches; ++i) pressed += in.touch_pressed(i);
    EXPECT_EQ(pressed, 1);
    EXPECT_TRUE(in.touch_pressed(0));
    in.handle_event(mouse(SDL_MOUSEBUTTONUP, 45, 30));
    EXPECT_TRUE(in.touch_released(0));

    in.begin_frame();
    in.handle_event(finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f));
    in.handle_event(
        mouse(SDL_MOUSEBUTTONDOWN, 500, 250, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));  // copy of the finger
    pressed = 0;
    for (int i = 0; i < engine::kMaxTouches; ++i) pressed += in.touch_pressed(i);
    EXPECT_EQ(pressed, 1);
}

TEST_F(InputTest, SixthFingerIsIgnored) {
    in.begin_frame();
    // Fingers 100 to 104 fill the slots and 105 finds none left.
    for (int f = 0; f < 6; ++f) in.handle_event(finger(SDL_FINGERDOWN, 100 + f, 0.1f * f, 0.5f));
    for (int i = 0; i < engine::kMaxTouches; ++i) EXPECT_TRUE(in.touch_pressed(i));
    // Lifting a finger that never got a slot must not end anybody else's touch.
    in.handle_event(finger(SDL_FINGERUP, 105, 0.5f, 0.5f));
    for (int i = 0; i < engine::kMaxTouches; ++i) EXPECT_FALSE(in.touch_released(i));
}

TEST_F(InputTest, KeysBackMiddleWheelAndModifiers) {
    in.begin_frame();
    in.handle_event(key(SDL_KEYDOWN, SDLK_ESCAPE));
    in.handle_event(key(SDL_KEYDOWN, SDLK_LCTRL));
    EXPECT_TRUE(in.back_pressed());
    EXPECT_TRUE(in.ctrl());
    EXPECT_FALSE(in.shift());
    // Consuming takes away the back press for this frame only; the Escape key itself still counts
    // as held.
    in.consume_back();
    EXPECT_FALSE(in.back_pressed());
    EXPECT_TRUE(in.key_held(SDLK_ESCAPE));
    in.begin_frame();
    EXPECT_FALSE(in.key_pressed(SDLK_ESCAPE));
    in.handle_event(key(SDL_KEYUP, SDLK_ESCAPE));
    // Android's back key leads to the same back press as Escape.
    in.handle_event(key(SDL_KEYDOWN, SDLK_AC_BACK));
    EXPECT_TRUE(in.key_released(SDLK_ESCAPE));
    EXPECT_TRUE(in.back_pressed());

    in.handle_event(mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_MIDDLE));
    SDL_Event w{};
    w.type = SDL_MOUSEWHEEL;
    w.wheel.y = 2;
    in.handle_event(w);
    EXPECT_TRUE(in.middle_pressed());
    EXPECT_TRUE(in.middle_held());
    EXPECT_FALSE(in.touch_held(0));  // the middle button is not a touch
    EXPECT_EQ(in.wheel(), 2);
    // The wheel sums up one frame's movement and starts again at zero, while the middle button
    // stays held until its release arrives.
    in.begin_frame();
    EXPECT_EQ(in.wheel(), 0);
    in.handle_event(mouse(SDL_MOUSEBUTTONUP, 10, 10, SDL_BUTTON_MIDDLE));
    EXPECT_TRUE(in.middle_released());
    EXPECT_FALSE(in.middle_held());

    in.handle_event(mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT));
    EXPECT_TRUE(in.right_pressed());
    EXPECT_TRUE(in.right_held());
    EXPECT_FALSE(in.touch_held(0));
    in.begin_frame();
    EXPECT_FALSE(in.right_pressed());
    in.handle_event(mouse(SDL_MOUSEBUTTONUP, 10, 10, SDL_BUTTON_RIGHT));
    EXPECT_TRUE(in.right_released());
}

// A modal loop that swallowed the release (the integer prompt) leaves no button held for ever.
TEST_F(InputTest, ResyncReleasesButtonsTheMouseNoLongerHolds) {
    in.handle_event(mouse(SDL_MOUSEBUTTONDOWN, 40, 30));
    in.handle_event(mouse(SDL_MOUSEBUTTONDOWN, 40, 30, SDL_BUTTON_RIGHT));
    in.begin_frame();
    // The button state is taken from SDL, not from the events seen so far, so the left button's
    // touch ends as a proper release that the frame can still see.
    in.resync_mouse();  // no real mouse holds anything here
    EXPECT_TRUE(in.touch_released(0));
    EXPECT_FALSE(in.touch_held(0));
    EXPECT_FALSE(in.right_held());
    // A scripted touch is not the mouse's and stays.
    in.touch_down(1, 5, 5);
    in.resync_mouse();
    EXPECT_TRUE(in.touch_held(1));
}

// The runtime loads what it is given even when the command line was not checked: a file with no
// end or a folder is refused, not read.
TEST(InputScriptFile, ADeviceOrAFolderIsRefusedUnread) {
    // An endless device, a folder and a missing file: each must give false, leave no events and
    // have a problem text.
    for (const char* bad : {"/dev/zero", "/tmp", "/no/such/script.txt"}) {
        engine::InputScript script;
        EXPECT_FALSE(script.load(bad)) << bad;
        EXPECT_TRUE(script.events().empty()) << bad;
        EXPECT_FALSE(engine::script_file_problem(bad).empty()) << bad;
    }
}

TEST_F(InputTest, ScriptMovesATouchAcrossAZoomedView) {
    // Each window pixel now covers two scene units, so window (500, 250) becomes 100 + 500 x 2 =
    // 1100 and 50 + 250 x 2 = 550.
    view.camera = {100, 50, 2000, 1000};  // zoomed out 2x and moved
    media_test::LogCapture logs;
    engine::InputScript script;
    script.parse(
        "# drag across the screen\n"
        "\n"
        "0 down 0 0 0\n"
        "1 move 0 500 250   # middle\n"
        "2 move 0 1000 500\n"
        "3 up 0\n"
        "3 key Escape\n"
        "2 jump 0\n"
        "x down 0 1 1\n"
        "1 down 7 1 1\n"
        "1 move 0 1\n"
        "1 key NoSuchKey\n"
        "5 screenshot shot.png\n",
        "drag.txt");
    // Six lines are good: down, two moves, up, Escape and the screenshot. The five bad ones have
    // an unknown command, a frame that is no number, a touch index out of range, a missing
    // coordinate and an unknown key.
    EXPECT_EQ(script.events().size(), 6u);
    EXPECT_EQ(logs.count_containing("line skipped"), 5);
    EXPECT_EQ(logs.count_containing("drag.txt:8:"), 1);
    EXPECT_EQ(logs.count_containing("drag.txt:12:"), 1);

    const engine::PointD expected[] = {{100, 50}, {1100, 550}, {2100, 1050}};
    for (std::int64_t f = 0; f < 3; ++f) {
        in.begin_frame();
        // apply() comes after begin_frame(), so that the presses it feeds in belong to the frame
        // being checked.
        script.apply(f, in);
        EXPECT_TRUE(in.touch_held(0));
        EXPECT_EQ(in.touch_pressed(0), f == 0);
        EXPECT_DOUBLE_EQ(in.touch_scene(0).x, expected[f].x) << f;
        EXPECT_DOUBLE_EQ(in.touch_scene(0).y, expected[f].y) << f;
    }
    in.begin_frame();
    script.apply(3, in);
    EXPECT_TRUE(in.touch_released(0));
    EXPECT_TRUE(in.back_pressed());
    in.begin_frame();
    script.apply(4, in);
    EXPECT_FALSE(in.key_held(SDLK_ESCAPE));  // a key is held for its frame only
    // Screenshots are asked for by frame number and do not pass through Input.
    EXPECT_EQ(script.screenshots(5), std::vector<std::string>{"shot.png"});
}

}  // namespace
