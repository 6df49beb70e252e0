/*
 * Puts the way into the editor on the world map and handles the choice of a level. The
 * registration adds the generator scene and wraps the menu scene's setup, so that two extra
 * buttons appear there. One button toggles a frame with a grid of level buttons; pressing one of
 * these sets cur_lvl and closes the frame, which writes the level file. The other button reads
 * cur_lvl and enters the generator scene if that index has a record. Frame and buttons keep no ids
 * of each other but find one another through the world.
 */
#include "devtools/editor/level_picker.h"

#include "devtools/editor/editor_ctrl.h"
#include "devtools/editor/editor_env.h"
#include "engine/app/runtime.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/gfx/draw_self.h"
#include "framework/game.h"
#include "framework/saved/saved_keys.h"
#include "framework/scenes/scene_state.h"
#include "framework/scenes/scenes.h"

namespace devtools {

namespace {

constexpr double kPickerCell = 77;
constexpr double kPickerInset = 54;

framework::Sprite load(const engine::World& world, const std::string& path, const std::string& name) {
    framework::Game* g = editor_game(world);
    return g ? g->fw.sprites.loadSprite(path, name) : framework::Sprite{};
}

// Zero without a game, so every index then counts as out of range and the picker offers just its
// "+".
int level_count(const engine::World& world) {
    const framework::Game* g = editor_game(world);
    return g ? static_cast<int>(g->fw.level_settings.size()) : 0;
}

}  // namespace

framework::level_record new_level_record() {
    framework::level_record r;
    r.time = 240;
    r.rewards = {50, 20, 20, -1};
    return r;
}

void register_editor_scene(engine::World& world) {
    world.add_scene({"generator", framework::room::generator, 1024, 575,
                     [](engine::World& w) { w.create<editor_ctrl>(0, 0, kOverlayDepth); }});
    // The developer's way in: the editor button and the level picker stand on the world map.
    const engine::SceneDef* menu = world.find_scene(framework::room::menu);
    // The menu scene must be registered before this runs; otherwise the editor scene is added but
    // the map gets no buttons.
    if (!menu) return;
    engine::SceneDef with_tools = *menu;
    // The original setup is captured by value, so the wrapper does not depend on the menu pointer
    // later. It runs first, and the view is read after it each time the scene is set up, which
    // places the buttons relative to the view's corner at that moment.
    with_tools.setup = [base = menu->setup](engine::World& w) {
        if (base) base(w);
        const framework::FrameworkState* fw = framework::scene_state(w);
        const framework::ViewGlobals v = fw ? fw->view : framework::ViewGlobals{};
        // beside the settings button, clear of the currency bar
        w.create<btn_editor>(v.view_x + 160, v.view_y + 40, -10000);
        w.create<sel_lvl_btn>(v.view_x + 270, v.view_y + 40, -10000);
    };
    world.add_scene(std::move(with_tools));
}

// btn_editor ------------------------------------------------------------------------------------

void btn_editor::create() {
    depth = -10000;
    sprite_index = load(world(), "editor/btn_editor.png", "btn_editor").image;
}

void btn_editor::user(int message) {
    if (message != framework::kClickMessage) return;
    const int lvl = current_level(world());
    // Past the last level (after the campaign is won) there is no record to open either.
    if (lvl < 0 || lvl >= level_count(world())) {
        // -1 is the ordinary case of no level chosen, so it gets the message without an error in
        // the log. With 12 records, index 12 gets both.
        if (lvl != -1)
            engine::log_error("editor: current level " + std::to_string(lvl) + " has no record; not opened");
        show_message(world(), kChooseLevelText);
        return;
    }
    framework::room_goto_ext(world(), framework::room::generator, framework::kTransitionFade, 1);
}

// sel_lvl_btn -----------------------------------------------------------------------------------

void sel_lvl_btn::create() {
    image_xscale = image_yscale = 0.25;
    sprite_index = load(world(), "editor/sel_lvl_btn.png", "sel_lvl_btn").image;
}

void sel_lvl_btn::press() {
    // A second press closes the frame through its message rather than by destroying it, so the
    // level file is written and the level buttons go too.
    if (lvl_menu_frame* f = world().first<lvl_menu_frame>()) {
        f->user(kWriteAndCloseMessage);
        return;
    }
    world().create<lvl_menu_frame>(world().scene().width / 2.0, world().scene().height / 2.0,
                                   kPickerFrameDepth);
}

void sel_lvl_btn::draw() {
    engine::Renderer* r = editor_renderer(world());
    if (!r) return;
    if (r->image_exists(sprite_index)) engine::draw_self(*r, *this);
    const framework::Game* g = editor_game(world());
    if (!g) return;
    // editor_renderer gives a renderer only when the game and its runtime exist, so the runtime
    // needs no check here. The text image is made anew on each draw and must be freed below, or
    // every frame would leave one behind.
    const auto img = g->runtime->text().render_text(16, std::to_string(current_level(world())), 0);
    if (r->image_exists(img)) {
        r->draw_image(img, 0, x - r->image_width(img) / 2.0 + r->origin(img).x,
                      y - r->image_height(img) / 2.0 + r->origin(img).y);
        r->free_image(img);
    }
}

// lvl_menu_frame --------------------------------------------------------------------------------

void lvl_menu_frame::create() {
    mt_global = 1;
    sprite_index = load(world(), "editor/lvl_menu_frame.png", "lvl_menu_frame").image;
    // Without a touch box the grid is laid out in an area of 820 by 520 around the frame's
    // position.
    const framework::Box b = touch_box().value_or(framework::Box{x - 410, y - 260, x + 410, y + 260});
    double bx = b.left + kPickerInset, by = b.top + kPickerInset;
    const int n = level_count(world());
    // Runs one step past the last record to add the "+" button: three levels give 0, 1, 2 and "+".
    for (int i = 0; i <= n; ++i) {
        auto* btn = world().create<lvl_btn>(bx, by, kPickerButtonDepth);
        btn->lvl_num = i < n ? i : kPlusLevel;
        bx += kPickerCell;
        // Wraps once the next centre would pass the right edge. In a box 820 wide the centres run
        // from 54 to 747, ten to a row; the next would be at 824, so button 10 starts the second
        // row.
        if (bx > b.right) {
            bx = b.left + kPickerInset;
            by += kPickerCell;
        }
    }
}

void lvl_menu_frame::draw() {
    engine::Renderer* r = editor_renderer(world());
    if (r && r->image_exists(sprite_index)) engine::draw_self(*r, *this);
}

// Closes the frame on a press outside it. Level buttons are tested separately because the grid has
// no lower limit and can run past the frame. The picker button is left out because it closes the
// frame itself: if the frame were already gone, its press would open a new one.
void lvl_menu_frame::global_press() {
    const double px = mt_mouse_x, py = mt_mouse_y;
    if (touch_hit(px, py)) return;
    for (const lvl_btn* b : world().each<lvl_btn>())
        if (b->touch_hit(px, py)) return;
    for (const sel_lvl_btn* b : world().each<sel_lvl_btn>())
        if (b->touch_hit(px, py)) return;
    user(kWriteAndCloseMessage);
}

void lvl_menu_frame::user(int message) {
    // Several presses can ask for closing, so a frame that is no longer alive ignores the message
    // and the file is not written again.
    if (message != kWriteAndCloseMessage || !alive()) return;
    // The file is written on every close, whether or not a level was chosen or added.
    if (framework::Game* g = editor_game(world())) write_level_file(*g);
    for (lvl_btn* b : world().each<lvl_btn>()) world().destroy(b);
    world().destroy(id());
}

// lvl_btn ---------------------------------------------------------------------------------------

void lvl_btn::create() {
    sprite_index = load(world(), "editor/lvl_btn.png", "lvl_btn").image;
}

void lvl_btn::press() {
    framework::Game* g = editor_game(world());
    if (!g) return;
    int chosen = lvl_num;
    if (lvl_num == kPlusLevel) {
        // The new record goes at the end, so existing indexes keep their meaning: with 12 records
        // the "+" adds and chooses index 12. Closing the frame below then writes it to the level
        // file.
        g->fw.level_settings.push_back(new_level_record());
        chosen = static_cast<int>(g->fw.level_settings.size()) - 1;
    }
    // In memory only: the choice reaches its file with the next save of that map.
    framework::keys::cur_lvl.set(g->fw, chosen);
    // Must stay the last step: closing destroys all level buttons, this one included.
    if (lvl_menu_frame* f = world().first<lvl_menu_frame>()) f->user(kWriteAndCloseMessage);
}

void lvl_btn::draw() {
    engine::Renderer* r = editor_renderer(world());
    if (!r) return;
    if (r->image_exists(sprite_index)) engine::draw_self(*r, *this);
    const framework::Game* g = editor_game(world());
    if (!g || !g->runtime) return;
    // The label is the record's index as it stands, so the first level shows 0.
    const std::string label = lvl_num == kPlusLevel ? "+" : std::to_string(lvl_num);
    const auto img = g->runtime->text().render_text(16, label, 0);
    if (r->image_exists(img)) {
        r->draw_image(img, 0, x - r->image_width(img) / 2.0 + r->origin(img).x,
                      y - r->image_height(img) / 2.0 + r->origin(img).y);
        r->free_image(img);
    }
}

}  // namespace devtools
