/*
 * Lets a squad be dragged over the cart, snapped to whole cells and drawn. A drag starts in
 * pick_up, which frees the squad's cells; step then moves the squad with its finger until drop
 * either snaps it or sends it back. The occupancy lives in the sel_grid, so a squad has to mark
 * and free its own cells there, and `cell` records which ones it holds. Position and hit tests are
 * worked out from the squad's centre and the cart's current scale.
 */
#include "progression/cart_grid/sel_unit.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "framework/scenes/scene_state.h"
#include "framework/state.h"
#include "framework/touch/mtPool.h"
#include "progression/cart_grid/grid_rules.h"
#include "progression/cart_grid/sel_grid.h"
#include "progression/currency/currency_bar.h"

namespace progression {

namespace {

// Half a cell rounds up, towards the cell to the right or below.
int nearest_cell(double v) {
    // floor, unlike a bare cast, keeps positions left of or above the cart negative: -0.6 gives
    // -1, which snap refuses, where truncation would give 0.
    return static_cast<int>(std::floor(v + 0.5));
}

}  // namespace

void sel_unit::create() {
    mt_global = 1;
    if (sel_grid* g = cart()) image_xscale = image_yscale = g->cur_scale;
}

sel_grid* sel_unit::cart() const {
    return world().first<sel_grid>();
}

void sel_unit::setup(const std::string& type, std::int64_t badge) {
    unit_type = type;
    spr_squad_cnt = badge;
    if (auto size = get_unit_grid_size(type)) {
        width = size->width;
        height = size->height;
    } else {
        // An unknown type is only logged; the squad keeps the footprint it had, 1 x 1 on a new
        // one.
        engine::log_error("cart: no footprint for unit type '" + type + "'");
    }
    if (framework::FrameworkState* fw = framework::scene_state(world()))
        picture = fw->sprites.loadSprite("unit_sel/field_" + type + ".png", type + "field").image;
}

double sel_unit::cell_px() const {
    return sel_grid_size * image_xscale;
}

// Moves the centre only and marks no cells. A squad 2 wide put on column 1 gets its centre 1 + 2 /
// 2 = 2 cells from the cart's left edge.
void sel_unit::place_at(Cell c) {
    const sel_grid* g = cart();
    if (!g) return;
    x = g->left() + (c[0] + width / 2.0) * cell_px();
    y = g->top() + (c[1] + height / 2.0) * cell_px();
}

void sel_unit::step() {
    sel_grid* g = cart();
    // The scale comes first, because cell_px, and with it every position below, is derived from
    // it.
    if (g) image_xscale = image_yscale = g->cur_scale;
    if (pressed == 1) {
        const auto* pool = world().first<framework::mtPool>();
        const bool gone = drag_touch_ < 0 || drag_touch_ >= framework::kTouchCount ||
                          (pool && !pool->snapshot().touch[static_cast<std::size_t>(drag_touch_)].down);
        // a finger that left without a release of its own (a tap inside one frame) still drops
        if (gone)
            drop();
        else
            follow_finger();
        return;
    }
    // Placing a resting squad again each step keeps it on its cells while the cart eases to
    // another scale.
    if (g && cell != kNoCell) place_at(cell);
}

void sel_unit::follow_finger() {
    const auto* pool = world().first<framework::mtPool>();
    double fx = mt_mouse_x;
    double fy = mt_mouse_y;
    if (pool && drag_touch_ >= 0 && drag_touch_ < framework::kTouchCount) {
        const framework::TouchPoint& p = pool->snapshot().touch[static_cast<std::size_t>(drag_touch_)];
        // The released state counts too, so that a drop uses the spot where the finger lifted and
        // not the older mt_mouse position.
        if (p.down || p.released) {
            fx = p.x;
            fy = p.y;
        }
    }
    const framework::FrameworkState* fw = framework::scene_state(world());
    const framework::ViewGlobals v = fw ? fw->view : framework::ViewGlobals{};
    const engine::Renderer* r = framework::renderer_of(world());
    double hw = width * cell_px() / 2;
    double hh = height * cell_px() / 2;
    // The limits follow the picture when there is one, since it may be larger or smaller than the
    // footprint.
    if (r && r->image_exists(picture)) {
        hw = r->image_width(picture) * image_xscale / 2;
        hh = r->image_height(picture) * image_yscale / 2;
    }
    const double min_x = v.view_x + hw;
    // std::clamp needs its lower bound not to exceed the upper one; a squad wider than the view
    // would break that without the max.
    const double max_x = std::max(min_x, v.view_x + v.game_width - hw);
    const double min_y = v.view_y + kBarHeight + hh;
    const double max_y = std::max(min_y, v.view_y + v.game_height - hh);
    x = std::clamp(fx + dx, min_x, max_x);
    y = std::clamp(fy + dy, min_y, max_y);
}

void sel_unit::global_press() {
    if (pressed == 1) {
        // The frame is stamped on the cart because this squad is about to be destroyed and could
        // not carry it.
        if (sel_grid* g = cart()) g->drag_cancel_frame = world().frame();
        user(kSendBackMessage);
        return;
    }
    pick_up(mt_globalDevId, mt_mouse_x, mt_mouse_y);
}

void sel_unit::pick_up(int touch, double px, double py) {
    if (pressed == 1) return;
    // The box is a pixel smaller on each side, so a press on the line between two adjacent squads
    // picks up neither.
    const double hw = width * cell_px() / 2 - 1;
    const double hh = height * cell_px() / 2 - 1;
    if (std::abs(px - x) > hw || std::abs(py - y) > hh) return;
    framework::play_effect(world(), "click");
    pressed = 1;
    drag_touch_ = touch;
    mt_mouse_x = px;
    mt_mouse_y = py;
    // Keeping the offset from finger to centre stops the squad from jumping to the finger when it
    // is grabbed off-centre.
    dx = x - px;
    dy = y - py;
    depth = kSquadDragDepth;
    // With its cells freed, the squad does not block itself and may be dropped overlapping its old
    // place. The old cell is forgotten, so a refused drop cannot return there.
    user(kFreeCellsMessage);
}

// Only the dragging finger drops the squad; another finger lifting leaves the drag alone.
void sel_unit::global_release() {
    if (pressed != 1) return;
    const auto* pool = world().first<framework::mtPool>();
    if (pool && drag_touch_ >= 0 && drag_touch_ < framework::kTouchCount &&
        !pool->snapshot().touch[static_cast<std::size_t>(drag_touch_)].released)
        return;
    drop();
}

void sel_unit::drop() {
    // The last move has to precede the resets below, as it reads both the drag offset and the
    // touch index.
    follow_finger();
    pressed = 0;
    dx = dy = 0;
    drag_touch_ = framework::kNoTouch;
    depth = kSquadRestDepth;
    const sel_grid* g = cart();
    // The centre decides here, so a squad may hang over the edge and still reach snap, which then
    // checks every cell.
    if (!g || x < g->left() || x > g->left() + kCartSquare || y < g->top() || y > g->top() + kCartSquare) {
        send_back();
        return;
    }
    snap();
}

void sel_unit::user(int message) {
    switch (message) {
        case kSendBackMessage:
            send_back();
            break;
        case kFreeCellsMessage:
            free_cells();
            break;
        case kSnapMessage:
            snap();
            break;
        default:
            break;
    }
}

void sel_unit::send_back() {
    // The cells are freed before the squad goes, or they would stay taken with no squad on them.
    free_cells();
    world().destroy(this);
}

void sel_unit::free_cells() {
    if (sel_grid* g = cart(); g && cell != kNoCell)
        for (int c = cell[0]; c < cell[0] + width; ++c)
            for (int r = cell[1]; r < cell[1] + height; ++r) g->set_cell(c, r, kCellFree);
    // Clearing the cell makes a second call harmless: it cannot free cells that another squad has
    // taken since.
    cell = kNoCell;
}

// Rounds the footprint's top-left corner, not its centre. With 50 px cells and a squad 2 wide
// whose centre is 130 px from the cart's left, the corner is at 80 px, 1.6 cells, so column 2. The
// result may lie off the grid; callers have to check it.
Cell sel_unit::would_take() const {
    const sel_grid* g = cart();
    if (!g) return kNoCell;
    const double cs = cell_px();
    return {nearest_cell((x - width * cs / 2 - g->left()) / cs),
            nearest_cell((y - height * cs / 2 - g->top()) / cs)};
}

bool sel_unit::footprint_fits(Cell c) const {
    const sel_grid* g = cart();
    if (!g) return false;
    // Cells off the shown grid read as locked, so an overhanging footprint fails here as well.
    for (int col = c[0]; col < c[0] + width; ++col)
        for (int row = c[1]; row < c[1] + height; ++row)
            if (g->cell_at(col, row) != kCellFree) return false;
    return true;
}

void sel_unit::snap() {
    sel_grid* g = cart();
    const Cell c = would_take();
    if (!g || c[0] < 0 || c[1] < 0 || c[0] >= g->cur_grid_w || c[1] >= g->cur_grid_h || !footprint_fits(c)) {
        send_back();
        return;
    }
    // Cells are marked only after the whole footprint has passed, so a refusal leaves no partly
    // taken grid.
    for (int col = c[0]; col < c[0] + width; ++col)
        for (int row = c[1]; row < c[1] + height; ++row) g->set_cell(col, row, kCellTaken);
    cell = c;
    depth = kSquadRestDepth;
    place_at(c);
}

void sel_unit::draw() {
    const sel_grid* g = cart();
    engine::Renderer* r = framework::renderer_of(world());
    if (!g || !r) return;
    const double cs = g->cell_size();
    if (pressed == 1) {
        // The preview asks the same function as snap, so it lights the cells that a drop at this
        // position would try to take.
        const Cell c = would_take();
        for (int col = c[0]; col < c[0] + width; ++col)
            for (int row = c[1]; row < c[1] + height; ++row) {
                if (col < 0 || row < 0 || col >= g->cur_grid_w || row >= g->cur_grid_h) continue;
                if (g->hidden_corner(col, row)) continue;
                const int frame = g->cell_at(col, row) == kCellFree ? kCellFrameOpen : kCellFrameBlocked;
                g->draw_cell(frame, g->left() + col * cs, g->top() + row * cs, cs);
            }
    }
    const double x0 = x - width * cs / 2;
    const double y0 = y - height * cs / 2;
    for (int i = 0; i < width; ++i)
        for (int j = 0; j < height; ++j) g->draw_cell(kCellFrameFree, x0 + i * cs, y0 + j * cs, cs);
    if (!r->image_exists(picture)) return;
    r->draw_image(picture, 0, x, y, image_xscale, image_yscale);
    if (!r->image_exists(spr_squad_cnt)) return;
    // The badge hangs from the picture's top-right corner, its inset scaled with the picture;
    // without a picture it is not drawn either.
    const double right = x + r->image_width(picture) * image_xscale / 2;
    const double top = y - r->image_height(picture) * image_yscale / 2;
    r->draw_image(spr_squad_cnt, 0, right - kBadgeInsetX * image_xscale, top + kBadgeInsetY * image_yscale);
}

}  // namespace progression
