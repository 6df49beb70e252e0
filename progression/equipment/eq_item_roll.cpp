/*
 * A vertical picker that equips each entry as it becomes selected. The list of item ids is filled
 * from outside, then the init message puts the empty choice at its head and finds the worn entry.
 * Arrow presses, taps and drags all go through select, which moves sel_idx and sends the wear
 * message that stores and saves the choice. While a finger is down, step turns each full cell of
 * movement into a selection change and leaves the rest in add_y, which draw adds to the cell
 * positions.
 */
#include "progression/equipment/eq_item_roll.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "framework/assets/asset_names.h"
#include "framework/game.h"
#include "framework/saved/saved_keys.h"
#include "framework/saved/saved_state.h"
#include "framework/scenes/scene_state.h"
#include "framework/state.h"
#include "progression/equipment/equip_art.h"
#include "progression/equipment/equip_rules.h"
#include "progression/equipment/item_info.h"
#include "progression/equipment/sk_equip_ctrl.h"

namespace progression {

namespace {

constexpr double kHalfWidth = 55;
constexpr double kWindowHalf = 215;
constexpr double kZoneNear = 220;
constexpr double kZoneFar = 290;
constexpr double kArrowDy = 240;
constexpr double kInfoDx = 35;
constexpr double kTapSlop = 3;
constexpr double kMinCellScale = 0.8;
constexpr double kSelectedArtScale = 0.6;
constexpr int kArrowUp = 0;
constexpr int kArrowDown = 1;

}  // namespace

int eq_item_roll::selected() const {
    if (list.empty()) return framework::kNone;
    return list[static_cast<std::size_t>(clamp_index(sel_idx, static_cast<int>(list.size())))];
}

void eq_item_roll::user(int message) {
    framework::Game* game = framework::game_if_any(world());
    if (message == kRollInitMessage) {
        // To be sent once, after the list is filled, as a second one would add another empty
        // entry. The worn entry is looked up after the insertion, so with {4, 9} and 9 worn the
        // index is 2.
        list.insert(list.begin(), framework::kNone);
        const framework::NumberKey* worn = framework::worn_key(type);
        sel_idx = game && worn ? worn_index(list, worn->get(game->fw)) : 0;
    } else if (message == kRollWearMessage && game) {
        const framework::NumberKey* worn = framework::worn_key(type);
        if (!worn) return;
        worn->set(game->fw, static_cast<double>(selected()));
        framework::save(*game, framework::Saved::user_params);
        if (auto* ctrl = world().first<sk_equip_ctrl>()) ctrl->dress();
    }
}

void eq_item_roll::select(int index, bool click) {
    const int next = clamp_index(index, static_cast<int>(list.size()));
    // A step past either end clamps back to the current entry and stops here, so nothing is saved
    // or played.
    if (next == sel_idx) return;
    sel_idx = next;
    // sel_idx must already hold the new entry, because the wear message stores selected().
    user(kRollWearMessage);
    if (click) framework::play_effect(world(), "click");
}

void eq_item_roll::step() {
    const int size = static_cast<int>(list.size());
    sel_idx = clamp_index(sel_idx, size);
    if (!pressed) return;
    const DragSteps d = drag_steps(mt_mouse_y - pres_y, sel_idx, size);
    if (d.steps != 0) {
        select(sel_idx - d.steps, true);
        // Moving the reference keeps the remainder. Away from the ends, a press at 200 dragged to
        // 330 has an offset of 130: the entry before is selected, pres_y becomes 312 and add_y 18.
        pres_y += d.steps * kCellStep;
    }
    add_y = drag_steps(mt_mouse_y - pres_y, sel_idx, size).offset;
}

void eq_item_roll::global_press() {
    if (pressed) {
        // a second finger: the drag stays with the first
        mt_globalDevId = drag_touch_;
        return;
    }
    if (world().count<item_info>() > 0) return;
    const double px = mt_mouse_x;
    const double py = mt_mouse_y;
    if (std::abs(px - x) > kHalfWidth) return;
    if (py >= y - kZoneFar && py <= y - kZoneNear) {
        select(sel_idx - 1, true);
        return;
    }
    if (py >= y + kZoneNear && py <= y + kZoneFar) {
        select(sel_idx + 1, true);
        return;
    }
    // The selected cell's info icon is drawn at x + 35 and kSelectY + 35 = 259, so this box
    // reaches 15 px to each side of it. The empty choice takes the press too, but opens nothing.
    if (px >= x + 20 && px <= x + 50 && py >= 244 && py <= 274) {
        const int item = selected();
        if (item != framework::kNone) {
            open_item_info(world(), item, false);
            framework::play_effect(world(), "click");
        }
        return;
    }
    if (std::abs(py - y) > kZoneNear) return;
    pressed = true;
    drag_touch_ = mt_globalDevId;
    // The start point stays fixed to tell a tap from a drag at release, while pres_y moves on with
    // each step taken.
    start_pres_x = px;
    start_pres_y = py;
    pres_y = py;
}

void eq_item_roll::global_release() {
    if (!pressed) return;
    pressed = false;
    drag_touch_ = framework::kNoTouch;
    const int size = static_cast<int>(list.size());
    if (std::hypot(mt_mouse_x - start_pres_x, mt_mouse_y - start_pres_y) < kTapSlop) {
        const int steps = tap_steps(mt_mouse_y);
        if (steps != 0) select(sel_idx + steps, true);
    } else {
        // What step left over is rounded to the nearest cell: 60 of 112 px moves one entry, 50
        // falls back.
        const DragSteps d = release_steps(mt_mouse_y - pres_y, sel_idx, size);
        if (d.steps != 0) select(sel_idx - d.steps, false);
    }
    add_y = 0;
}

void eq_item_roll::draw_cell(int index, double cy) const {
    const framework::FrameworkState* fw = framework::scene_state(world());
    engine::Renderer* r = framework::renderer_of(world());
    if (!fw || !r) return;
    // Full size on the selection line, shrinking to the 0.8 floor about 45 px away. A cell one
    // step off works out at 0.5 and is held at 0.8.
    const double scale = std::max(kMinCellScale, 1 - std::abs(cy - kSelectY) / kSelectY);
    const double art = kSelectedArtScale * scale;
    draw_art(*r, fw->sprites.image(std::string(assets::kSprEquipCell)), 1, 0, x, cy, scale);
    const int entry = list[static_cast<std::size_t>(index)];
    const std::int64_t frames = fw->sprites.image(std::string(assets::kSprEquipFrame));
    if (entry == framework::kNone) {
        draw_art(*r, frames, assets::kSprEquipFrameFrames, 0, x, cy, art);
        draw_art(*r, fw->sprites.image(spr_default), 1, 0, x, cy, art);
        return;
    }
    // Needs every entry other than kNone to be an id of the pool, as in the lists slot_items
    // returns.
    const framework::item_record& item = fw->item_pool[static_cast<std::size_t>(entry)];
    draw_art(*r, frames, assets::kSprEquipFrameFrames, std::clamp(item.rare_lvl, 0, assets::kSprEquipFrameFrames - 1), x, cy, art);
    draw_art(*r, fw->sprites.image(std::string(assets::kSprEquipItems)), assets::kSprEquipItemsFrames, entry, x, cy,
             art);
    if (index == sel_idx)
        draw_art(*r, fw->sprites.image(kInfoIcon), 1, 0, x + kInfoDx, cy + kInfoDx, 1);
}

void eq_item_roll::draw() {
    const framework::FrameworkState* fw = framework::scene_state(world());
    engine::Renderer* r = framework::renderer_of(world());
    if (!fw || !r || list.empty()) return;
    const int size = static_cast<int>(list.size());
    const int sel = clamp_index(sel_idx, size);
    r->set_clip({x - kHalfWidth, y - kWindowHalf, 2 * kHalfWidth, 2 * kWindowHalf});
    // One entry above and two below: with entry 3 of 8 selected, entries 2 to 5 are drawn at y
    // 112, 224, 336 and 448, plus add_y.
    for (int i = std::max(0, sel - 1); i <= std::min(size - 1, sel + 2); ++i)
        draw_cell(i, kSelectY + (i - sel) * kCellStep + add_y);
    // The arrows stand 240 px from the centre, outside the clip, so it has to end before they are
    // drawn.
    r->reset_clip();
    const std::int64_t arrows = fw->sprites.image(std::string(assets::kSprEqRollArrow));
    if (sel > 0) draw_art(*r, arrows, assets::kSprEqRollArrowFrames, kArrowUp, x, y - kArrowDy, 1);
    if (sel < size - 1) draw_art(*r, arrows, assets::kSprEqRollArrowFrames, kArrowDown, x, y + kArrowDy, 1);
}

}  // namespace progression
