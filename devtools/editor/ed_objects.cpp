/*
 * Editor versions of units, walls and towers: objects that can be selected, dragged, drawn and
 * given a level. Configuration flows one way: take_config copies the level table, then the
 * apply-level message picks a row through level_stats, scales it by the generator's difficulty and
 * stores it in saved_params along with a new picture. The selection lives in editor_ctrl, while
 * each object holds its own drag state. A tower and its garrison point at each other through
 * childs and parent, and the delete and apply-level messages keep both ends in agreement.
 */
#include "devtools/editor/ed_objects.h"

#include <algorithm>
#include <cmath>

#include "devtools/editor/editor_ctrl.h"
#include "devtools/editor/editor_env.h"
#include "devtools/editor/editor_windows.h"
#include "devtools/editor/generator_ctrl.h"
#include "engine/core/log.h"
#include "engine/gfx/draw_self.h"
#include "engine/skeleton/skeleton_animate.h"
#include "engine/skeleton/skeleton_draw.h"
#include "engine/skeleton/skeleton_instance.h"
#include "framework/game.h"

namespace devtools {

namespace {

constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kGreen = 0x00FF00;

// Gives an empty Sprite when there is no editor game, so users test the image or the skeleton
// before relying on it.
framework::Sprite load(const engine::World& world, const std::string& path, const std::string& name) {
    framework::Game* g = editor_game(world);
    if (!g) return {};
    return g->fw.sprites.loadSprite(path, name);
}

// Puts the origin at the middle of the bottom edge, so x and y mark where the unit stands: a 64 by
// 100 image gets the origin (32, 100).
void set_bottom_origin(const engine::World& world, engine::ImageId image) {
    engine::Renderer* r = editor_renderer(world);
    if (r && r->image_exists(image))
        r->set_origin(image, r->image_width(image) / 2.0, r->image_height(image));
}

void use_skeleton(engine::Instance& inst, const framework::Sprite& s) {
    // Clears the flat image, as the skeleton is drawn separately by draw_construction.
    inst.sprite_index = -1;
    if (!s.skeleton) {
        inst.skeleton.reset();
        return;
    }
    inst.skeleton = std::make_unique<engine::SkeletonInstance>(s.skeleton);
    inst.skeleton->set_animation(0, "idle", true);
    // Poses the bones at once, so the box can be measured without waiting for an animation step.
    inst.skeleton->apply_pose();
}

// Empty both without a skeleton and when its bounds are empty; callers then draw no outline and
// leave the depth as it was.
std::optional<framework::Box> skeleton_box(const engine::Instance& inst) {
    if (!inst.skeleton) return std::nullopt;
    const engine::SkeletonBox b = inst.skeleton->bounds(engine::placement_of(inst));
    if (b.empty) return std::nullopt;
    return framework::Box{b.left, b.top, b.right, b.bottom};
}

// The skeleton with its collision outline.
void draw_construction(const engine::Instance& inst) {
    engine::Renderer* r = editor_renderer(inst.world());
    editor_ctrl* ctrl = editor_of(inst.world());
    if (!r || !inst.skeleton) return;
    const engine::Transform t = r->scene_transform();
    // While the renderer is discarding, the target gets a null SDL renderer; without an editor
    // controller each texture lookup gives null.
    engine::SkeletonDrawTarget target{r->discarding() ? nullptr : r->sdl(),
                                      [ctrl, r](const std::string& path) -> SDL_Texture* {
                                          return ctrl ? r->texture(ctrl->skeleton_texture(path)) : nullptr;
                                      },
                                      t.sx,
                                      t.sy,
                                      t.tx,
                                      t.ty};
    const engine::SkeletonPlacement at = engine::placement_of(inst);
    engine::draw_skeleton(target, *inst.skeleton, at);
    const engine::SkeletonData& data = inst.skeleton->data();
    const engine::Affine place = at.transform();
    for (std::size_t s = 0; s < data.slots.size(); ++s) {
        const engine::Attachment* a = inst.skeleton->shown_attachment(static_cast<int>(s));
        if (!a || a->kind != engine::AttachmentKind::bounding_box || a->points.size() < 2) continue;
        // The bone transform applies first and the object's placement second, taking attachment
        // points to scene coordinates.
        const engine::Affine m = place * inst.skeleton->world_transforms()[data.slots[s].bone];
        for (std::size_t i = 0; i < a->points.size(); ++i) {
            const engine::PointD p = m.apply(a->points[i]);
            // The modulo closes the outline: with four points, point 3 is joined back to point 0.
            const engine::PointD q = m.apply(a->points[(i + 1) % a->points.size()]);
            r->draw_line(p.x, p.y, q.x, q.y, kRed);
        }
    }
}

void outline(const engine::World& world, const framework::Box& b, std::uint32_t rgb) {
    if (engine::Renderer* r = editor_renderer(world))
        r->draw_rect(b.left, b.top, b.right, b.bottom, rgb, 1, true);
}

}  // namespace

// Without a generator the difficulty is 1, whose square root leaves the configured stats
// unchanged.
double editor_difficulty(const engine::World& world) {
    const generator_ctrl* g = world.first<generator_ctrl>();
    return g ? g->difficulty : 1;
}

// Towers ask this before handling a press, so that a unit standing in front of one gets the press
// instead.
bool over_any_unit(const engine::World& world, double px, double py) {
    for (const ed_unit* u : world.each<ed_unit>())
        if (auto b = u->box(); b && b->contains(px, py)) return true;
    return false;
}

// ed_object -----------------------------------------------------------------------------------

void ed_object::create() {
    mt_global = 1;
}

// An unknown key leaves the table empty and max_lvl at -1; three rows give a max_lvl of 2. The
// current lvl is not touched here, it is checked when level_stats next runs.
void ed_object::take_config(const std::string& config_key) {
    parameters.clear();
    if (framework::Game* g = editor_game(world())) {
        const auto& cfg = g->fw.enemy_unit_config;
        if (auto it = cfg.find(config_key); it != cfg.end()) parameters = it->second.parameters;
    }
    max_lvl = static_cast<int>(parameters.size()) - 1;
}

// The pointer leads into parameters, so it must not be kept across another take_config. An
// out-of-range lvl is corrected in the object itself: 5 with three rows becomes 2.
const framework::unit_level_stats* ed_object::level_stats() {
    // Must come before the clamp below, since with an empty table max_lvl is -1 and std::clamp
    // needs a lower bound no greater than the upper.
    if (parameters.empty()) {
        engine::log_error("editor: " + type + " has no levels in the enemy parameters; its stats stay");
        return nullptr;
    }
    // A level stored in the file may lie past a configuration read again since.
    if (lvl < 0 || lvl > max_lvl) {
        engine::log_error("editor: " + type + " level " + std::to_string(lvl) + " is not 0 to " +
                          std::to_string(max_lvl) + "; using " + std::to_string(std::clamp(lvl, 0, max_lvl)));
        lvl = std::clamp(lvl, 0, max_lvl);
    }
    return &parameters[static_cast<std::size_t>(lvl)];
}

bool ed_object::selected() const {
    const editor_ctrl* c = editor_of(world());
    return c && c->is_selected(id());
}

void ed_object::press() {
    // An object already grabbed as part of a group skips its own press, so the selection isn't
    // changed a second time.
    if (pressed) return;
    editor_ctrl* ctrl = editor_of(world());
    if (!ctrl) return;
    const bool ctrl_key = ctrl_held(world());
    // A tower and its garrison are never left selected together by a press: pressing a unit drops
    // its tower, and pressing a tower drops its units.
    if (auto* u = dynamic_cast<ed_unit*>(this); u && u->in_garrison()) ctrl->deselect(u->parent);
    if (auto* t = dynamic_cast<ed_tower*>(this))
        for (engine::InstanceId c : t->childs) ctrl->deselect(c);
    // A plain press on an object already selected keeps the whole selection, which is what lets a
    // group be dragged; with Ctrl held it takes the object out.
    if (!ctrl->is_selected(id())) {
        if (!ctrl_key) ctrl->clear_selection();
        ctrl->select(id());
    } else if (ctrl_key) {
        ctrl->deselect(id());
    }
    if (!draggable()) return;
    pressed = true;
    // Remembers the offset from the mouse so the object doesn't jump: grabbed at 310 while
    // standing at 300, it keeps -10, and a mouse at 400 puts it at 390.
    grab_dx = x - mt_mouse_x;
    grab_dy = y - mt_mouse_y;
    // The other selected objects are grabbed with their own offsets, so the group keeps its
    // spacing.
    for (engine::InstanceId id : ctrl->selected_objs) {
        auto* o = world().get<ed_object>(id);
        if (!o || o == this || !o->draggable()) continue;
        o->pressed = true;
        o->grab_dx = o->x - mt_mouse_x;
        o->grab_dy = o->y - mt_mouse_y;
    }
}

void ed_object::global_release() {
    pressed = false;
}

void ed_object::drag_step() {
    if (!pressed) return;
    const editor_ctrl* ctrl = editor_of(world());
    if (!ctrl) return;
    if (ctrl->x_axis == 1) x = mt_mouse_x + grab_dx;
    // Walls take no vertical drag, as their step puts them on a fixed line; other objects stay
    // within the ground band.
    if (ctrl->y_axis == 1 && type != "wall") y = std::clamp(mt_mouse_y + grab_dy, kGroundTop, kGroundBottom);
}

std::optional<framework::Box> ed_object::box() const {
    return framework::touchable::touch_box();
}

void ed_object::right_press(double, double) {
    editor_ctrl* ctrl = editor_of(world());
    if (!ctrl) return;
    ctrl->clear_selection();
    ctrl->select(id());
    // If this object's parameter window is already open it stays, rather than being closed and
    // opened anew.
    if (world().exists(param_win)) return;
    open_window();
}

void ed_object::open_window() {
    close_parameter_windows(world());
    open_parameter_window(*this);
}

void ed_object::draw() {
    engine::Renderer* r = editor_renderer(world());
    if (!r) return;
    if (r->image_exists(sprite_index)) engine::draw_self(*r, *this);
    // The red lines cross at the object's position, which shows its base even when no picture was
    // loaded.
    r->draw_line(x - 100, y, x + 100, y, kRed);
    r->draw_line(x, y - 200, x, y, kRed);
    if (selected()) draw_selection();
}

void ed_object::draw_selection() {
    if (auto b = box()) outline(world(), *b, kGreen);
}

// ed_unit -------------------------------------------------------------------------------------

void ed_unit::create() {
    ed_object::create();
    image_xscale = image_yscale = kUnitScale;
}

// The parent must still exist, so a unit whose tower is gone counts as a ground unit again.
bool ed_unit::in_garrison() const {
    return parent != engine::none && world().exists(parent);
}

void ed_unit::set_level_image(int level) {
    if (is_boss()) {
        sprite_index = load(world(), "editor/spr_gear.png", "spr_gear").image;
        image_xscale = image_yscale = 1;
    } else {
        const std::string name = "spr_enemy_" + type + "_" + std::to_string(level);
        sprite_index = load(world(), "main_game/units/enemy/" + name + ".png", name).image;
        image_xscale = image_yscale = kUnitScale;
    }
    set_bottom_origin(world(), sprite_index);
}

std::optional<framework::Box> ed_unit::box() const {
    return ed_object::box();
}

void ed_unit::step() {
    drag_step();
    // A garrison unit stands where its tower puts it, often above the ground band.
    if (!in_garrison()) {
        y = std::clamp(y, kGroundTop, kGroundBottom);
        // Units further down the scene get a lower depth: y 500 gives -500.
        depth = static_cast<int>(-y);
    }
}

void ed_unit::user(int message) {
    if (message == kDeleteMessage) {
        // Empties the tower's slot before the unit is destroyed, so childs keeps no id of a
        // removed unit.
        if (auto* t = world().get<ed_tower>(parent))
            for (auto& c : t->childs)
                if (c == id()) c = engine::none;
        world().destroy(id());
        return;
    }
    if (message != kApplyLevelMessage || is_boss()) return;
    const framework::unit_level_stats* s = level_stats();
    if (!s) return;
    // Health and damage each grow by the square root, so their product grows by the difficulty
    // itself: difficulty 4 doubles both.
    const double k = std::sqrt(editor_difficulty(world()));
    auto p = std::make_shared<EdParams>();
    p->health_point = s->health_point * k;
    p->move_speed = s->move_speed;
    p->attack_cd = s->attack_cd;
    p->damage = s->damage * k;
    // A new object replaces the old parameters, so a holder of the earlier pointer still sees the
    // earlier values.
    saved_params = std::move(p);
    // The picture is that of level 0 whatever lvl is; here lvl chooses only the stats.
    set_level_image(0);
}

void ed_unit::right_press(double px, double py) {
    if (is_boss()) return;
    ed_object::right_press(px, py);
}

void ed_unit::draw_selection() {
    ed_object::draw_selection();
    engine::Renderer* r = editor_renderer(world());
    if (!r) return;
    if (is_boss()) {
        r->draw_line(x - 300, y - 100, x - 300, y + 100, kGreen);
        return;
    }
    double vision = 1;
    // Despite its name, vision_add is a factor: 1.5 makes the circle's radius half as large again.
    // Units outside a tower use 1.
    if (const auto* t = world().get<ed_tower>(parent); t && t->saved_params)
        vision = t->saved_params->vision_add;
    r->draw_circle(x, y, kVisionRange * vision, kGreen, 1, true);
}

// ed_wall -------------------------------------------------------------------------------------

void ed_wall::create() {
    ed_object::create();
    type = "wall";
}

void ed_wall::set_level_image(int level) {
    const std::string n = std::to_string(level);
    use_skeleton(*this, load(world(), "main_game/constructions/walls/wall_" + n + ".json", "spr_wall_" + n));
}

std::optional<framework::Box> ed_wall::box() const {
    return skeleton_box(*this);
}

void ed_wall::step() {
    drag_step();
    y = kWallY;
    // Depth follows the bottom of the skeleton's box, not y, which is the same for every wall.
    if (auto b = box()) depth = static_cast<int>(-b->bottom);
}

void ed_wall::press() {
    // This hit test only writes to the log; the press goes on either way.
    if (!pressed && skeleton && skeleton->contains(engine::placement_of(*this), mt_mouse_x, mt_mouse_y))
        engine::log_info("colliiiiiision");
    ed_object::press();
}

void ed_wall::user(int message) {
    if (message == kDeleteMessage) {
        world().destroy(id());
        return;
    }
    if (message != kApplyLevelMessage) return;
    const framework::unit_level_stats* s = level_stats();
    if (!s) return;
    auto p = std::make_shared<EdParams>();
    p->health_point = s->health_point * std::sqrt(editor_difficulty(world()));
    saved_params = std::move(p);
    set_level_image(lvl);
}

void ed_wall::draw() {
    // The skeleton goes first so that the position lines and the selection outline lie over it.
    draw_construction(*this);
    ed_object::draw();
}

// ed_tower ------------------------------------------------------------------------------------

void ed_tower::create() {
    ed_object::create();
    type = "tower";
}

void ed_tower::set_level_image(int level) {
    const std::string n = std::to_string(level);
    use_skeleton(*this,
                 load(world(), "main_game/constructions/towers/tower_" + n + ".json", "spr_tower_" + n));
}

std::optional<framework::Box> ed_tower::box() const {
    return skeleton_box(*this);
}

// Zero until a level has been applied, because the slots come from saved_params.
int ed_tower::slot_count() const {
    return saved_params ? static_cast<int>(saved_params->slots.size()) : 0;
}

// Slots are stored as offsets from the tower: with the tower at (400, 500), an offset of (-20,
// -150) gives (380, 350). A slot out of range gives the tower's own position.
engine::PointD ed_tower::slot_point(int slot) const {
    if (slot < 0 || slot >= slot_count()) return {x, y};
    const auto& s = saved_params->slots[static_cast<std::size_t>(slot)];
    return {x + s[0], y + s[1]};
}

void ed_tower::step() {
    drag_step();
    depth = static_cast<int>(-y);
}

// Places the garrison after the tower's own step has applied any drag, so the units move with it;
// whatever position a unit had is overwritten.
void ed_tower::end_step() {
    for (std::size_t i = 0; i < childs.size(); ++i) {
        auto* u = world().get<ed_unit>(childs[i]);
        if (!u) continue;
        const engine::PointD p = slot_point(static_cast<int>(i));
        u->x = p.x;
        u->y = p.y;
        // Each slot gets its own depth below the tower's: at -500, the first two units get -501
        // and -502.
        u->depth = depth - 1 - static_cast<int>(i);
    }
}

// Returns null for a slot out of range or one whose unit still exists. The new unit starts at
// level 0.
ed_unit* ed_tower::create_slot_unit(const std::string& unit_type, int slot) {
    if (slot < 0 || slot >= static_cast<int>(childs.size()) || world().exists(childs[slot])) return nullptr;
    const engine::PointD p = slot_point(slot);
    auto* u = world().create<ed_unit>(p.x, p.y, depth - 1 - slot);
    u->type = unit_type;
    u->parent = id();
    u->lvl = 0;
    // The table must be loaded before the apply-level message, which otherwise finds no levels and
    // leaves the unit without stats or a picture.
    u->take_config(unit_type);
    u->user(kApplyLevelMessage);
    childs[static_cast<std::size_t>(slot)] = u->id();
    return u;
}

void ed_tower::user(int message) {
    if (message == kDeleteMessage) {
        // Walks a copy, since each unit's delete handler writes to childs while the loop runs.
        for (engine::InstanceId c : std::vector<engine::InstanceId>(childs)) world().send(c, kDeleteMessage);
        world().destroy(id());
        return;
    }
    if (message != kApplyLevelMessage) return;
    const framework::unit_level_stats* s = level_stats();
    if (!s) return;
    auto p = std::make_shared<EdParams>();
    p->health_point = s->health_point * std::sqrt(editor_difficulty(world()));
    p->vision_add = s->vision_add;
    p->slots = s->slots;
    p->is_solid = s->is_solid;
    saved_params = std::move(p);
    set_level_image(lvl);
    // Applying a level removes the garrison, as the new level may have other slots. The units must
    // go before childs is reassigned, or their ids would be lost and they would stay in the world.
    for (engine::InstanceId c : std::vector<engine::InstanceId>(childs)) world().send(c, kDeleteMessage);
    childs.assign(s->slots.size(), engine::none);
}

void ed_tower::global_press() {
    if (over_any_unit(world(), mt_mouse_x, mt_mouse_y)) return;
    for (int i = 0; i < static_cast<int>(childs.size()); ++i) {
        if (world().exists(childs[static_cast<std::size_t>(i)])) continue;
        const engine::PointD p = slot_point(i);
        // The clickable circle is centred one radius above the slot point, so its lowest point
        // touches the place where a unit would stand. The first empty slot hit opens the chooser
        // and ends the search.
        if (std::hypot(mt_mouse_x - p.x, mt_mouse_y - (p.y - kSlotRadius)) <= kSlotRadius) {
            open_garrison_chooser(*this, i);
            return;
        }
    }
}

void ed_tower::right_press(double px, double py) {
    if (over_any_unit(world(), px, py)) return;
    ed_object::right_press(px, py);
}

void ed_tower::draw() {
    draw_construction(*this);
    engine::Renderer* r = editor_renderer(world());
    if (r) {
        const engine::ImageId slot_img = load(world(), "editor/spr_tower_slot.png", "spr_tower_slot").image;
        for (int i = 0; i < static_cast<int>(childs.size()); ++i) {
            // Only empty slots show the marker, matching the slots that global_press accepts.
            if (world().exists(childs[static_cast<std::size_t>(i)])) continue;
            const engine::PointD p = slot_point(i);
            if (r->image_exists(slot_img)) r->draw_image(slot_img, 0, p.x, p.y);
        }
    }
    ed_object::draw();
}

}  // namespace devtools
