/*
 * Shows the owned and trial unit types as a clipped grid of icons that can be scrolled and from
 * which squads are dragged out. sel_inv_ctrl builds the entry list once, then creates one
 * sel_unit_img per entry and, if the rows overflow the window, a sel_scroll. The three share the
 * controller's grid_x and grid_y: the slider writes grid_y, and cells and icons take their
 * positions from it, so scrolling moves no icon directly. Pressing an icon creates a sel_unit that
 * follows the touch, and the icon stays hidden while a squad of its type exists.
 */
#include "progression/army_select/sel_inv_ctrl.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "framework/saved/saved_keys.h"
#include "framework/scenes/scene_state.h"
#include "framework/state.h"
#include "framework/text/localisation.h"
#include "framework/touch/mtPool.h"
#include "progression/cart_grid/grid_rules.h"
#include "progression/cart_grid/sel_grid.h"
#include "progression/cart_grid/sel_unit.h"

namespace progression {

namespace {

constexpr double kWindowOffsetX = 23;
constexpr double kBaseHeight = 376;
constexpr double kDividerGap = 30;
constexpr double kLabelGap = 24;
constexpr double kRightAngle = 90;
constexpr double kBarGap = 16;
constexpr double kBarTouchPad = 16;
constexpr double kBarTouchHeight = 358;
constexpr const char* kDivider = "unit_sel_divider";
constexpr const char* kBase = "sel_base_unit";
constexpr const char* kCell = "sel_grid_cell";
constexpr const char* kBar = "sel_slider_base";
constexpr const char* kThumb = "sel_slider";

// Looked up afresh on each use and null when there is no controller, so every caller tests the
// result before reading the grid.
sel_inv_ctrl* reserve_of(const engine::World& world) {
    return world.first<sel_inv_ctrl>();
}

// Both tests must hold: the type is listed among the ally units and has a grid size. Saved text
// that passes goes into a file name in sel_unit_img::setup.
bool known_type(const framework::FrameworkState& fw, const std::string& type) {
    return std::find(fw.all_ally_units.begin(), fw.all_ally_units.end(), type) != fw.all_ally_units.end() &&
           get_unit_grid_size(type).has_value();
}

// Owned types in their order, then the types on trial; a name the game does not know never becomes a
// picture path.
std::vector<std::string> reserve_entries(const framework::FrameworkState& fw) {
    // Duplicates are kept: a type present in both lists yields two icons, and one squad of that
    // type hides both.
    std::vector<std::string> out;
    for (const framework::ListKey& key : {framework::keys::avail_units, framework::keys::trial_units})
        for (const engine::SavedValue& v : key.get(fw)) {
            if (v.is_string() && known_type(fw, v.string()))
                out.push_back(v.string());
            else
                engine::log_error("reserve: an entry of " + std::string(key.name) +
                                  " is not a unit type; skipped");
        }
    return out;
}

void draw_sprite(engine::Renderer& r, std::int64_t img, double px, double py) {
    if (r.image_exists(img)) r.draw_image(img, 0, px, py);
}

}  // namespace

// Reserve list ---------------------------------------------------------------------------------------

double sel_inv_ctrl::window_left() const {
    // The window is a square centred 23 units right of x; with x = 500 its middle is at 523.
    return x + kWindowOffsetX - kReserveWindow / 2;
}

double sel_inv_ctrl::window_top() const {
    return y - kReserveWindow / 2;
}

// The clip stays set on the renderer, so each caller must end with reset_clip or later drawing is
// cut to this window too.
void sel_inv_ctrl::clip_to_window() const {
    if (engine::Renderer* r = framework::renderer_of(world()))
        r->set_clip({window_left(), window_top(), kReserveWindow, kReserveWindow});
}

void sel_inv_ctrl::create() {
    // The grid starts unscrolled. This has to come before the icons are made, because their
    // end_step reads it.
    grid_x = window_left();
    grid_y = window_top();
    framework::FrameworkState* fw = framework::scene_state(world());
    if (fw) {
        entries = reserve_entries(*fw);
        fw->sprites.loadSprite("unit_sel/base_unit.png", kBase);
        fw->sprites.loadSprite("unit_sel/grid_cell.png", kCell);
        fw->sprites.loadSprite("crystal_shop/divider.png", kDivider);
    }
    const int n = static_cast<int>(entries.size());
    // Division rounded up: with 3 columns, 7 entries would give (7 + 2) / 3 = 3 rows. An empty
    // list gives 0 rows, no icons and no slider.
    inv_h = (n + kReserveColumns - 1) / kReserveColumns;
    for (int k = 0; k < n; ++k) {
        auto* icon = world().create<sel_unit_img>(0, 0, kReserveIconDepth);
        icon->setup(entries[static_cast<std::size_t>(k)], k % kReserveColumns, k / kReserveColumns);
        // The icon was created at (0, 0); this call puts it on its cell at once instead of leaving
        // it there until its next end_step.
        icon->end_step();
    }
    // Existing only when rows overflow, the slider can count on inv_h - kReserveWindowRows being
    // positive.
    if (inv_h > kReserveWindowRows) world().create<sel_scroll>(x, y, depth);
    label_img =
        framework::render_text_fit(world(), 22, framework::localize(world(), "reserve_camp"), 4, kSideLabelLength, 40);
    if (engine::Renderer* r = framework::renderer_of(world()); r && r->image_exists(label_img))
        r->center_origin(label_img);
}

void sel_inv_ctrl::free_images() {
    framework::free_text_image(world(), label_img);
    label_img = -1;
}

void sel_inv_ctrl::draw() {
    framework::FrameworkState* fw = framework::scene_state(world());
    engine::Renderer* r = framework::renderer_of(world());
    if (!fw || !r) return;
    const double cx = window_left() + kReserveWindow / 2;
    const double cy = window_top() + kReserveWindow / 2;
    if (const std::int64_t base = fw->sprites.image(kBase); r->image_exists(base)) {
        // Scales the width with the height to keep the picture's proportions: 200 x 188 is drawn
        // 400 x 376. The max keeps a zero height from dividing by zero.
        const double w = r->image_width(base) * kBaseHeight / std::max(1, r->image_height(base));
        r->draw_image_stretched(base, 0, cx - w / 2, cy - kBaseHeight / 2, w, kBaseHeight);
    }
    if (const std::int64_t divider = fw->sprites.image(kDivider); r->image_exists(divider)) {
        const double w = r->image_width(divider);
        r->draw_image_stretched(divider, 0, window_left() - kDividerGap - w / 2, cy - kBaseHeight / 2, w,
                                kBaseHeight);
    }
    if (r->image_exists(label_img))
        r->draw_image(label_img, 0, window_left() - kDividerGap - kLabelGap, cy, 1, 1, kRightAngle);
    // the cell picture comes back if a freeing pass took it
    const std::int64_t cell = fw->sprites.loadSprite("unit_sel/grid_cell.png", kCell).image;
    // Leaves before the clip is set, so this path has nothing to reset.
    if (!r->image_exists(cell)) return;
    clip_to_window();
    for (int row = 0; row < inv_h; ++row)
        for (int col = 0; col < inv_w; ++col)
            draw_sprite(*r, cell, grid_x + (col + 0.5) * cell_w, grid_y + (row + 0.5) * cell_h);
    r->reset_clip();
}

// Reserve icon ---------------------------------------------------------------------------------------

void sel_unit_img::setup(const std::string& type, int column, int row) {
    // Type and cell are stored before the state test, so the icon can be placed even when no
    // pictures can be loaded.
    unit_type = type;
    cell_x = column;
    cell_y = row;
    framework::FrameworkState* fw = framework::scene_state(world());
    if (!fw) return;
    sprite_index = fw->sprites.loadSprite("unit_sel/" + type + ".png", "sel_icon_" + type).image;
    const double count = framework::keys::squads_cnt.get(*fw, type);
    spr_squad_cnt = framework::render_text_fit(world(), 28, std::to_string(std::llround(count)), 6);
    if (engine::Renderer* r = framework::renderer_of(world()); r && r->image_exists(spr_squad_cnt))
        r->center_origin(spr_squad_cnt);
}

void sel_unit_img::free_images() {
    framework::free_text_image(world(), spr_squad_cnt);
    // Forgetting the id keeps draw from using a picture that has been freed.
    spr_squad_cnt = -1;
}

void sel_unit_img::end_step() {
    const sel_inv_ctrl* inv = reserve_of(world());
    if (!inv) return;
    // The half steps to the middle of the cell, matching the cell pictures: with cell_w = 100,
    // column 2 lies 250 right of grid_x.
    x = inv->grid_x + (cell_x + 0.5) * inv->cell_w;
    y = inv->grid_y + (cell_y + 0.5) * inv->cell_h;
}

// Matches by type alone, wherever the squad is, so a type can have no second squad started from
// here.
bool sel_unit_img::squad_exists() const {
    for (const sel_unit* s : world().each<sel_unit>())
        if (s->unit_type == unit_type) return true;
    return false;
}

std::optional<framework::Box> sel_unit_img::touch_box() const {
    auto box = touchable::touch_box();
    const sel_inv_ctrl* inv = reserve_of(world());
    if (!box || !inv) return box;
    // Cuts the touch area to the visible part, so an icon scrolled out of sight takes no press.
    // With the window top at 100, a box from 80 to 140 becomes 100 to 140.
    box->left = std::max(box->left, inv->window_left());
    box->top = std::max(box->top, inv->window_top());
    box->right = std::min(box->right, inv->window_left() + kReserveWindow);
    box->bottom = std::min(box->bottom, inv->window_top() + kReserveWindow);
    // A box wholly outside ends up inverted: 60 to 90 against a top of 100 becomes 100 to 90,
    // which means no touch area.
    if (box->left > box->right || box->top > box->bottom) return std::nullopt;
    return box;
}

void sel_unit_img::press() {
    if (squad_exists()) return;
    const std::vector<sel_unit*> squads = world().each<sel_unit>();
    // One drag at a time: while any squad is held, a press on another icon does nothing.
    if (std::any_of(squads.begin(), squads.end(), [](const sel_unit* s) { return s->pressed == 1; })) return;
    // a second finger sent the dragged squad back just now: that press ends a drag, it starts none
    if (const sel_grid* g = world().first<sel_grid>(); g && g->drag_cancel_frame == world().frame()) return;
    auto* squad = world().create<sel_unit>(mt_mouse_x, mt_mouse_y, kSquadDragDepth);
    squad->setup(unit_type, spr_squad_cnt);
    // Hands over the touch that pressed the icon, so the new squad follows that same finger from
    // where it landed.
    squad->pick_up(mt_devId_p, mt_mouse_x, mt_mouse_y);
}

void sel_unit_img::draw() {
    if (squad_exists()) return;
    engine::Renderer* r = framework::renderer_of(world());
    const sel_inv_ctrl* inv = reserve_of(world());
    if (!r || !inv || !r->image_exists(sprite_index)) return;
    inv->clip_to_window();
    r->draw_image(sprite_index, 0, x, y, image_xscale, image_yscale);
    if (r->image_exists(spr_squad_cnt)) {
        // The badge hangs from the scaled picture's top-right corner, taking x and y as its
        // centre: 80 wide at scale 1 and x = 200 gives 240.
        const double right = x + r->image_width(sprite_index) * image_xscale / 2;
        const double top = y - r->image_height(sprite_index) * image_yscale / 2;
        r->draw_image(spr_squad_cnt, 0, right - kBadgeInsetX, top + kBadgeInsetY);
    }
    r->reset_clip();
}

// Reserve slider -------------------------------------------------------------------------------------

void sel_scroll::create() {
    framework::FrameworkState* fw = framework::scene_state(world());
    const engine::Renderer* r = framework::renderer_of(world());
    if (fw) {
        const std::int64_t bar = fw->sprites.loadSprite("unit_sel/slider_base.png", kBar).image;
        const std::int64_t thumb = fw->sprites.loadSprite("unit_sel/slider.png", kThumb).image;
        // A missing picture leaves the height field at its earlier value, so the travel is still
        // computed from something.
        if (r && r->image_exists(bar)) bar_h = r->image_height(bar);
        if (r && r->image_exists(thumb)) slider_h = r->image_height(thumb);
    }
    // The thumb's centre at its highest point, which is fraction 0 and matches the unscrolled
    // grid. It needs slider_h settled first.
    point_y = bar_top() + slider_h / 2;
}

double sel_scroll::bar_top() const {
    const sel_inv_ctrl* inv = reserve_of(world());
    return inv ? inv->window_top() : y;
}

double sel_scroll::bar_x() const {
    const sel_inv_ctrl* inv = reserve_of(world());
    return inv ? inv->window_left() + kReserveWindow + kBarGap : x;
}

// Position of the thumb's centre along its travel, 0 at the top and 1 at the bottom. With a bar of
// 300 from y = 100 and a thumb of 60, point_y = 250 gives (250 - 130) / 240 = 0.5.
double sel_scroll::fraction() const {
    const double travel = bar_h - slider_h;
    // a thumb as tall as its bar has nowhere to go
    if (travel <= 0) return 0;
    return std::clamp((point_y - (bar_top() + slider_h / 2)) / travel, 0.0, 1.0);
}

std::optional<framework::Box> sel_scroll::touch_box() const {
    const engine::Renderer* r = framework::renderer_of(world());
    const framework::FrameworkState* fw = framework::scene_state(world());
    const double half_w = r && fw && r->image_exists(fw->sprites.image(kBar))
                              ? r->image_width(fw->sprites.image(kBar)) / 2.0
                              : 0;
    // The touch area reaches from just left of the bar to the right edge of the view, so a finger
    // need not hit the narrow bar itself.
    const double view_right = fw ? fw->view.view_x + fw->view.game_width : 1024;
    return framework::Box{bar_x() - half_w - kBarTouchPad, bar_top() - kBarTouchPad, view_right,
                          bar_top() + kBarTouchHeight};
}

void sel_scroll::press() {
    framework::play_effect(world(), "click");
    // Only marks the drag; step moves the thumb while the mark is set.
    pressed = 1;
}

void sel_scroll::step() {
    // The drag ends once mt_devId_p no longer names a touch, and the list stays where it was left.
    if (pressed == 1 && mt_devId_p == framework::kNoTouch) pressed = 0;
    if (pressed != 1) return;
    const double lo = bar_top() + slider_h / 2;
    // The max keeps hi from falling below lo when the thumb is taller than the bar; std::clamp is
    // undefined for such a range.
    const double hi = std::max(lo, bar_top() + bar_h - slider_h / 2);
    point_y = std::clamp(mt_mouse_y, lo, hi);
    // Moves the grid up by the hidden rows times the fraction: 6 rows in a window of 4, cells 90
    // high, at 0.5 gives 2 * 90 * 0.5 = 90.
    if (sel_inv_ctrl* inv = reserve_of(world()))
        inv->grid_y = inv->window_top() - (inv->inv_h - kReserveWindowRows) * inv->cell_h * fraction();
}

void sel_scroll::draw() {
    framework::FrameworkState* fw = framework::scene_state(world());
    engine::Renderer* r = framework::renderer_of(world());
    if (!fw || !r) return;
    const std::int64_t bar = fw->sprites.image(kBar);
    if (r->image_exists(bar)) {
        // Adding the origin back centres the bar on bar_x with its top at bar_top, whatever origin
        // the picture has.
        const engine::PointD o = r->origin(bar);
        r->draw_image(bar, 0, bar_x() - r->image_width(bar) / 2.0 + o.x, bar_top() + o.y);
    }
    draw_sprite(*r, fw->sprites.image(kThumb), bar_x(), point_y);
}

}  // namespace progression
