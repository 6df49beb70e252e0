/*
 * Runs the editor's pop-up windows: parameter windows beside an object, the reward window on the
 * overlay, and lists of names to choose from. A press in a parameter window is matched to a row, a
 * blocking prompt asks for the number, and an accepted value goes straight into the owner's
 * record. Windows keep only the owner's id and look it up again at each use, so the owner may
 * disappear first. A parameter window and its owner point at each other through `parent` and
 * `param_win`, and kDeleteMessage clears that link before the window is destroyed. Windows ignore
 * the press of the frame they were created in, which would otherwise act on them at once.
 */
#include "devtools/editor/editor_windows.h"

#include <algorithm>
#include <cmath>

#include "devtools/editor/ed_objects.h"
#include "devtools/editor/editor_ctrl.h"
#include "devtools/editor/editor_env.h"
#include "devtools/editor/level_entries.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "framework/game.h"

namespace devtools {

namespace {

// Width of the column at the right edge that holds the level arrows. Rows end where it begins, so
// text, shading and row presses all subtract it.
constexpr double kArrowBox = 32;
constexpr double kFillInset = 25;
constexpr double kRowTextInset = 7;
constexpr double kRowTextMid = 24;  // below a row's top
constexpr double kLabelGap = 8;
constexpr std::uint32_t kGrey = 0x808080;

framework::Sprite load(const engine::World& world, const std::string& path, const std::string& name) {
    framework::Game* g = editor_game(world);
    return g ? g->fw.sprites.loadSprite(path, name) : framework::Sprite{};
}

// Whole numbers without a fraction ("436", not "436.0"); others as short as they stay exact.
std::string show(double v) {
    // The bound keeps the cast within long long. 436.0 prints as 436 and 0.5 goes through the JSON
    // writer as 0.5, which writes a non-finite number as null.
    if (std::isfinite(v) && v == std::trunc(v) && std::abs(v) < 1e15)
        return std::to_string(static_cast<long long>(v));
    nlohmann::json j = v;
    return j.dump();
}

// What the level file can carry back: the loader drops an entry whose health or pause is not above
// 0, or whose damage is below 0, so such a value would lose the object at the next start.
bool storable(const std::string& field, double v) {
    if (!std::isfinite(v)) return false;
    if (field == "health_point" || field == "attack_cd" || field == "vision_add") return v > 0;
    if (field == "damage" || field == "win_gold" || field == "win_crystals" || field == "lose_gold")
        return v >= 0;
    // Fields without a rule above, such as move_speed and win_item, take any finite number.
    return true;
}

// A typed value the level file could not carry back is kept out, and the developer is told on screen.
void refuse(const engine::World& world, const std::string& what, double value, double kept) {
    show_message(world, "editor: " + what + " = " + show(value) + " cannot be saved; it stays " + show(kept));
}

std::string level_text(int lvl) {
    return "level : " + std::to_string(lvl);
}

// Returns a pointer into the record, so reading and writing share one table of names. is_solid is
// missing here because it is not a double; value_of and store handle it before they call this.
double* field_of(EdParams& p, const std::string& field) {
    if (field == "health_point") return &p.health_point;
    if (field == "attack_cd") return &p.attack_cd;
    if (field == "damage") return &p.damage;
    if (field == "vision_add") return &p.vision_add;
    if (field == "move_speed") return &p.move_speed;
    return nullptr;
}

}  // namespace

std::string row_text(const std::string& field, double value) {
    return field + " : " + show(value);
}

// parameter_window ----------------------------------------------------------------------------

void parameter_window::create() {
    mt_global = 1;
    opened_at_ = world().frame();
    // An offset is the row's top relative to the window's y: with y at 300 the attack_cd row
    // starts at 227.
    rows = {{-121, "health_point"}, {-73, "attack_cd"}, {-25, "damage"}};
    sprite_index = load(world(), "editor/parameter_window.png", "parameter_window").image;
}

bool parameter_window::opened_this_frame() const {
    return world().frame() == opened_at_;
}

// Null once the parent is gone, so each caller tests it.
ed_object* parameter_window::object() const {
    return world().get<ed_object>(parent);
}

std::optional<framework::Box> parameter_window::box() const {
    // The base class is named on purpose: the reward window's touch_box calls box() and converts
    // the result to scene coordinates. An unqualified virtual call here would lead back into it
    // without end, and would mix the two coordinate systems.
    return framework::touchable::touch_box();
}

void parameter_window::follow_parent() {
    if (const ed_object* o = object()) {
        x = o->x + 170;
        y = o->y;
    }
}

void parameter_window::step() {
    // The window does not outlive its object: when the object is gone, the next step closes the
    // window.
    if (!world().exists(parent)) {
        user(kDeleteMessage);
        return;
    }
    follow_parent();
}

void parameter_window::user(int message) {
    ed_object* o = object();
    if (message == kDeleteMessage) {
        // Cleared only while it still names this window, so closing an old window cannot cut the
        // object's link to a newer one.
        if (o && o->param_win == id()) o->param_win = engine::none;
        world().destroy(id());
    }
    // Loading (1) needs nothing more: the window reads and edits the object's record itself.
}

std::optional<framework::Box> parameter_window::level_label_box() const {
    const engine::Renderer* r = editor_renderer(world());
    const ed_object* o = object();
    auto b = box();
    if (!r || !o || !b) return std::nullopt;
    const engine::ImageId t = editor_text(world(), level_text(o->lvl));
    if (!r->image_exists(t)) return std::nullopt;
    // The label ends at the arrow column and is centred on the window's y. With the window's right
    // edge at 400 and a text 60 wide it spans 308 to 368.
    const double right = b->right - kArrowBox;
    const double h = r->image_height(t);
    return framework::Box{right - r->image_width(t), y - h / 2, right, y + h / 2};
}

std::optional<framework::Box> parameter_window::row_text_box(const WindowRow& row) const {
    const engine::Renderer* r = editor_renderer(world());
    auto b = box();
    if (!r || !b) return std::nullopt;
    const engine::ImageId img = editor_text(world(), row_text(row.field, value_of(row.field)));
    if (!r->image_exists(img)) return std::nullopt;
    const double top = y + row.offset;
    const double left = b->left + kRowTextInset;
    double right = b->right - kArrowBox - kRowTextInset;
    // Only a row that the label overlaps in height gives up width to it; the others keep
    // everything up to the arrow column.
    if (auto label = level_label_box(); label && label->top < top + row_height && label->bottom > top)
        right = std::min(right, label->left - kLabelGap);
    const double w = r->image_width(img), h = r->image_height(img);
    // Long text is shrunk to fit and short text is not enlarged: 200 wide in a space of 130 gives
    // a scale of 0.65. When no room is left the lower bound stops the scale from going negative.
    const double scale = w > 0 ? std::clamp((right - left) / w, 0.0, 1.0) : 1;
    const double mid = top + kRowTextMid;
    return framework::Box{left, mid - h * scale / 2, left + w * scale, mid + h * scale / 2};
}

void parameter_window::draw_rows(engine::PointD pointer) const {
    engine::Renderer* r = editor_renderer(world());
    auto b = box();
    if (!r || !b) return;
    for (const WindowRow& row : rows) {
        const double top = y + row.offset;
        // The side limits and the strict comparisons match row_at, so the shading shows which row
        // a press would edit.
        if (pointer.x >= b->left && pointer.x <= b->right - kArrowBox && pointer.y > top &&
            pointer.y < top + row_height)
            r->draw_rect(b->left, top, b->right - kArrowBox, top + row_height, kGrey, 0.5);
        const engine::ImageId img = editor_text(world(), row_text(row.field, value_of(row.field)));
        const auto t = row_text_box(row);
        if (!t || !r->image_exists(img)) continue;
        const double scale = (t->right - t->left) / r->image_width(img);
        const engine::PointD o = r->origin(img);
        // The origin offset is scaled along with the picture, otherwise shrunken text would drift
        // away from the corner of its box.
        r->draw_image(img, 0, t->left + o.x * scale, t->top + o.y * scale, scale, scale);
    }
}

// A missing object, a missing record and an unknown field all read as 0, so the rows can still be
// drawn.
double parameter_window::value_of(const std::string& field) const {
    const ed_object* o = object();
    if (!o || !o->saved_params) return 0;
    if (field == "is_solid") return o->saved_params->is_solid;
    double* f = field_of(*o->saved_params, field);
    return f ? *f : 0;
}

void parameter_window::store(const std::string& field, double value) {
    ed_object* o = object();
    if (!o || !o->saved_params) return;
    if (field == "is_solid") {
        // Out-of-range input is pulled in rather than refused: 5 becomes 1 and -2 becomes 0.
        o->saved_params->is_solid = std::clamp(static_cast<int>(value), 0, 1);
        return;
    }
    // A refused value leaves the record as it was. Typing -5 over a damage of 10 shows the message
    // that it stays 10.
    if (!storable(field, value)) {
        refuse(world(), field, value, value_of(field));
        return;
    }
    if (double* f = field_of(*o->saved_params, field)) *f = value;
}

// Leaves out the arrow column, so a press well inside it does not open a prompt. Row edges are
// exclusive: a point exactly on the line between two touching rows belongs to neither. The result
// points into `rows` and holds only until that list is changed.
const WindowRow* parameter_window::row_at(double px, double py) const {
    auto b = box();
    if (!b || px < b->left || px > b->right - kArrowBox || py < b->top || py > b->bottom) return nullptr;
    for (const WindowRow& row : rows)
        if (py > y + row.offset && py < y + row.offset + row_height) return &row;
    return nullptr;
}

void parameter_window::edit(const WindowRow& row) {
    // A cancelled prompt stores nothing. store looks the object up again after the prompt instead
    // of relying on a pointer taken before it.
    if (auto v = prompt_number(world(), row.field, value_of(row.field))) store(row.field, *v);
}

void parameter_window::level_by(int delta) {
    ed_object* o = object();
    if (!o) return;
    // The inner max keeps the upper bound from falling below 0, which clamp requires. With max_lvl
    // 4, pressing up at level 4 gives 4 again, and the test below returns without sending a
    // message.
    const int to = std::clamp(o->lvl + delta, 0, std::max(o->max_lvl, 0));
    if (to == o->lvl) return;
    o->lvl = to;
    // The level is set before the message, so the object handles it with the new level already in
    // place; its window is told afterwards.
    o->user(kApplyLevelMessage);
    user(kApplyLevelMessage);
}

void parameter_window::press() {
    if (opened_this_frame()) return;
    auto b = box();
    if (!b) return;
    const double px = mt_mouse_x, py = mt_mouse_y;
    if (const WindowRow* row = row_at(px, py)) edit(*row);
    // Both boxes are 32 on a side and centred on the arrows that draw puts at y - 32 and y + 32.
    // Move them together.
    const framework::Box up{b->right - kArrowBox, y - 48, b->right, y - 16};
    const framework::Box down{b->right - kArrowBox, y + 16, b->right, y + 48};
    if (up.contains(px, py)) level_by(1);
    if (down.contains(px, py)) level_by(-1);
}

// A press outside closes the window. Presses on the window itself or on its object leave it open.
void parameter_window::global_press() {
    if (opened_this_frame()) return;
    const double px = mt_mouse_x, py = mt_mouse_y;
    auto b = box();
    if (b && b->contains(px, py)) return;
    if (const ed_object* o = object())
        if (auto pb = o->box(); pb && pb->contains(px, py)) return;
    user(kDeleteMessage);
}

void parameter_window::draw() {
    engine::Renderer* r = editor_renderer(world());
    const ed_object* o = object();
    auto b = box();
    if (!r || !o || !b) return;
    r->draw_image(sprite_index, 0, x, y);
    draw_rows(pointer_scene(world()));
    const engine::ImageId arrow = load(world(), "editor/spr_lvl_arrow.png", "spr_lvl_arrow").image;
    if (r->image_exists(arrow)) {
        r->draw_image(arrow, 0, b->right - kArrowBox / 2, y - 32);
        // The down arrow is the same picture flipped by a vertical scale of -1.
        r->draw_image(arrow, 0, b->right - kArrowBox / 2, y + 32, 1, -1);
    }
    if (auto label = level_label_box()) draw_text(world(), level_text(o->lvl), label->left, label->top);
}

void parameter_window_wall::create() {
    // The base runs first because it records the opening frame and also sets default rows and an
    // image, which are then replaced. Called last, it would overwrite the ones chosen here.
    parameter_window::create();
    rows = {{-121, "health_point"}};
    sprite_index = load(world(), "editor/parameter_window_wall.png", "parameter_window_wall").image;
}

void parameter_window_tower::create() {
    parameter_window::create();
    rows = {{-121, "health_point"}, {-73, "vision_add"}, {-25, "is_solid"}};
    sprite_index = load(world(), "editor/parameter_window_tower.png", "parameter_window_tower").image;
}

bool parameter_window_tower::fill_shown() const {
    const auto* t = world().get<ed_tower>(parent);
    // The fill button needs a living unit in the first slot to copy from and at least one further
    // slot. The size test comes first, so front() is not called on an empty list.
    return t && t->childs.size() > 1 && world().exists(t->childs.front());
}

framework::Box parameter_window_tower::fill_box() const {
    const auto b = box().value_or(framework::Box{x, y, x, y});
    // The button is 32 on a side, centred 25 in from the lower left corner: left 100 and bottom
    // 400 put its centre at (125, 375).
    const double cx = b.left + kFillInset, cy = b.bottom - kFillInset;
    return {cx - 16, cy - 16, cx + 16, cy + 16};
}

void parameter_window_tower::fill() {
    auto* t = world().get<ed_tower>(parent);
    if (!t || !fill_shown()) return;
    const auto* first = world().get<ed_unit>(t->childs.front());
    for (std::size_t i = 1; i < t->childs.size(); ++i) {
        // Living units keep their slots. With a unit in slots 0 and 2 and none in slot 1, only
        // slot 1 receives a copy of the first.
        if (world().exists(t->childs[i])) continue;
        ed_unit* copy = duplicate_unit(*first);
        // Both directions are set: the unit names its tower, and the slot names the unit.
        copy->parent = t->id();
        t->childs[i] = copy->id();
    }
}

void parameter_window_tower::press() {
    // The base method makes the same test, but its return does not stop this one, and the opening
    // press could still reach the fill button.
    if (opened_this_frame()) return;
    parameter_window::press();
    if (fill_shown() && fill_box().contains(mt_mouse_x, mt_mouse_y)) fill();
}

void parameter_window_tower::draw() {
    parameter_window::draw();
    engine::Renderer* r = editor_renderer(world());
    if (!r || !fill_shown()) return;
    const engine::ImageId img = load(world(), "editor/spr_tower_fill.png", "spr_tower_fill").image;
    const framework::Box f = fill_box();
    if (r->image_exists(img)) r->draw_image(img, 0, (f.left + f.right) / 2, (f.top + f.bottom) / 2);
}

// The reward window -----------------------------------------------------------------------------

void parameter_window_reward::create() {
    parameter_window::create();
    rows = {{-121, "win_gold"}, {-89, "win_crystals"}, {-57, "lose_gold"}, {-25, "win_item"}};
    // Equals the distance between the offsets above, so the rows touch without overlapping.
    row_height = 32;
    sprite_index = load(world(), "editor/parameter_window_reward.png", "parameter_window_reward").image;
}

// The window's x and y are overlay coordinates while touches are tested in the scene, so the box
// is converted here and box() stays in overlay coordinates.
std::optional<framework::Box> parameter_window_reward::touch_box() const {
    auto b = box();
    if (!b) return std::nullopt;
    return overlay_box_in_scene(world(), *b);
}

ed_reward_btn* parameter_window_reward::button() const {
    return world().get<ed_reward_btn>(parent);
}

// Follows the button, 170 to the right and 170 down, and closes itself when the button is gone.
void parameter_window_reward::step() {
    if (const ed_reward_btn* b = button()) {
        x = b->x + 170;
        y = b->y + 170;
    } else {
        user(kDeleteMessage);
    }
}

void parameter_window_reward::user(int message) {
    if (message != kDeleteMessage) return;
    if (ed_reward_btn* b = button(); b && b->param_win == id()) b->param_win = engine::none;
    world().destroy(id());
}

// Reads the button's reward record where the base method reads an object's parameters.
double parameter_window_reward::value_of(const std::string& field) const {
    const ed_reward_btn* b = button();
    if (!b) return 0;
    const auto& r = *b->saved_params;
    if (field == "win_gold") return r.win_gold;
    if (field == "win_crystals") return r.win_crystals;
    if (field == "lose_gold") return r.lose_gold;
    if (field == "win_item") return r.win_item;
    return 0;
}

void parameter_window_reward::store(const std::string& field, double value) {
    ed_reward_btn* b = button();
    if (!b) return;
    if (!storable(field, value)) {
        refuse(world(), field, value, value_of(field));
        return;
    }
    auto& r = *b->saved_params;
    if (field == "win_gold") r.win_gold = value;
    if (field == "win_crystals") r.win_crystals = value;
    if (field == "lose_gold") r.lose_gold = value;
    // Clamped before the cast, because a double too large for an int has no defined conversion. A
    // fraction is cut off, so 2.9 becomes 2.
    if (field == "win_item") r.win_item = static_cast<int>(std::clamp(value, -1e6, 1e6));
    // Copies the edited rewards into the level table at once, so a save does not have to ask the
    // window for them.
    b->changed();
}

void parameter_window_reward::global_press() {
    if (opened_this_frame()) return;
    // The mouse position is in scene coordinates. Without this step a panned or zoomed view would
    // shift the rows away from the pointer.
    const engine::PointD o = scene_to_overlay(world(), {mt_mouse_x, mt_mouse_y});
    auto b = box();
    if (!b || !b->contains(o.x, o.y)) {
        user(kDeleteMessage);
        return;
    }
    if (const WindowRow* row = row_at(o.x, o.y)) edit(*row);
}

void parameter_window_reward::draw_gui() {
    engine::Renderer* r = editor_renderer(world());
    auto b = box();
    if (!r || !b) return;
    r->draw_image(sprite_index, 0, x, y);
    draw_rows(pointer_overlay(world()));
}

// Reward and timer buttons --------------------------------------------------------------------

void ed_reward_btn::create() {
    use_image("editor/ed_reward_btn.png", "ed_reward_btn");
}

void ed_reward_btn::press() {
    // One reward window at a time: a press while it is still open changes nothing.
    if (world().exists(param_win)) return;
    close_parameter_windows(world());
    auto* w = world().create<parameter_window_reward>(x + 170, y + 170, kWindowDepth);
    w->parent = id();
    param_win = w->id();
    w->user(kApplyLevelMessage);
}

void ed_reward_btn::changed() {
    framework::Game* g = editor_game(world());
    // A button linked to no existing level keeps the edit in its own record only.
    if (!g || linked_lvl < 0 || linked_lvl >= static_cast<int>(g->fw.level_settings.size())) return;
    g->fw.level_settings[static_cast<std::size_t>(linked_lvl)].rewards = *saved_params;
}

void ed_timer_btn::create() {
    use_image("editor/ed_timer_btn.png", "ed_timer_btn");
}

void ed_timer_btn::press() {
    // The open windows go first, because the prompt blocks until it is answered.
    close_parameter_windows(world());
    auto v = prompt_number(world(), kTimerCaption, time);
    if (!v) return;
    // The level time borrows the attack_cd rule: it must be finite and above 0, so 0 is refused
    // and the old time stays.
    if (!storable("attack_cd", *v)) {
        refuse(world(), "level time", *v, time);
        return;
    }
    time = *v;
}

// Choosers ------------------------------------------------------------------------------------

void name_chooser::create() {
    mt_global = 1;
    mt_modal = 1;
    opened_at_ = world().frame();
}

framework::Box name_chooser::overlay_box() const {
    const engine::Renderer* r = editor_renderer(world());
    // Without a loaded image the list is taken as 200 by 80 around its centre, so rows can still
    // be hit without a renderer.
    const double w = r && r->image_exists(sprite_index) ? r->image_width(sprite_index) : 200;
    const double h = r && r->image_exists(sprite_index) ? r->image_height(sprite_index) : 80;
    return {x - w / 2, y - h / 2, x + w / 2, y + h / 2};
}

std::optional<framework::Box> name_chooser::touch_box() const {
    return overlay_box_in_scene(world(), overlay_box());
}

int name_chooser::row_at(engine::PointD p) const {
    const framework::Box b = overlay_box();
    if (p.x < b.left || p.x > b.right) return -1;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Rows start 15 below the top, 25 apart and 24 high. With the top at 100, row 0 covers 115
        // to 139 and row 1 covers 140 to 164; 139.5 falls between them and hits nothing. draw_gui
        // repeats these numbers, so change both.
        const double top = b.top + 15 + 25.0 * static_cast<double>(i);
        if (p.y >= top && p.y <= top + 24) return static_cast<int>(i);
    }
    return -1;
}

