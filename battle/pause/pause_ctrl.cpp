/*
 * Carries a pause through two scene changes. On creation it pictures the battle, silences the
 * sounds and goes to the pause scene, where room_start builds the backdrop, buttons and sliders. A
 * message then starts the way back, and the next room_start, in the battle scene, acts on the
 * stored mode and destroys the instance. The mode and goto_room outlast the trip because the
 * instance is persistent until then.
 */
#include "battle/pause/pause_ctrl.h"

#include <string>

#include "battle/controls/battle_controls.h"
#include "battle/pause/pause_buttons.h"
#include "battle/state/text_styles.h"
#include "engine/core/world.h"
#include "engine/gfx/effects.h"
#include "engine/gfx/renderer.h"
#include "framework/game.h"
#include "framework/scenes/scene_state.h"
#include "framework/scenes/scenes.h"
#include "framework/sound/volume_slider.h"
#include "framework/state.h"
#include "framework/text/localisation.h"
#include "framework/text/text_colours.h"
#include "framework/touch/helpers.h"
#include "framework/touch/modal_backdrop.h"

namespace battle {
namespace {

constexpr int kRepauseTimer = 6;
constexpr int kRepauseFrames = 3;
constexpr int kGoBackTimer = 7;
constexpr int kControlsDepth = -20;
constexpr double kBlurLevel = 2;
constexpr double kShade = 0.4;
constexpr int kSliderOpen = 1;

void pause_sounds(framework::FrameworkState& fw, bool pause) {
    if (pause)
        fw.sm.output().pause_all();
    else
        fw.sm.output().resume_all();
}

}  // namespace

bool open_pause(engine::World& world) {
    if (world.count<pause_ctrl>() > 0) return false;
    // Let go of the joystick and the attack button on every way in, so a held finger does not steer
    // after the return.
    release_battle_controls(world);
    framework::create_instance<pause_ctrl>(world, world.scene().width / 2.0, world.scene().height / 2.0);
    return true;
}

void pause_ctrl::create() {
    engine::World& w = world();
    framework::FrameworkState* fw = framework::scene_state(w);
    if (fw) sprite_index = fw->sprites.loadSprite("main_game/UI/pause/plate.png", "spr_pause").image;
    // Read before the scene change below, while the current scene is still the battle; go_back and
    // a restart both return to this number.
    goto_room = w.scene_number();
    if (fw) pause_sounds(*fw, true);
    alarm[kRepauseTimer] = kRepauseFrames;
    mode = pause_mode::none;
    title = framework::render_text_fit(w, 32, framework::localize(w, "pause"), kInkTextStyle, 200, 0);
    if (engine::Renderer* r = framework::renderer_of(w)) {
        if (r->image_exists(title)) r->center_origin(title);
        // Captured while the battle is still on screen; after the scene change there would be
        // nothing left to picture.
        screenshot = r->capture_screen();
        const double gw = fw ? fw->view.game_width : framework::kRefWidth;
        // The blur level counts in steps of one game pixel, whatever the capture's resolution.
        if (r->image_exists(screenshot) && gw > 0)
            blurred = engine::blur(*r, screenshot, kBlurLevel * r->image_width(screenshot) / gw);
    }
    // Needed before the scene change, or the instance would stay behind with the battle and
    // room_start would not build the pause screen.
    persistent = true;
    if (fw) {
        fw->room_next_ = framework::room::pause;
        fw->room_pre = goto_room;
    }
    w.goto_scene(framework::room::pause, true);
}

void pause_ctrl::on_alarm(int index) {
    if (index == kGoBackTimer) go_back();
    if (index != kRepauseTimer) return;
    if (framework::FrameworkState* fw = framework::scene_state(world())) pause_sounds(*fw, true);
}

void pause_ctrl::user(int message) {
    if (leaving_) return;
    // Continuing overrides any mode set so far, while a plain kGoBack keeps the one a button
    // stored just before sending it.
    if (message == kContinue) {
        mode = pause_mode::resume;
        message = kGoBack;
    }
    if (message != kGoBack) return;
    // One way back: a tap on the backdrop in the frame a button clicks must not ask twice.
    leaving_ = true;
    // Resume and restart leave at once; retreat waits for the alarm below, and draw shows the
    // sharp screenshot in the meantime, except on iOS.
    if (mode != pause_mode::retreat) {
        go_back();
        return;
    }
    // The way out to the world map fades from the plain battle picture: the plate, the buttons and
    // the sliders go, and one frame is drawn so that the fade starts from it.
    for (engine::InstanceId id : controls_)
        if (engine::Instance* c = world().get(id)) c->visible = false;
    alarm[kGoBackTimer] = 1;
}

// Even a restart or a retreat passes through the battle scene first; back_in_battle then decides
// where to go from there.
void pause_ctrl::go_back() {
    framework::room_goto_ext(world(), goto_room, framework::kTransitionFade, 0);
}

void pause_ctrl::back_key() {
    // The instance also exists in the battle scene just before and after the trip, and there the
    // key must not start a way back.
    if (world().scene_number() == framework::room::pause) user(kContinue);
}

void pause_ctrl::room_start() {
    if (world().scene_number() == framework::room::pause)
        build_pause_screen();
    else
        back_in_battle();
}

void pause_ctrl::build_pause_screen() {
    engine::World& w = world();
    // A tap on the backdrop reaches user as kContinue, the same as the back key.
    backdrop = framework::modal_backdrop::open(w, *this, kContinue)->id();
    controls_.clear();
    controls_.push_back(w.create<pRetry>(x + 145, y + 75, kControlsDepth)->id());
    controls_.push_back(w.create<pPlay>(x, y + 75, kControlsDepth)->id());
    controls_.push_back(w.create<pHome>(x - 145, y + 75, kControlsDepth)->id());
    const struct {
        int type;
        double dy;
    } kSliders[] = {{0, -30}, {1, 10}};
    for (const auto& s : kSliders) {
        auto* slider = w.create<framework::pVolume_slider>(x + 30, y + s.dy, kControlsDepth);
        // The type is in place before the slider gets its open message.
        slider->type = s.type;
        slider->user(kSliderOpen);
        controls_.push_back(slider->id());
    }
}

void pause_ctrl::back_in_battle() {
    engine::World& w = world();
    framework::FrameworkState* fw = framework::scene_state(w);
    if (fw) fw->room_pre = framework::room::pause;
    persistent = false;
    w.drop_frozen(w.scene_name());
    // A return within the three repause frames would otherwise let the alarm silence the sounds
    // again right after they are resumed below.
    alarm[kRepauseTimer] = -1;
    if (mode == pause_mode::restart) {
        framework::room_goto_ext(w, goto_room, framework::kTransitionFade, 0);
    } else if (mode == pause_mode::retreat) {
        framework::room_goto_ext(w, framework::room::menu, framework::kTransitionFade, 1);
    } else if (fw) {
        // Reached by resume and also by a mode still at none. Restart and retreat skip it, so the
        // sounds of the battle being left stay paused.
        pause_sounds(*fw, false);
    }
    w.destroy(this);
}

// Runs from both room_end and clean_up; emptying the list and resetting the backdrop keeps the
// second run from going over old ids.
void pause_ctrl::remove_pause_screen() {
    for (engine::InstanceId id : controls_) world().destroy(id);
    controls_.clear();
    world().destroy(backdrop);
    backdrop = engine::none;
}

void pause_ctrl::room_end() {
    // The battle scene ends too on the way into the pause, and the pictures create has just made
    // must survive that.
    if (world().scene_number() != framework::room::pause) return;
    // Null after freeing: a restart of the pause scene draws without the picture.
    free_pictures();
    remove_pause_screen();
}

void pause_ctrl::free_pictures() {
    for (std::int64_t* image : {&screenshot, &blurred}) {
        framework::free_text_image(world(), *image);
        *image = -1;
    }
}

void pause_ctrl::clean_up() {
    free_pictures();
    framework::free_text_image(world(), title);
    title = -1;
    remove_pause_screen();
}

void pause_ctrl::draw() {
    engine::Renderer* r = framework::renderer_of(world());
    const framework::FrameworkState* fw = framework::scene_state(world());
    if (!r || !fw) return;
    const double vx = fw->view.view_x;
    const double vy = fw->view.view_y;
    const double gw = fw->view.game_width;
    const double gh = fw->view.game_height;
    const framework::Game* game = framework::game_if_any(world());
    const bool ios = game && game->device.system == platform::System::ios;
    if (mode == pause_mode::retreat && !ios) {
        if (r->image_exists(screenshot)) r->draw_image_stretched(screenshot, 0, vx, vy, gw, gh);
        return;
    }
    // Falls back to the sharp capture when no blurred copy could be made.
    const std::int64_t picture = r->image_exists(blurred) ? blurred : screenshot;
    if (r->image_exists(picture)) {
        const bool blending = r->blending();
        // Without blending the picture replaces what is beneath it, whatever alpha the capture
        // holds; the earlier setting is put back afterwards for the shade and plate.
        r->set_blending(false);
        r->draw_image_stretched(picture, 0, vx, vy, gw, gh);
        r->set_blending(blending);
    }
    r->draw_rect(vx, vy, vx + gw, vy + gh, engine::kBlack, kShade);
    if (r->image_exists(sprite_index)) r->draw_image(sprite_index, 0, x, y);
    if (r->image_exists(title)) r->draw_image(title, 0, x, y - 95, 1, 1, 0, framework::kPlateTextColour);
}

}  // namespace battle
