/*
 * Keeps the cart's grid of cells, draws it and sells its enlargements. The bought sides are the
 * source for the rest: apply_layout derives the shown sides, scale and price from them, and
 * rebuild_grid and render_price use those results, so they run after it. Taps and keys both go
 * through user to buy, which charges the money, grows a side, saves, and sets up the change of
 * scale that step carries on. The grid is indexed by column first, then row.
 */
#include "progression/cart_grid/sel_grid.h"

#include <SDL_keycode.h>

#include <cmath>
#include <string>

#include "engine/app/runtime.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "framework/assets/asset_names.h"
#include "framework/game.h"
#include "framework/saved/saved_keys.h"
#include "framework/saved/saved_state.h"
#include "framework/scenes/scene_state.h"
#include "framework/state.h"
#include "framework/text/localisation.h"

namespace progression {

namespace {

constexpr const char* kDivider = "unit_sel_divider";
constexpr double kDividerGap = 30;
constexpr double kLabelGap = 24;
constexpr double kPriceGap = 4;
constexpr int kPriceBoxW = 80;
constexpr double kEaseSlack = 1e-9;
constexpr double kRightAngle = 90;

// A bought side as saved; anything but a whole number from 3 to 6 is damage, held to that range.
int read_side(const framework::FrameworkState& fw, const framework::NumberKey& key) {
    // A value that fails the test becomes 3, not the nearest side: a saved 7 gives 3, and so does
    // 4.5.
    const double v = key.get(fw);
    if (std::isfinite(v) && v == std::floor(v) && v >= kStartGridSide && v <= kMaxGridSide)
        return static_cast<int>(v);
    engine::log_error("cart: saved " + std::string(key.name) + " is not a side from 3 to 6; using " +
                      std::to_string(kStartGridSide));
    return kStartGridSide;
}

std::int64_t centred_text(const engine::World& world, int size, const std::string& text, int style, int w,
                          int h) {
    const std::int64_t img = framework::render_text_fit(world, size, text, style, w, h);
    if (engine::Renderer* r = framework::renderer_of(world); r && r->image_exists(img)) r->center_origin(img);
    return img;
}

}  // namespace

void sel_grid::create() {
    mt_global = 1;
    if (framework::FrameworkState* fw = framework::scene_state(world())) {
        av_grid_w = read_side(*fw, framework::keys::sel_grid_w);
        av_grid_h = read_side(*fw, framework::keys::sel_grid_h);
        fw->sprites.loadSprite("crystal_shop/divider.png", kDivider);
        fw->sprites.loadSprite(std::string(assets::kCartCell), std::string(assets::kCartCell));
        fw->sprites.loadSprite(std::string(assets::kCartCoin), std::string(assets::kCartCoin));
    }
    apply_layout();
    // Starting at the target scale keeps the cart from easing when the screen opens.
    cur_scale = scale;
    rebuild_grid();
    render_price();
    label_img = centred_text(world(), 22, framework::localize(world(), "cart"), 4, kSideLabelLength, 40);
}

void sel_grid::free_images() {
    framework::free_text_image(world(), price_img);
    framework::free_text_image(world(), label_img);
    price_img = label_img = -1;
}

void sel_grid::apply_layout() {
    // cur_scale is left alone here; buy relies on that to ease from the old size to the new scale.
    const CartLayout l = layout();
    av_grid_w = l.bought.width;
    av_grid_h = l.bought.height;
    cur_grid_w = l.shown.width;
    cur_grid_h = l.shown.height;
    scale = l.scale;
    price = l.price;
}

void sel_grid::rebuild_grid() {
    const CartLayout l = layout();
    // Built aside because cell_at still reads the old grid: taken cells carry over, and the others
    // get their state afresh from the layout. A bought 4 by 3 is shown as 4 by 4, so column 3 is
    // free in rows 0 to 2 while row 3 is locked.
    std::vector<std::vector<int>> next(static_cast<std::size_t>(cur_grid_w),
                                       std::vector<int>(static_cast<std::size_t>(cur_grid_h), kCellFree));
    for (int c = 0; c < cur_grid_w; ++c)
        for (int r = 0; r < cur_grid_h; ++r) {
            int& cell = next[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)];
            if (cell_at(c, r) == kCellTaken)
                cell = kCellTaken;
            else
                cell = cell_locked(l, c, r) ? kCellLocked : kCellFree;
        }
    grid = std::move(next);
}

