/*
 * Lets the editor's code reach the game, renderer, input and system services from nothing but a
 * world. The last three lookups go through editor_game and need the runtime as well, so a null
 * from any of them means that one of these is absent. The helpers for coordinates, prompts,
 * messages and text build on the lookups and fall back to a neutral result, so a caller needs no
 * check of its own.
 */
#include "devtools/editor/editor_env.h"

#include <cmath>

#include "devtools/editor/editor_ctrl.h"
#include "engine/app/runtime.h"
#include "engine/core/log.h"
#include "framework/game.h"
#include "framework/saved/saved_keys.h"

namespace devtools {

framework::Game* editor_game(const engine::World& world) {
    return dynamic_cast<framework::Game*>(world.context);
}

engine::Renderer* editor_renderer(const engine::World& world) {
    framework::Game* g = editor_game(world);
    return g && g->runtime ? &g->runtime->gfx() : nullptr;
}

engine::Input* editor_input(const engine::World& world) {
    framework::Game* g = editor_game(world);
    return g && g->runtime ? &g->runtime->input() : nullptr;
}

engine::SystemServices* editor_system(const engine::World& world) {
    framework::Game* g = editor_game(world);
    return g && g->runtime ? &g->runtime->system() : nullptr;
}

bool ctrl_held(const engine::World& world) {
    const engine::Input* in = editor_input(world);
    return in && in->ctrl();
}

// Goes by way of window coordinates, the space that the scene and overlay mappings of the view
// share.
engine::PointD scene_to_overlay(const engine::World& world, engine::PointD p) {
    const engine::Renderer* r = editor_renderer(world);
    if (!r) return p;
    return r->view().window_to_overlay(r->view().scene_to_window(p));
}

int current_level(const engine::World& world) {
    const framework::Game* g = editor_game(world);
    if (!g) return -1;
    const double v = g->fw.user_params.number(framework::keys::cur_lvl.name, -1);
    // The bound keeps the cast inside int's range, and the cast drops a fraction: 2.7 gives 2,
    // while NaN or 1e12 gives -1.
    return std::isfinite(v) && std::fabs(v) < 1e9 ? static_cast<int>(v) : -1;
}

std::optional<double> prompt_number(const engine::World& world, const std::string& caption, double value) {
    engine::SystemServices* sys = editor_system(world);
    if (!sys) return std::nullopt;
    // The bound keeps the conversion to long long in range. For a value of 2.4 the prompt shows 2:
    // answering 2 returns 2.4, answering 3 returns 3.
    const double shown = std::isfinite(value) && std::fabs(value) < 1e15 ? std::round(value) : 0;
    auto answer = sys->prompt_integer(caption, static_cast<long long>(shown));
    // The prompt's own loop took the button's release: a held touch would otherwise stay held.
    if (engine::Input* in = editor_input(world)) in->resync_mouse();
    if (!answer) return std::nullopt;
    // The prompt takes whole numbers: its default accepted as it stands keeps the real value.
    if (*answer == static_cast<long long>(shown)) return value;
    return static_cast<double>(*answer);
}

void show_message(const engine::World& world, const std::string& text) {
    engine::log_info(text);
    framework::Game* g = editor_game(world);
    if (g && g->runtime) g->runtime->message_boxes().show(text);
}

engine::ImageId editor_text(const engine::World& world, const std::string& text) {
    editor_ctrl* c = editor_of(world);
    return c ? c->text_image(text) : engine::kNoImage;
}

void draw_text(const engine::World& world, const std::string& text, double x, double y, bool centred,
               std::uint32_t rgb) {
    engine::Renderer* r = editor_renderer(world);
    const engine::ImageId img = editor_text(world, text);
    if (!r || !r->image_exists(img)) return;
    const engine::PointD o = r->origin(img);
    double left = x, top = y;
    if (centred) {
        left -= r->image_width(img) / 2.0;
        top -= r->image_height(img) / 2.0;
    }
    // Adding the origin makes (left, top) the image's top-left corner wherever its origin lies.
    // Centred at x 200, an image 100 wide has its left edge at 150.
    r->draw_image(img, 0, left + o.x, top + o.y, 1, 1, 0, rgb);
}

}  // namespace devtools
