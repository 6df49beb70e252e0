/*
 * Counts the battle down once a second and draws the time left as a pre-rendered image. Alarm 0
 * drives it: each tick redraws the text, takes a second off and sets the alarm again, until a tick
 * at zero sends the time-up message. end_step holds the clock in its place on screen and cancels
 * the alarm once the boss pan starts or the game has ended.
 */
#include "battle/controller/game_timer.h"

#include "battle/controller/main_game_ctrl.h"
#include "battle/rules/battle_rules.h"
#include "engine/app/runtime.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/gfx/color.h"
#include "engine/gfx/renderer.h"
#include "framework/game.h"
#include "framework/scenes/scene_state.h"

namespace battle {
namespace {

bool countdown_stopped(const main_game_ctrl* ctrl) {
    return ctrl && (ctrl->state().boss_camera_move || ctrl->game_ended);
}

}  // namespace

void game_timer::create() {
    xstart = x;
    rebuild_text();
    // The first tick comes after create returns, which leaves the maker time to set the seconds.
    alarm[0] = 1;
}

void game_timer::rebuild_text() {
    free_text();
    framework::Game* game = framework::game_if_any(world());
    if (!game || !game->runtime) return;
    text_image = game->runtime->text().render_text(32, format_timer(time), 6);
    if (text_image != engine::kNoImage) game->runtime->gfx().center_origin(text_image);
}

void game_timer::on_alarm(int index) {
    if (index != 0 || countdown_stopped(battle_ctrl(world()))) return;
    // The text is drawn before the second is taken off, so from 2 the ticks show 2, 1 and 0, and
    // the one showing 0 ends the battle.
    rebuild_text();
    if (time < 10) red_cntr = 15;
    if (time > 0) {
        --time;
        alarm[0] = engine::kFps;
    } else {
        user(kTimeUpMessage);
    }
}

void game_timer::user(int message) {
    if (message != kTimeUpMessage) return;
    end_game = true;
    main_game_ctrl* ctrl = battle_ctrl(world());
    if (!ctrl) return;
    // The commander's death brings the defeat; a battle without one is lost at once.
    if (world().exists(ctrl->state().commander))
        world().send(ctrl->state().commander, kDeathMessage);
    else
        world().send(ctrl->id(), kDefeatMessage);
}

void game_timer::end_step() {
    main_game_ctrl* ctrl = battle_ctrl(world());
    if (!ctrl) return;
    x = ctrl->screen_fixed_x(xstart);
    if (countdown_stopped(ctrl)) alarm[0] = -1;
}

void game_timer::draw_end() {
    engine::Renderer* r = framework::renderer_of(world());
    if (!r || !r->image_exists(text_image)) {
        // The flash runs down even when there is no image to draw.
        if (red_cntr > 0) --red_cntr;
        return;
    }
    std::uint32_t tint = engine::kWhite;
    double s = 1;
    if (end_game) {
        tint = engine::make_colour_hsv(0, 150, 255);
        s = 1.5;
    } else if (red_cntr > 0) {
        tint = engine::make_colour_hsv(0, 150.0 * red_cntr / 15, 255);
        // The size falls with the flash, from 1.5 at 15 to about 1.03 at 1.
        s = 1 + 0.5 * red_cntr / 15;
        --red_cntr;
    }
    r->draw_image(text_image, 0, x, y, s, s, 0, tint);
}

void game_timer::room_start() {
    if (text_image < 0) rebuild_text();
}

void game_timer::room_end() {
    free_text();
}

void game_timer::clean_up() {
    free_text();
}

void game_timer::free_text() {
    if (engine::Renderer* r = framework::renderer_of(world())) r->free_image(text_image);
    // room_start takes a negative handle as the sign to render the text again.
    text_image = -1;
}

}  // namespace battle