void sel_grid::render_price() {
    framework::free_text_image(world(), price_img);
    price_img = -1;
    // no wider than one cell, so a long price stays on the row or column it sells
    if (price) price_img = centred_text(world(), 48, std::to_string(std::llround(*price)), 6, kPriceBoxW, 0);
}

int sel_grid::cell_at(int column, int row) const {
    // Outside counts as locked, so callers may probe any cell without a bounds test of their own.
    if (column < 0 || row < 0 || column >= static_cast<int>(grid.size())) return kCellLocked;
    const auto& col = grid[static_cast<std::size_t>(column)];
    if (row >= static_cast<int>(col.size())) return kCellLocked;
    return col[static_cast<std::size_t>(row)];
}

void sel_grid::set_cell(int column, int row, int state) {
    if (column < 0 || row < 0 || column >= static_cast<int>(grid.size())) return;
    auto& col = grid[static_cast<std::size_t>(column)];
    if (row < static_cast<int>(col.size())) col[static_cast<std::size_t>(row)] = state;
}

bool sel_grid::hidden_corner(int column, int row) const {
    // On a square cart the two strips for sale meet in this corner, and neither purchase opens it:
    // 3 by 3 is shown as 4 by 4, where a column opens (3, 0) to (3, 2) and a row opens (0, 3) to
    // (2, 3). At 4 by 3 the corner belongs to the row for sale and is drawn.
    return av_grid_w == av_grid_h && !layout().full() && column == cur_grid_w - 1 && row == cur_grid_h - 1;
}

void sel_grid::step() {
    if (easing()) {
        // the last step snaps, so float steps of inc end on the tenth frame, not an eleventh
        if (inc > 0 && cur_scale - scale > inc + kEaseSlack)
            cur_scale -= inc;
        else
            cur_scale = scale;
    }
    const framework::Game* game = framework::game_if_any(world());
    if (!game || !game->runtime) return;
    const engine::Input& in = game->runtime->input();
    if (in.key_pressed(SDLK_v)) user(kBuyColumnMessage);
    if (in.key_pressed(SDLK_h)) user(kBuyRowMessage);
}

void sel_grid::user(int message) {
    if (message == kBuyColumnMessage) buy(true);
    if (message == kBuyRowMessage) buy(false);
}

void sel_grid::buy(bool column) {
    if (!price) return;
    framework::Game* game = framework::game_if_any(world());
    if (!game) return;
    framework::FrameworkState& fw = game->fw;
    const double money = framework::keys::money.get(fw);
    // Tested before the easing and the side, so a player short of money gets the signal even when
    // the purchase would be refused for another reason.
    if (money < *price) {
        if (on_short_of_money) on_short_of_money();
        return;
    }
    // A second purchase during the easing would replace inc before the first had run its course.
    if (easing()) return;
    int& side = column ? av_grid_w : av_grid_h;
    const int other = column ? av_grid_h : av_grid_w;
    // The side to grow may not already be the longer one: from 4 by 3 a column is refused until a
    // row makes it 4 by 4.
    if (side >= kMaxGridSide || side > other) return;
    framework::keys::money.set(fw, money - *price);
    ++side;
    (column ? framework::keys::sel_grid_w : framework::keys::sel_grid_h).set(fw, side);
    framework::save(*game, framework::Saved::user_params);
    // Read before apply_layout overwrites scale. Going from 4 by 3 to 4 by 4 raises the shown
    // width from 4 to 5, so scale drops from 1 to 0.8 and inc is 0.2 / kCartEaseFrames. From 3 by
    // 3 to 4 by 3 the shown width stays 4 and inc is 0.
    const double old_scale = scale;
    apply_layout();
    inc = (old_scale - scale) / kCartEaseFrames;
    rebuild_grid();
    render_price();
}

void sel_grid::global_press() {
    const double px = mt_mouse_x;
    const double py = mt_mouse_y;
    if (px < left() || px > left() + kCartSquare || py < top() || py > top() + kCartSquare) return;
    const CartLayout l = layout();
    const double strip = sel_grid_size * scale;
    // The row is tested first, so when both strips are for sale a press in their shared corner
    // goes to the row.
    if (l.row_for_sale && py >= top() + kCartSquare - strip) {
        framework::play_effect(world(), "click");
        user(kBuyRowMessage);
        return;
    }
    if (l.column_for_sale && px >= left() + kCartSquare - strip) {
        framework::play_effect(world(), "click");
        user(kBuyColumnMessage);
    }
}