void name_chooser::global_press() {
    if (world().frame() == opened_at_) return;
    const int row = row_at(scene_to_overlay(world(), {mt_mouse_x, mt_mouse_y}));
    // The choice is handed over before the chooser is destroyed, since chosen still needs its
    // parent and names. A press beside the names closes the list without choosing.
    if (row >= 0) chosen(names[static_cast<std::size_t>(row)]);
    world().destroy(id());
}

void name_chooser::draw_gui() {
    engine::Renderer* r = editor_renderer(world());
    if (!r) return;
    const framework::Box b = overlay_box();
    if (r->image_exists(sprite_index)) r->draw_image(sprite_index, 0, x, y);
    // Uses the same row test as the press, so the shaded name is the one that would be chosen.
    const int hover = row_at(pointer_overlay(world()));
    for (std::size_t i = 0; i < names.size(); ++i) {
        const double top = b.top + 15 + 25.0 * static_cast<double>(i);
        if (static_cast<int>(i) == hover) r->draw_rect(b.left, top, b.right, top + 24, kGrey, 0.5);
        draw_text(world(), names[i], b.left + 9, top + 2);
    }
}

void parameter_window_tower2::create() {
    name_chooser::create();
    names = {"archer", "mage"};
    sprite_index = load(world(), "editor/parameter_window_tower2.png", "parameter_window_tower2").image;
}

