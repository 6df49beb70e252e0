/*
 * One instance serves several scenes: create centres it once, room_start picks a picture by scene
 * number, and draw shows the last one picked.
 */
#include "framework/scenes/bg.h"

#include "engine/core/world.h"
#include "engine/gfx/draw_self.h"
#include "engine/gfx/renderer.h"
#include "framework/scenes/scene_state.h"
#include "framework/scenes/scenes.h"
#include "framework/dialogs/dlg.h"
#include "framework/state.h"
#include "framework/touch/btn.h"

namespace framework {

namespace {

constexpr int kBgDepth = 2;

}  // namespace

void bg::create() {
    depth = kBgDepth;
    persistent = true;
    x = world().scene().width / 2.0;
    y = world().scene().height / 2.0;
}

void bg::room_start() {
    FrameworkState* s = scene_state(world());
    if (!s) return;
    const int scene = world().scene_number();
    if (scene == room::parental)
        sprite_index = s->sprites.loadSprite("background/bg_parental.png", "bg_parental").image;
    else if (scene == room::langSel)
        sprite_index = s->sprites.loadSprite("background/spr_parentalBack.png", "spr_bg1").image;
}

void bg::draw() {
    engine::Renderer* r = renderer_of(world());
    // Other scenes leave sprite_index as it was, while a change with clear 1 frees the loaded
    // images, so the number may no longer name one.
    if (r && r->image_exists(sprite_index)) engine::draw_self(*r, *this);
}

void bg::back_key() {
    // A single button with a nonzero btn_pos keeps the exit dialog closed, even on the menu.
    for (const btn* b : world().each<btn>())
        if (b->btn_pos != 0) return;
    if (world().scene_number() != room::menu) return;
    open_dialog(world(), "exit");
}

}  // namespace framework
