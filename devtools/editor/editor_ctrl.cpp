/*
 * Runs one editing scene: builds it around the current level, turns pointer, key and wheel input
 * into changes of selection, view and drag switches, and writes the result back. The selection is
 * a list of instance ids that the band, the keys and the delete and duplicate steps share. A press
 * on empty scene starts a band, its release turns the band into a selection, and begin_step then
 * handles right presses, keys and panning against that list. Saving goes from scene objects to
 * entries, into the record at edit_lvl, and then to the file that holds the whole level table.
 */
#include "devtools/editor/editor_ctrl.h"

#include <SDL.h>

#include <algorithm>

#include "devtools/editor/ed_objects.h"
#include "devtools/editor/editor_env.h"
#include "devtools/editor/editor_palette.h"
#include "devtools/editor/editor_windows.h"
#include "devtools/editor/generator_ctrl.h"
#include "devtools/editor/level_entries.h"
#include "engine/app/runtime.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/files/json_file.h"
#include "engine/input/input.h"
#include "engine/text/text_renderer.h"
#include "framework/data/data_files.h"
#include "framework/game.h"
#include "framework/scenes/scenes.h"
#include "framework/view/setup_view.h"

namespace devtools {

namespace {

constexpr double kZoomStep = 1.1;
constexpr double kWheelPan = 20;
// Overlay coordinates, not scene ones: global_press tests the converted pointer against these
// boxes and draw_gui outlines them. Each is 64 by 64, with centres at (185, 35) and (260, 35), the
// same points draw_gui uses for the icons.
constexpr framework::Box kXBox{153, 3, 217, 67};
constexpr framework::Box kYBox{228, 3, 292, 67};
constexpr std::uint32_t kGreen = 0x00FF00;
constexpr std::uint32_t kRed = 0xFF0000;

// Edges count as touching: spans 0..10 and 10..20 meet. A band with no width or height can
// therefore still hit a box.
bool meets(const framework::Box& a, const framework::Box& b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// Sorts the corners so a drag in any direction gives left <= right and top <= bottom, which
// meets() relies on. Dragging from (50, 80) to (20, 100) gives left 20, top 80, right 50, bottom
// 100.
framework::Box span(engine::PointD a, engine::PointD b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

}  // namespace

editor_ctrl* editor_of(const engine::World& world) {
    return world.first<editor_ctrl>();
}

std::vector<framework::placement_entry> scene_entries(const engine::World& world) {
    std::vector<framework::placement_entry> out;
    // Garrison units are skipped because their tower's entry carries them; adding them here as
    // well would store each one twice.
    for (const ed_unit* u : world.each<ed_unit>())
        if (!u->in_garrison()) out.push_back(unit_to_struct(*u));
    for (const ed_wall* w : world.each<ed_wall>()) out.push_back(wall_to_struct(*w));
    for (const ed_tower* t : world.each<ed_tower>()) out.push_back(tower_to_struct(*t));
    return out;
}

// On failure the table in memory keeps its edits, so a later save can write them again.
bool write_level_file(framework::Game& game) {
    const auto file = game.paths.save_path(framework::kLevelFile);
    if (!engine::json::write_file(file, framework::to_json(game.fw.level_settings))) {
        engine::log_error("editor: the level file was not saved; " + file.string() + " is as it was");
        return false;
    }
    engine::log_info("editor: level file saved to " + file.string());
    return true;
}

void editor_ctrl::create() {
    mt_global = 1;
    depth = kOverlayDepth;
    set_up();
}

// The level is loaded last, after the view, the enemy configuration and the editor's own controls
// are in place. edit_lvl is fixed here once, and both saving paths use it instead of asking for
// the current level again.
void editor_ctrl::set_up() {
    engine::World& w = world();
    framework::setup_view(w);
    if (const engine::Renderer* r = editor_renderer(w))
        view = r->view().camera;
    else if (const framework::Game* g = editor_game(w))
        view = {g->fw.view.view_x, g->fw.view.view_y, g->fw.view.game_width, g->fw.view.game_height};
    selected_objs.clear();
    x_axis = y_axis = 1;
    edit_lvl = current_level(w);
    if (framework::Game* g = editor_game(w)) framework::load_enemy_unit_config(*g);

    place_unit_palette(w);
    const double ow = overlay_width(w), oh = overlay_height(w);
    w.create<ed_wall_img>(ow - 100, oh - 70, kOverlayDepth);
    w.create<editor_bg_ctrl>(0, 0, 0);
    w.create<ed_tower_img>(ow - 200, oh - 70, kOverlayDepth);
    w.create<ed_save_btn>(ow - 35, 35, kOverlayDepth);
    w.create<ed_reward_btn>(35, 35, kOverlayDepth);
    w.create<ed_timer_btn>(110, 35, kOverlayDepth);
    w.create<generator_ctrl>(0, 0, 0);
    load_level_editor(w, edit_lvl);
}

void editor_ctrl::destroy() {
    free_images();
}

void editor_ctrl::clean_up() {
    free_images();
}

// Clearing both maps makes a repeated call harmless: when destroy and clean_up both run, the
// second finds nothing left to free. Without a renderer the ids are just dropped.
void editor_ctrl::free_images() {
    engine::Renderer* r = editor_renderer(world());
    if (r) {
        for (const auto& [k, img] : texts_) r->free_image(img);
        for (const auto& [k, img] : textures_) r->free_image(img);
    }
    texts_.clear();
    textures_.clear();
}

// Without a runtime the empty result is not cached, so a later call can still render the text. A
// flush frees the images of both caches, so a returned id should not be kept; ask again by text
// when drawing.
engine::ImageId editor_ctrl::text_image(const std::string& text) {
    if (auto it = texts_.find(text); it != texts_.end()) return it->second;
    framework::Game* g = editor_game(world());
    if (!g || !g->runtime) return engine::kNoImage;
    // Values change while the developer types; the cache stays small enough for one session.
    if (texts_.size() > 512) free_images();
    const engine::ImageId img = g->runtime->text().render_text(16, text, 0);
    texts_[text] = img;
    return img;
}

engine::ImageId editor_ctrl::skeleton_texture(const std::string& path) {
    if (auto it = textures_.find(path); it != textures_.end()) return it->second;
    engine::Renderer* r = editor_renderer(world());
    framework::Game* game = editor_game(world());
    if (!r || !game) return engine::kNoImage;
    // part images are named relative to the data folder, wherever the game was started from
    const auto file = game->paths.find(path);
    const engine::ImageId img = file ? r->load_image(*file) : engine::kNoImage;
    if (!file) engine::log_error("editor: no image " + path);
    // A missing file is cached too, so its error is logged once and not on every draw.
    textures_[path] = img;
    return img;
}

bool editor_ctrl::is_selected(engine::InstanceId id) const {
    return std::find(selected_objs.begin(), selected_objs.end(), id) != selected_objs.end();
}

// Keeps ids unique; a repeated id would be sent the delete message twice or be duplicated twice.
void editor_ctrl::select(engine::InstanceId id) {
    if (!is_selected(id)) selected_objs.push_back(id);
}

void editor_ctrl::deselect(engine::InstanceId id) {
    std::erase(selected_objs, id);
}

void editor_ctrl::delete_selected() {
    // Loops over a copy because an object that handles the message may change selected_objs, which
    // would invalidate the iteration.
    for (engine::InstanceId id : std::vector<engine::InstanceId>(selected_objs))
        world().send(id, kDeleteMessage);
    selected_objs.clear();
}

// The copies replace the selection, so a following drag moves them and leaves the originals in
// place. With a boss marker and two units selected, two copies end up selected and the marker is
// no longer selected.
void editor_ctrl::duplicate_selected() {
    if (selected_objs.empty()) return;
    std::vector<engine::InstanceId> copies;
    for (engine::InstanceId id : std::vector<engine::InstanceId>(selected_objs)) {
        engine::Instance* o = world().get(id);
        if (auto* u = dynamic_cast<ed_unit*>(o)) {
            // A second boss marker would give the battle two bosses.
            if (u->is_boss()) continue;
            copies.push_back(duplicate_unit(*u)->id());
        } else if (auto* w = dynamic_cast<ed_wall*>(o)) {
            copies.push_back(duplicate_wall(*w)->id());
        } else if (auto* t = dynamic_cast<ed_tower*>(o)) {
            copies.push_back(duplicate_tower(*t)->id());
        }
    }
    selected_objs = std::move(copies);
}

// Handles one notch at a time, with ctrl taking priority over shift. Two notches up with ctrl take
// a width of 1024 to 1024 / 1.21, about 846; without modifiers they lower view.y by 40. Width and
// height change by the same factor, which keeps the aspect ratio, while view.x and view.y stay put
// during a zoom.
void editor_ctrl::wheel(int notches, bool ctrl, bool shift) {
    for (; notches != 0; notches += notches > 0 ? -1 : 1) {
        const bool up = notches > 0;
        if (ctrl) {
            view.w = up ? view.w / kZoomStep : view.w * kZoomStep;
            view.h = up ? view.h / kZoomStep : view.h * kZoomStep;
        } else if (shift) {
            view.x += up ? -kWheelPan : kWheelPan;
        } else {
            view.y += up ? -kWheelPan : kWheelPan;
        }
    }
    apply_view();
}

void editor_ctrl::apply_view() {
    if (engine::Renderer* r = editor_renderer(world())) r->set_camera(view.x, view.y, view.w, view.h);
}

// Shared first half of save and autosave. It checks edit_lvl against the table before indexing, so
// a true result also guarantees that the game exists, and both callers dereference it on that
// basis.
bool editor_ctrl::store_units() {
    framework::Game* g = editor_game(world());
    if (!g || edit_lvl < 0 || edit_lvl >= static_cast<int>(g->fw.level_settings.size())) {
        engine::log_error("editor: no level " + std::to_string(edit_lvl) + " to save into; nothing saved");
        return false;
    }
    framework::level_record& rec = g->fw.level_settings[static_cast<std::size_t>(edit_lvl)];
    rec.units = scene_entries(world());
    if (auto* rb = world().first<ed_reward_btn>()) {
        rec.rewards = *rb->saved_params;
        rb->linked_lvl = edit_lvl;
    }
    return true;
}

// The record must be refreshed first, since the boss count reads the entries just stored. The
// messages never stop the save; the result is false only when the record is out of reach or the
// file write fails.
bool editor_ctrl::save() {
    if (!store_units()) return false;
    framework::Game* g = editor_game(world());
    framework::level_record& rec = g->fw.level_settings[static_cast<std::size_t>(edit_lvl)];
    // Each is saved as it is, so no edit is lost; the message says what the game will make of it.
    const std::string level = "editor: level " + std::to_string(edit_lvl);
    const auto bosses = std::count_if(rec.units.begin(), rec.units.end(),
                                      [](const framework::placement_entry& e) { return e.type == "boss"; });
    if (bosses == 0) show_message(world(), level + " has no boss; it is saved, but the battle cannot be won");
    if (bosses > 1)
        show_message(world(), level + " has " + std::to_string(bosses) +
                                  " boss markers; it is saved, but the game refuses a level without exactly one");
    if (rec.backgrounds.empty())
        show_message(world(), level + " has no backgrounds; it is saved, but its battle will not open");
    if (auto* tb = world().first<ed_timer_btn>()) rec.time = tb->time;
    // The strip edits the record's own backgrounds list: it is in the record already.
    return write_level_file(*g);
}

// Unlike save, leaves the record's time as it was and shows no messages about bosses or
// backgrounds.
bool editor_ctrl::autosave() {
    if (!store_units()) return false;
    return write_level_file(*editor_game(world()));
}

void editor_ctrl::user(int message) {
    if (message == kSaveMessage) save();
}

void editor_ctrl::back_key() {
    framework::room_goto_ext(world(), framework::room::menu, framework::kTransitionFade, 1);
}

// Anything that lies under the pointer claims the press first; only a press on none of it starts a
// band. Objects and parameter windows are tested in scene coordinates, the reward window and the
// two switches in overlay coordinates. Holding ctrl keeps the old selection, so the new band adds
// to it.
void editor_ctrl::global_press() {
    const engine::PointD p{mt_mouse_x, mt_mouse_y};
    for (const ed_object* o : world().each<ed_object>())
        if (auto b = o->box(); b && b->contains(p.x, p.y)) return;
    for (const parameter_window* wnd : world().each<parameter_window>())
        if (auto b = wnd->touch_box(); b && b->contains(p.x, p.y)) return;
    const engine::PointD o = scene_to_overlay(world(), p);
    for (const parameter_window_reward* wnd : world().each<parameter_window_reward>())
        if (auto b = wnd->box(); b && b->contains(o.x, o.y)) return;
    if (kXBox.contains(o.x, o.y)) {
        x_axis = 1 - x_axis;
        return;
    }
    if (kYBox.contains(o.x, o.y)) {
        y_axis = 1 - y_axis;
        return;
    }
    if (!ctrl_held(world())) clear_selection();
    band = true;
    band_start = p;
}

void editor_ctrl::global_release() {
    if (!band) return;
    band = false;
    const framework::Box rect = span(band_start, {mt_mouse_x, mt_mouse_y});
    for (const ed_object* o : world().each<ed_object>()) {
        if (dynamic_cast<const ed_tower*>(o)) continue;
        if (auto b = o->box(); b && meets(*b, rect)) select(o->id());
    }
    // Towers come in a second pass so they can take their garrison out of the selection. If the
    // band touches a tower and one of its units, the first pass selects the unit and this one
    // swaps it for the tower. A unit whose tower is not touched stays selected.
    for (const ed_tower* t : world().each<ed_tower>()) {
        auto b = t->box();
        if (!b || !meets(*b, rect)) continue;
        for (engine::InstanceId c : t->childs) deselect(c);
        select(t->id());
    }
}

void editor_ctrl::begin_step() {
    // Ids of objects destroyed since the last step go first, so the key handling below works on
    // what still exists.
    std::erase_if(selected_objs, [this](engine::InstanceId id) { return !world().exists(id); });
    right_press_step();
    keys_step();
    pan_step();
}

void editor_ctrl::right_press_step() {
    const engine::Input* in = editor_input(world());
    if (!in || !in->right_pressed()) return;
    const engine::PointD p = in->pointer_scene();
    // The alive() test matters because the handler of one object may destroy another that comes
    // later in this loop.
    for (ed_object* o : world().each<ed_object>())
        if (o->alive())
            if (auto b = o->box(); b && b->contains(p.x, p.y)) o->right_press(p.x, p.y);
}

void editor_ctrl::keys_step() {
    const engine::Input* in = editor_input(world());
    if (!in) return;
    const bool ctrl = in->ctrl();
    // Delete runs before duplicate, so pressing both in the same step leaves nothing to copy.
    if (in->key_pressed(SDLK_DELETE)) delete_selected();
    if (ctrl && in->key_pressed(SDLK_d)) duplicate_selected();
    if (ctrl && in->key_pressed(SDLK_s)) user(kSaveMessage);
    if (in->key_pressed(SDLK_x)) x_axis = 1 - x_axis;
    if (in->key_pressed(SDLK_y)) y_axis = 1 - y_axis;
    if (in->wheel() != 0) wheel(in->wheel(), ctrl, in->shift());
}

// The first step with the button held only records the pointer; movement starts with the second.
// Releasing clears that point, so the next pan does not jump by the distance travelled in between.
void editor_ctrl::pan_step() {
    const engine::Input* in = editor_input(world());
    const engine::Renderer* r = editor_renderer(world());
    if (!in || !r || !in->middle_held()) {
        pan_from_.reset();
        return;
    }
    // Window pixels, so the view's own movement never feeds back into the next reading.
    const engine::PointD p = in->pointer_window();
    // Converts window pixels to scene units: with a port 1024 wide and a view 512 wide, moving 10
    // pixels right lowers view.x by 5, so the scene follows the pointer. The size test avoids
    // dividing by zero.
    if (pan_from_ && r->view().port_w > 0 && r->view().port_h > 0) {
        view.x -= (p.x - pan_from_->x) * view.w / r->view().port_w;
        view.y -= (p.y - pan_from_->y) * view.h / r->view().port_h;
        apply_view();
    }
    pan_from_ = p;
}

// view is public, so a change made elsewhere without apply_view still reaches the renderer here.
void editor_ctrl::step() {
    apply_view();
}

// Previews the band using the same meets() test as the release. Garrison units are outlined too,
// even where the release will keep only their tower.
void editor_ctrl::draw() {
    engine::Renderer* r = editor_renderer(world());
    if (!r || !band) return;
    const framework::Box rect = span(band_start, {mt_mouse_x, mt_mouse_y});
    r->draw_rect(rect.left, rect.top, rect.right, rect.bottom, kGreen, 1, true);
    for (const ed_object* o : world().each<ed_object>())
        if (auto b = o->box(); b && meets(*b, rect))
            r->draw_rect(b->left, b->top, b->right, b->bottom, kGreen, 1, true);
}

void editor_ctrl::draw_gui() {
    engine::Renderer* r = editor_renderer(world());
    framework::Game* g = editor_game(world());
    if (!r || !g) return;
    const struct {
        const char* path;
        const char* name;
        double cx;
        framework::Box box;
        int on;
    } toggles[] = {{"editor/spr_x.png", "spr_x", 185, kXBox, x_axis},
                   {"editor/spr_y.png", "spr_y", 260, kYBox, y_axis}};
    for (const auto& t : toggles) {
        const engine::ImageId img = g->fw.sprites.loadSprite(t.path, t.name).image;
        if (r->image_exists(img)) r->draw_image(img, 0, t.cx, 35);
        // The outline is drawn even when the icon is missing, so the switch state stays visible:
        // green for on, red for off.
        r->draw_rect(t.box.left, t.box.top, t.box.right, t.box.bottom, t.on ? kGreen : kRed, 1, true);
    }
}

}  // namespace devtools
