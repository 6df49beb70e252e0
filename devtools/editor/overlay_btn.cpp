/*
 * Places the editor's buttons in overlay coordinates and maps them and the pointer between
 * overlay, window and scene. Points go from overlay to scene by way of window coordinates. A
 * button has one box in overlay space: hovering and the highlight use it as it is, while touch_box
 * converts it to the scene on each call, so the result follows the current view. Where the game,
 * renderer or input is absent, the functions fall back to a default or do nothing.
 */
#include "devtools/editor/overlay_btn.h"

#include <algorithm>

#include "devtools/editor/editor_env.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "framework/game.h"

namespace devtools {

engine::PointD overlay_to_scene(const engine::World& world, engine::PointD p) {
    const engine::Renderer* r = editor_renderer(world);
    if (!r) return p;
    return r->view().window_to_scene(r->view().overlay_to_window(p));
}

double overlay_width(const engine::World& world) {
    if (const engine::Renderer* r = editor_renderer(world)) return r->view().overlay_w;
    const framework::Game* g = editor_game(world);
    return g ? g->fw.view.game_width : 1024;
}

double overlay_height(const engine::World& world) {
    if (const engine::Renderer* r = editor_renderer(world)) return r->view().overlay_h;
    const framework::Game* g = editor_game(world);
    return g ? g->fw.view.game_height : 575;
}

engine::PointD pointer_overlay(const engine::World& world) {
    const engine::Input* in = editor_input(world);
    const engine::Renderer* r = editor_renderer(world);
    // Far outside a box of ordinary size, so without a window no button counts as hovered.
    if (!in || !r) return {-1e9, -1e9};
    return r->view().window_to_overlay(in->pointer_window());
}

engine::PointD pointer_scene(const engine::World& world) {
    const engine::Input* in = editor_input(world);
    const engine::Renderer* r = editor_renderer(world);
    if (!in || !r) return {-1e9, -1e9};
    return r->view().window_to_scene(in->pointer_window());
}

framework::Box overlay_box_in_scene(const engine::World& world, const framework::Box& b) {
    const engine::PointD a = overlay_to_scene(world, {b.left, b.top});
    const engine::PointD c = overlay_to_scene(world, {b.right, b.bottom});
    // Sorting the corners keeps left <= right and top <= bottom even if the view mirrors an axis.
    return {std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)};
}

void ed_overlay_btn::use_image(const std::string& path, const std::string& name, bool bottom_origin) {
    framework::Game* g = editor_game(world());
    if (!g) return;
    sprite_index = g->fw.sprites.loadSprite(path, name).image;
    engine::Renderer* r = editor_renderer(world());
    // Moves the origin to the middle of the bottom edge, so x and y name the point the image
    // stands on.
    if (bottom_origin && r && r->image_exists(sprite_index))
        r->set_origin(sprite_index, r->image_width(sprite_index) / 2.0, r->image_height(sprite_index));
}

// The call is qualified to skip virtual dispatch: a plain touch_box() would reach the override
// below, which calls back here without end.
std::optional<framework::Box> ed_overlay_btn::overlay_box() const {
    // Scene boxes and overlay boxes come from the image alike; only the space differs.
    return framework::touchable::touch_box();
}

std::optional<framework::Box> ed_overlay_btn::touch_box() const {
    auto b = overlay_box();
    if (!b) return std::nullopt;
    return overlay_box_in_scene(world(), *b);
}

bool ed_overlay_btn::hovered() const {
    auto b = overlay_box();
    const engine::PointD p = pointer_overlay(world());
    return b && b->contains(p.x, p.y);
}

void ed_overlay_btn::draw_gui() {
    engine::Renderer* r = editor_renderer(world());
    if (!r || !r->image_exists(sprite_index)) return;
    // Drawn before the image, so the highlight lies behind it.
    if (auto b = overlay_box(); b && hovered())
        r->draw_rect(b->left, b->top, b->right, b->bottom, 0x808080, 0.5);
    r->draw_image(sprite_index, 0, x, y, image_xscale, image_yscale);
}

}  // namespace devtools
