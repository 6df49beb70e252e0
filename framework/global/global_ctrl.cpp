#include "framework/global/global_ctrl.h"

#include <SDL_keycode.h>

#include <chrono>

#include "engine/app/runtime.h"
#include "engine/core/world.h"
#include "framework/game.h"
#include "framework/saved/saved_keys.h"
#include "framework/saved/saved_state.h"
#include "framework/scenes/scenes.h"
#include "framework/startup/startup.h"
#include "framework/view/setup_view.h"
#include "platform/events.h"

namespace framework {

namespace {


struct WindowKey {
    engine::KeyCode key;
    int w;
    int h;
};
constexpr WindowKey kWindowKeys[] = {{SDLK_KP_1, 1730, 575}, {SDLK_KP_2, 1024, 1026}, {SDLK_KP_3, 1024, 575}};

engine::DateTime date_now() {
    using namespace std::chrono;
    return {duration<double>(system_clock::now().time_since_epoch()).count()};
}

}  // namespace

void global_ctrl::create() {
    persistent = true;
    FrameworkState& fw = game_of(*this).fw;
    fw.room_pre = engine::none;
    fw.texts.loc_val.clear();
    init_loc_text(game_of(*this));
    fw.texts.spr_text.clear();
    user(kReloadTexts);
}

void global_ctrl::user(int message) {
    if (message == kReloadTexts) reload_texts(game_of(*this));
}

void global_ctrl::clean_up() {
    free_shared_texts(game_of(*this));
}

// A scene that moves the camera (the battle, the editor) leaves it moved; every scene starts from
// the plain view, and one that moves it again does so in its own start.
void global_ctrl::room_start() {
    setup_view(world());
}

// Scenes reached by name only (the start, the pass-through) are never a scene to go back to.
void global_ctrl::room_end() {
    if (world().scene_name() == kFreeResScene || world().scene_number() < 0) return;
    game_of(*this).fw.room_pre = world().scene_number();
}

void global_ctrl::async(const engine::AsyncEvent& event) {
    Game& game = game_of(*this);
    if (event.type == kAfterResumeEvent) {
        if (world().scene_number() != room::main_game) return;
        for (engine::Instance* inst : world().each<engine::Instance>())
            if (auto* target = dynamic_cast<after_resume_target*>(inst); target && inst->alive())
                target->after_resume();
    } else if (event.type == kUpdateEvent) {
        const auto it = event.data.find("event");
        if (it != event.data.end() && it->is_string()) update_result(it->get<std::string>());
    } else if (event.type == platform::kRemoteConfigEvent) {
        const auto fetch = event.data.find("fetch");
        if (fetch != event.data.end() && fetch->is_number() && fetch->get<double>() != 0)
            game.fw.remote_init = 1;
    }
}

void global_ctrl::update_result(const std::string& result) {
    Game& game = game_of(*this);
    FrameworkState& fw = game.fw;
    if (result == "Flexible_close") {
        keys::last_showFlex.set(fw, date_now());
        keys::flexible_start.add(fw, 1);
        save(game, Saved::updMap);
    } else if (result == "Immediate_close") {
        keys::immediate_start.set(fw, 1);
    } else if (result == "Last_ver") {
        dlog(game, "last version!");
        keys::flexible_start.set(fw, 0);
        keys::immediate_start.set(fw, 0);
        keys::last_showFlex.set(fw, keys::last_showFlex.fallback);
        save(game, Saved::updMap);
    }
}

// Developer keys of the desktop build: window sizes of the three screen shapes, and a scene restart.
void global_ctrl::step() {
    Game& game = game_of(*this);
    if (!game.device.is_desktop() || !game.runtime) return;
    const engine::Input& in = game.runtime->input();
    for (const auto& k : kWindowKeys) {
        if (!in.key_pressed(k.key)) continue;
        game.runtime->gfx().set_window_size(k.w, k.h);
        setup_view(world());
    }
    if (in.key_pressed(SDLK_KP_5)) world().restart_scene();
}

}  // namespace framework