void sel_grid::draw_cell(int frame, double px, double py, double size) const {
    const framework::FrameworkState* fw = framework::scene_state(world());
    engine::Renderer* r = framework::renderer_of(world());
    if (!fw || !r) return;
    const std::int64_t img = fw->sprites.image(std::string(assets::kCartCell));
    if (!r->image_exists(img)) return;
    // a strip of frames side by side; a stand-in picture of one frame serves every frame
    const int w = r->image_width(img);
    const int h = r->image_height(img);
    const bool split = r->image_frames(img) > 1;
    // Three kinds of picture work: separate frames are chosen by index, a strip by its horizontal
    // offset, and a single picture is used whole. The chosen part is then stretched to a square of
    // the given size.
    const bool strip = !split && w >= assets::kCartCellFrames * h;
    const double part_w = strip ? static_cast<double>(w) / assets::kCartCellFrames : w;
    r->draw_image_part(img, split ? frame : 0, strip ? frame * part_w : 0, 0, part_w, h, px, py,
                       size / part_w, size / h);
}

void sel_grid::draw() {
    const framework::FrameworkState* fw = framework::scene_state(world());
    engine::Renderer* r = framework::renderer_of(world());
    if (!fw || !r) return;
    const std::int64_t divider = fw->sprites.image(kDivider);
    if (r->image_exists(divider)) {
        const double w = r->image_width(divider);
        r->draw_image_stretched(divider, 0, left() - kDividerGap - w / 2, top(), w, kCartSquare);
    }
    if (r->image_exists(label_img))
        r->draw_image(label_img, 0, left() - kDividerGap - kLabelGap, top() + kCartSquare / 2, 1, 1,
                      kRightAngle);

    const double cs = cell_size();
    r->set_clip({left(), top(), kCartSquare, kCartSquare});
    for (int c = 0; c < cur_grid_w; ++c)
        for (int row = 0; row < cur_grid_h; ++row) {
            if (hidden_corner(c, row)) continue;
            const int frame = cell_at(c, row) == kCellLocked ? kCellFrameLocked : kCellFrameFree;
            draw_cell(frame, left() + c * cs, top() + row * cs, cs);
        }
    r->reset_clip();

    if (easing() || !price || !r->image_exists(price_img)) return;
    const CartLayout l = layout();
    const std::int64_t coin = fw->sprites.image(std::string(assets::kCartCoin));
    const double coin_w = r->image_exists(coin) ? r->image_width(coin) : 0;
    const double text_w = r->image_width(price_img);
    // Coin, gap and text are centred as one group: with a coin 40 wide and text 60 wide, total is
    // 104, coin_off is -32 and text_off is 22, which leaves the gap of 4 between them.
    const double total = coin_w + kPriceGap + text_w;
    const double coin_off = -total / 2 + coin_w / 2;
    const double text_off = total / 2 - text_w / 2;
    if (l.row_for_sale) {
        // Centred along the bought columns, not the shown ones: at 3 by 3 with cells of 94 the
        // price sits 141 across and 329 down from the cart's top-left.
        const double cx = left() + av_grid_w * cs / 2;
        const double cy = top() + (cur_grid_h - 0.5) * cs;
        if (coin_w > 0) r->draw_image(coin, 0, cx + coin_off, cy);
        r->draw_image(price_img, 0, cx + text_off, cy);
    }
    if (l.column_for_sale) {
        // turned a quarter counter-clockwise, it reads upward
        const double cx = left() + (cur_grid_w - 0.5) * cs;
        // The offsets are subtracted because y grows downward: the coin lands below the centre and
        // the text above it, which keeps the coin first when read upward.
        const double cy = top() + av_grid_h * cs / 2;
        if (coin_w > 0) r->draw_image(coin, 0, cx, cy - coin_off, 1, 1, kRightAngle);
        r->draw_image(price_img, 0, cx, cy - text_off, 1, 1, kRightAngle);
    }
}

}  // namespace progression
