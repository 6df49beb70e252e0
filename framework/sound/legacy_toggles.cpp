/*
 * Two buttons that each flip a stored flag on a click and show it as their frame, with the
 * animation stopped so that the frame holds.
 */
#include "framework/sound/legacy_toggles.h"

#include "framework/game.h"
#include "framework/saved/saved_state.h"

namespace framework {

namespace {

void flip(Game& game, double& flag, engine::Instance& shown) {
    // Any nonzero value counts as on, so 0.5 becomes 0.
    flag = flag != 0 ? 0 : 1;
    shown.image_index = flag;
    store_settings(game);
}

}  // namespace

void btnSound::create() {
    image_speed = 0;
    image_index = game_of(*this).fw.sound != 0 ? 1 : 0;
}

void btnSound::user(int message) {
    if (message == kClickMessage) flip(game_of(*this), game_of(*this).fw.sound, *this);
}

void btnMusic::create() {
    image_speed = 0;
    image_index = game_of(*this).fw.music != 0 ? 1 : 0;
}

void btnMusic::user(int message) {
    if (message == kClickMessage) flip(game_of(*this), game_of(*this).fw.music, *this);
}

}  // namespace framework
