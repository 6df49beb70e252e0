/*
 * Writes the first globals of the game state and registers the scenes the world can enter.
 * startupset seeds the random generator and sets its globals before get_setting runs. The other
 * functions serve the boot and later code: they pick a language, change scene with a fade, and log
 * a line together with its breadcrumb.
 */
#include "framework/startup/startup.h"

#include <algorithm>
#include <chrono>

#include "engine/app/runtime.h"
#include "engine/core/log.h"
#include "engine/system/system_services.h"
#include "framework/dialogs/parental_scene.h"
#include "framework/game.h"
#include "framework/lang_scene/lang_scene.h"
#include "framework/saved/saved_state.h"
#include "framework/scenes/scenes.h"
#include "framework/startup/start_ctrl.h"
#include "framework/view/setup_view.h"

#ifndef GAME_PROJECT_DIR
#define GAME_PROJECT_DIR ""
#endif

namespace framework {

void startupset(Game& game) {
    // A seed given in game.seed repeats the same random sequence; without one, the clock's tick
    // count makes runs differ.
    const auto seed = game.seed.value_or(
        static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    game.world.random().seed(seed);
    // A battle is played without touching the screen for long stretches: keep it lit.
    if (game.runtime) game.runtime->system().set_power_saving(false);
    FrameworkState& fw = game.fw;
    fw.ad = 1;
    fw.room_next_ = engine::none;
    fw.project_directory = GAME_PROJECT_DIR;
    fw.remote_init = 0;
    get_setting(game);
}

const std::vector<std::string>& game_languages() {
    static const std::vector<std::string> v{"en", "de", "es", "fr", "pt", "tr", "ru"};
    return v;
}

std::string pick_language(std::string_view device_language) {
    const auto& langs = game_languages();
    // The match is exact: "de" stays "de", while "DE" or "de-DE" gives "en".
    return std::find(langs.begin(), langs.end(), device_language) != langs.end()
               ? std::string(device_language)
               : std::string("en");
}

void startup_goto(engine::World& world, int room) {
    room_goto_ext(world, room, kTransitionFade, 1);
}

void register_startup_scenes(engine::World& world) {
    register_scenes(world);
    register_parental_scene(world);
    register_lang_scene(world);
    world.add_scene({"start", -1, 1024, 575, [](engine::World& w) {
                         // Half of 1024 and of 575, rounded down.
                         w.create<start_ctrl>(512, 287);
                         init_display(w);
                     }});
}

void dlog_line(Game& game, std::string_view text) {
    engine::log_info(text);
    // Needs game.breadcrumbs to be set already.
    game.breadcrumbs->add(text);
}

}  // namespace framework