void parameter_window_tower2::chosen(const std::string& name) {
    // If the tower has gone in the meantime, the choice is dropped.
    if (auto* t = world().get<ed_tower>(parent)) t->create_slot_unit(name, slot_idx);
}

void parameter_window_bg::user(int message) {
    // The names come from the parent, so they are read on this message and not in create; `parent`
    // has to be set before the message is sent.
    if (message != kApplyLevelMessage) return;
    sprite_index = load(world(), "editor/parameter_window_bg.png", "parameter_window_bg").image;
    if (const auto* s = world().get<editor_bg_ctrl>(parent)) names = s->arr_bgs;
}

void parameter_window_bg::chosen(const std::string& name) {
    if (auto* s = world().get<editor_bg_ctrl>(parent)) s->selected = name;
}

// Walls and towers get their own windows and every other object the common one. The starting x is
// provisional, as the window's next step moves it to 170 right of the object. Both links are set
// before the message goes out. Windows already open are not closed here.
void open_parameter_window(ed_object& obj) {
    engine::World& w = obj.world();
    parameter_window* wnd = nullptr;
    if (dynamic_cast<ed_wall*>(&obj))
        wnd = w.create<parameter_window_wall>(obj.x + 300, obj.y, kWindowDepth);
    else if (dynamic_cast<ed_tower*>(&obj))
        wnd = w.create<parameter_window_tower>(obj.x + 300, obj.y, kWindowDepth);
    else
        wnd = w.create<parameter_window>(obj.x + 300, obj.y, kWindowDepth);
    wnd->parent = obj.id();
    obj.param_win = wnd->id();
    wnd->user(kApplyLevelMessage);
}

void close_parameter_windows(engine::World& world) {
    // The alive test keeps a window that is already destroyed from being asked to close again.
    for (parameter_window* w : world.each<parameter_window>())
        if (w->alive()) w->user(kDeleteMessage);
}

void open_garrison_chooser(ed_tower& tower, int slot) {
    engine::World& w = tower.world();
    auto* c = w.create<parameter_window_tower2>(overlay_width(w) / 2, overlay_height(w) / 2, kChooserDepth);
    c->parent = tower.id();
    // Tells the chooser which garrison slot the picked name goes to; it is read only when a name
    // is chosen, so setting it after create is early enough.
    c->slot_idx = slot;
}

}  // namespace devtools
