/*
 * Lays out the unit items along the bottom of the overlay and turns a press on a palette item into
 * a new scene object in the horizontal middle of the view. The new object starts at level 0, takes
 * its configuration and is then sent kApplyLevelMessage; a boss stops after its level image. The
 * save button leaves the work to the controller: a save message on a press, the autosave on an
 * alarm that sets itself again.
 */
#include "devtools/editor/editor_palette.h"

#include "devtools/editor/ed_objects.h"
#include "devtools/editor/editor_ctrl.h"
#include "devtools/editor/editor_env.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "framework/data/game_data.h"

namespace devtools {

namespace {

constexpr double kPaletteScale = 0.5;
constexpr double kPaletteLeft = 50;
constexpr double kPaletteGap = 10;
constexpr double kPaletteLift = 20;

// Where palette items put what they make: the middle of the view, just below the scene's middle.
engine::PointD drop_point(const engine::World& world, double dy) {
    const editor_ctrl* c = editor_of(world);
    // Only x follows the view: with view.x 200 and a width of 1024 it is 712. The height comes
    // from the scene, so vertical panning does not change it.
    const double cx = c ? c->view.x + c->view.w / 2 : world.scene().width / 2.0;
    return {cx, world.scene().height / 2.0 + dy};
}

}  // namespace

void place_unit_palette(engine::World& world) {
    std::vector<std::string> types = framework::enemy_unit_types();
    types.emplace_back("boss");
    double left = kPaletteLeft;
    const double line = overlay_height(world) - kPaletteLift;
    for (const auto& t : types) {
        auto* item = world.create<ed_unit_img>(left, line, kOverlayDepth);
        item->type = t;
        // The file name is built from `type`, and the width measured below needs the loaded image.
        item->load_image();
        double w = 0;
        if (const engine::Renderer* r = editor_renderer(world); r && r->image_exists(item->sprite_index))
            w = r->image_width(item->sprite_index) * kPaletteScale;
        // Items are placed by their middle. The first, 100 wide, takes 50 at half scale: its x is
        // 75 and the next item starts at 110. Without an image the width counts as 0.
        item->x = left + w / 2;
        left += w + kPaletteGap;
    }
}

void ed_unit_img::create() {
    image_xscale = image_yscale = kPaletteScale;
}

void ed_unit_img::load_image() {
    if (type == "boss")
        use_image("editor/spr_gear.png", "spr_gear", true);
    else
        use_image("main_game/units/enemy/spr_enemy_" + type + "_0.png", "spr_enemy_" + type + "_0", true);
}

void ed_unit_img::press() {
    const engine::PointD p = drop_point(world(), 40);
    auto* u = world().create<ed_unit>(p.x, p.y, 0);
    u->type = type;
    u->lvl = 0;
    u->set_level_image(0);
    if (u->is_boss()) return;
    u->take_config(type);
    u->user(kApplyLevelMessage);
}

void ed_wall_img::create() {
    image_xscale = image_yscale = kPaletteScale;
    use_image("editor/ed_wall_img.png", "ed_wall_img");
}

void ed_wall_img::press() {
    // A wall lands 10 above the scene's middle and a unit or tower 40 below it, so a wall does not
    // cover them when dropped in the same view.
    const engine::PointD p = drop_point(world(), -10);
    auto* w = world().create<ed_wall>(p.x, p.y, 0);
    w->lvl = 0;
    w->take_config("wall");
    w->user(kApplyLevelMessage);
}

void ed_tower_img::create() {
    image_xscale = image_yscale = kPaletteScale;
    use_image("editor/ed_tower_img.png", "ed_tower_img");
}

void ed_tower_img::press() {
    const engine::PointD p = drop_point(world(), 40);
    auto* t = world().create<ed_tower>(p.x, p.y, 0);
    t->lvl = 0;
    t->take_config("tower");
    t->user(kApplyLevelMessage);
}

void ed_save_btn::create() {
    use_image("editor/ed_save_btn.png", "ed_save_btn");
    alarm[0] = engine::frames(kAutosaveSeconds);
}

void ed_save_btn::press() {
    if (editor_ctrl* c = editor_of(world())) c->user(kSaveMessage);
}

void ed_save_btn::on_alarm(int index) {
    if (index != 0) return;
    if (editor_ctrl* c = editor_of(world())) c->autosave();
    // Set again even when no controller was found, so the autosave keeps its rhythm.
    alarm[0] = engine::frames(kAutosaveSeconds);
}

}  // namespace devtools
