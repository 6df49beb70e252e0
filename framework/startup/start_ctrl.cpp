/*
 * Runs the start of the game: shows the logo, waits for the packaged assets where they must be
 * copied, makes the persistent objects and then leaves for the loading room. Control passes
 * through messages and alarms: the end of the logo or the copy report leads to
 * kMakeObjectsMessage, alarm 1 to kLastWaitMessage, and alarm 0 to the next room. Alarm 2 limits
 * the wait for the copy report. Remote configuration arriving meanwhile cuts the last wait short.
 */
#include "framework/startup/start_ctrl.h"

#include <algorithm>

#include "engine/app/runtime.h"
#include "engine/core/log.h"
#include "engine/gfx/renderer.h"
#include "engine/system/system_services.h"
#include "framework/ads/mediation.h"
#include "framework/ads/reward_ctrl.h"
#include "framework/assets/asset_names.h"
#include "framework/game.h"
#include "framework/global/global_ctrl.h"
#include "framework/saved/saved_state.h"
#include "framework/scenes/bg.h"
#include "framework/scenes/scene_state.h"
#include "framework/services/metrica_ctrl.h"
#include "framework/sound/sound_manager.h"
#include "framework/startup/startup.h"
#include "framework/touch/mtPool.h"
#include "platform/events.h"

namespace framework {

void start_ctrl::create() {
    Game& game = game_of(*this);
    game.fw.remote_init = 0;
    start_optimize = 0;
    assets_init = game.device.is_android() ? 0 : 1;
    startupset(game);
    create_persistent<remote_config_ctrl>(world());
    create_persistent<sound_manager>(world());
    logo_image_ = game.fw.sprites.loadSprite(std::string(assets::kStartLogo), "start_logo").image;
    if (game.device.is_desktop()) {
        // The desktop skips the logo's time: both messages run here in their usual order, and the
        // 1 below replaces the wait that the second one put in alarm[0].
        logo_held_ = true;
        user(kMakeObjectsMessage);
        user(kLastWaitMessage);
        alarm[1] = -1;  // its message has just run
        alarm[0] = 1;
        return;
    }
    game.fw.sm.play(kLogoSound, 1, snd_type::effect);
    if (game.device.is_android()) game.assets_copy.start(world());
}

void start_ctrl::step() {
    if (!logo_ || logo_held_) return;
    if (++logo_frame_ >= kLogoFrames) {
        // Set before logo_end and tested above, so the logo ends once; async also reads it to tell
        // whether the logo is over.
        logo_held_ = true;
        logo_end();
    }
}

void start_ctrl::logo_end() {
    if (assets_init == 1)
        user(kMakeObjectsMessage);
    else
        alarm[2] = kCopyReportWait;
}

// The last wait is cut before the renderer is looked at, so this works without one. Only a wait
// above 2 is cut, which leaves an idle or nearly finished alarm alone.
void start_ctrl::draw() {
    Game& game = game_of(*this);
    // Once the remote configuration is in, the last wait has no reason to go on.
    if (game.fw.remote_init == 1 && logo_held_ && alarm[0] > 2) alarm[0] = 1;
    engine::Renderer* r = renderer_of(world());
    if (!logo_ || !r) return;
    const ViewGlobals& v = game.fw.view;
    r->draw_rect(v.view_x, v.view_y, v.view_x + v.game_width, v.view_y + v.game_height, kLogoBackground);
    if (!r->image_exists(logo_image_)) return;
    // The logo's frames run over the logo's time and hold the last one after it.
    const int frame = std::min(assets::kStartLogoFrames - 1, logo_frame_ * assets::kStartLogoFrames / kLogoFrames);
    r->draw_image(logo_image_, frame, world().scene().width / 2.0, world().scene().height / 2.0);
}

void start_ctrl::async(const engine::AsyncEvent& event) {
    if (event.type != platform::kAssetsCopyEvent) return;
    Game& game = game_of(*this);
    assets_init = 1;
    if (!first_start_marker_exists(game)) {
        // No marker means a first start, which takes the other waits in user; the marker is
        // written at once so the next start does not.
        start_optimize = 1;
        write_first_start_marker(game);
    }
    // A report that comes during the logo only sets assets_init, and logo_end goes on from there.
    if (logo_held_) user(kMakeObjectsMessage);
}

void start_ctrl::user(int message) {
    Game& game = game_of(*this);
    if (message == kMakeObjectsMessage) {
        // Both the logo end and the copy report lead here; the objects are made once.
        if (objects_created_) return;
        objects_created_ = true;
        create_persistent<global_ctrl>(world());
        create_persistent<mtPool>(world());
        create_persistent<bg>(world());
        create_persistent<metrica_ctrl>(world());
        create_persistent<reward_ctrl>(world());
        // Quick taps on a card or the attack button are each a press of their own.
        if (game.runtime) game.runtime->system().set_double_click_detection(false);
        alarm[1] = start_optimize ? engine::frames(3) : 10;
    } else if (message == kLastWaitMessage) {
        alarm[0] = start_optimize == 1 && game.fw.remote_init == 0 ? engine::frames(3) : 10;
        create_persistent<mediation>(world());
    }
}

void start_ctrl::on_alarm(int index) {
    Game& game = game_of(*this);
    if (index == 1) {
        user(kLastWaitMessage);
    } else if (index == 2) {
        // The report came in time, and async has already made the objects.
        if (assets_init == 1) return;
        engine::log_error("the packaged assets were not reported copied; starting without the report");
        assets_init = 1;
        user(kMakeObjectsMessage);
    } else if (index == 0) {
        logo_ = false;
        logo_image_ = kNoSprite;  // the cache frees it with the scene
        if (game.fw.current_mod == "XX") {
            // The language is chosen from the device's and stored before global_ctrl is told to
            // reload the texts.
            game.fw.current_mod = pick_language(game.device.language);
            store_settings(game);
            if (auto* g = world().first<global_ctrl>()) world().send(g->id(), kReloadTexts);
        }
        startup_goto(world(), kLoadingRoom);
    }
}

void remote_config_ctrl::create() {
    game_of(*this).remote_config->start(world(), kRemoteConfigDefaults, 0);
}

void remote_config_ctrl::async(const engine::AsyncEvent& event) {
    if (event.type != platform::kRemoteConfigEvent) return;
    const auto fetch = event.data.find("fetch");
    // A missing, non-numeric or zero fetch leaves remote_init as it was, and the last wait then
    // runs its full length.
    if (fetch != event.data.end() && fetch->is_number() && fetch->get<double>() != 0)
        game_of(*this).fw.remote_init = 1;
}

}  // namespace framework
