#include "framework/sound/sound_manager.h"

#include "engine/app/runtime.h"
#include "engine/core/world.h"
#include "framework/game.h"
#include "framework/scenes/scenes.h"

namespace framework {

void sound_manager::create() {
    persistent = true;
    Game& game = game_of(*this);
    std::unique_ptr<SoundOut> out;
    if (game.runtime) out = std::make_unique<AudioOut>(game.runtime->audio(), game.paths);
    game.fw.sm.attach(std::move(out), &game.fw.sound_settings);
}

void sound_manager::begin_step() {
    game_of(*this).fw.sm.rebuild_counts();
}

// The music runs on unbroken while the next scene wants the same.
void sound_manager::start_scene_music(const char* name) {
    FrameworkState& fw = game_of(*this).fw;
    if (fw.sm.is_playing(name)) return;
    fw.sm.stop_sound(fw.background_sound);
    fw.background_sound = fw.sm.play(name, 1, snd_type::scene_music, 1);
}

void sound_manager::room_start() {
    FrameworkState& fw = game_of(*this).fw;
    const std::string& scene = world().scene_name();
    if (scene == "main_game") {
        start_scene_music("snd_level");
    } else if (scene == "start") {
        fw.sm.stop_sound(fw.background_sound);
    } else if (scene != kFreeResScene && scene != "pause") {
        start_scene_music("snd_main_menu");
    }
}

// The battle's sounds wait in the frozen battle while the pause is shown.
void sound_manager::room_end() {
    FrameworkState& fw = game_of(*this).fw;
    if (fw.room_next_ != room::pause) fw.sm.stop_all();
}

}  // namespace framework
