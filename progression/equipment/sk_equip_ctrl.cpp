/*
 * Builds and draws the equipment screen around one controller instance that also carries the
 * commander's skeleton rig. Creation places the rig, loads the art under the names that drawing
 * later looks up, prepares the experience bar and its two level labels, spawns one item roll per
 * slot, and adds the corner buttons. Saved experience and inventory are read once during that
 * setup, so later changes to them do not reach the bar or the rolls by themselves. Only dress()
 * re-reads the worn items, and it can be called again at any time. The label images belong to the
 * controller and are released on destruction or at the room's end.
 */
#include "progression/equipment/sk_equip_ctrl.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "battle/equipment/equipment.h"
#include "battle/rules/levels.h"
#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/skeleton_gfx.h"
#include "engine/skeleton/skeleton_animate.h"
#include "engine/skeleton/skeleton_instance.h"
#include "framework/assets/asset_names.h"
#include "framework/game.h"
#include "framework/saved/saved_keys.h"
#include "framework/saved/saved_state.h"
#include "framework/scenes/scene_state.h"
#include "framework/scenes/scenes.h"
#include "framework/state.h"
#include "framework/text/localisation.h"
#include "progression/currency/btnBack.h"
#include "progression/equipment/eq_item_roll.h"
#include "progression/equipment/equip_art.h"
#include "progression/equipment/equip_rules.h"
#include "progression/stats/stats_upgr_ctrl.h"
#include "progression/world_map/map_buttons.h"

namespace progression {

namespace {

constexpr const char* kRig = "main_game/skeleton/skeleton.json";
constexpr const char* kRigName = "spr_skeleton";
constexpr const char* kBg = "sk_equip/bg.png";
constexpr const char* kBaseItems = "sk_equip/base_items.png";
constexpr const char* kSelectFrame = "sk_equip/select_frame_2.png";
constexpr const char* kXpBase = "sk_equip/xp_base.png";
constexpr const char* kXpFull = "sk_equip/xp_full.png";
constexpr double kRigScale = 0.9;
constexpr double kRigX = 250;
constexpr double kRigY = 360;  // the bar's labels stay clear of the corner buttons' badges
constexpr double kBarDy = 70;
// Width of the full fill picture. It also fixes where the bar's ends are, and so where the level
// labels stand.
constexpr double kBarW = 172;
constexpr double kBarH = 25;
constexpr double kLabelGap = 16;
// The slot strip (640 wide, brackets and all) ends 4 inside the right edge; the cells follow it.
constexpr double kRollsFromRight = 532 + 16;
constexpr double kButtonInset = 55;
constexpr double kShopDx = 100;

// Falls back to default view values when the scene has no framework state, so callers need no null
// check.
framework::ViewGlobals view_of(const engine::World& world) {
    const framework::FrameworkState* fw = framework::scene_state(world);
    return fw ? fw->view : framework::ViewGlobals{};
}

}  // namespace

void sk_equip_ctrl::create() {
    engine::World& w = world();
    // Without a game nothing is set up: no rig, art, rolls or buttons.
    framework::Game* game = framework::game_if_any(w);
    if (!game) return;
    framework::FrameworkState& fw = game->fw;
    x = kRigX;
    y = kRigY;
    image_xscale = image_yscale = kRigScale;
    // A rig that fails to load leaves `skeleton` null. The rest of the screen is still built, and
    // both draw() and dress() skip the rig.
    if (auto rig = fw.sprites.loadSprite(kRig, kRigName).skeleton) {
        skeleton = std::make_unique<engine::SkeletonInstance>(std::move(rig));
        skeleton->set_animation(0, "quip_idle");
        dress();
    }
    // Each picture is registered under its own path, which is why draw() can fetch it with the
    // same constant.
    for (const char* art : {kBg, kBaseItems, kSelectFrame, kXpBase, kXpFull, kInfoIcon}) fw.sprites.loadSprite(art, art);
    for (std::string_view art : {assets::kSprEquipFrame, assets::kSprEquipItems, assets::kSprEquipCell,
                                 assets::kSprEqRollArrow})
        fw.sprites.loadSprite(std::string(art), std::string(art));
    make_level_bar();
    make_rolls();

    const framework::ViewGlobals v = view_of(w);
    btnBack::open(w, kEquipButtonDepth);
    // the stats button takes the bottom-left corner; the shop stands beside it
    auto* shop = w.create<btn_shop>(v.view_x + kButtonInset + kShopDx, 0, kEquipButtonDepth);
    // With a view at 0, 0 and 575 high, the shop button stands at 155, 520 and the stats button at
    // 55, 520.
    shop->y = v.view_y + v.game_height - kButtonInset;
    w.create<btn_stats>(v.view_x + kButtonInset, v.view_y + v.game_height - kButtonInset, kEquipButtonDepth);

    // Opening the screen clears the new-item mark, and the save makes that last beyond this visit.
    framework::keys::new_item.set(fw, 0);
    framework::save(*game, framework::Saved::mark_new);
}

// Levels count from zero in the rules but from one on screen, so internal level 0 shows "1 lvl" on
// the left and "2 lvl" on the right.
void sk_equip_ctrl::make_level_bar() {
    const framework::FrameworkState* fw = framework::scene_state(world());
    if (!fw) return;
    const double xp = framework::keys::skeleton_xp.get(*fw);
    const int lvl = battle::get_skeleton_lvl(fw->skeleton_lvl_xp, xp);
    const double from = battle::get_sk_lvl_xp(fw->skeleton_lvl_xp, lvl);
    const double to = battle::get_sk_lvl_xp(fw->skeleton_lvl_xp, lvl + 1);
    // Progress is measured inside the current level: with thresholds 100 and 200, 150 xp gives
    // 0.5. If the next threshold is not above the current one the bar stays empty, which also
    // avoids dividing by zero. The finite check comes before the clamp because std::clamp lets a
    // NaN through.
    const double p = to > from ? (xp - from) / (to - from) : 0;
    xp_fill = std::isfinite(p) ? std::clamp(p, 0.0, 1.0) : 0;
    lvl_text_left = framework::render_text_fit(world(), 20, std::to_string(lvl + 1) + " lvl", 0);
    lvl_text_right = framework::render_text_fit(world(), 20, std::to_string(lvl + 2) + " lvl", 0);
    // placed by their centres, one each side of the bar
    if (engine::Renderer* r = framework::renderer_of(world()))
        for (std::int64_t t : {lvl_text_left, lvl_text_right})
            if (r->image_exists(t)) r->center_origin(t);
}

void sk_equip_ctrl::make_rolls() {
    engine::World& w = world();
    const framework::FrameworkState* fw = framework::scene_state(w);
    if (!fw) return;
    const framework::ViewGlobals v = view_of(w);
    const engine::SavedList inventory = framework::keys::inventory.get(*fw);
    // The order of kRollSlotOrder is the order on screen, left to right, one cell step apart.
    for (std::size_t i = 0; i < kRollSlotOrder.size(); ++i) {
        const std::string_view slot = kRollSlotOrder[i];
        auto* roll = w.create<eq_item_roll>(v.view_x + v.game_width - kRollsFromRight + kCellStep * i,
                                            w.scene().height / 2.0, kRollDepth);
        roll->type = slot;
        roll->list = slot_items(inventory, fw->item_pool, slot);
        roll->spr_default = "main_game/equipment/items/" + std::string(slot) + "_default_shadow.png";
        if (framework::FrameworkState* f = framework::scene_state(w))
            f->sprites.loadSprite(roll->spr_default, roll->spr_default);
        // Sent last, once the slot, its items and its default picture are all in place.
        roll->user(kRollInitMessage);
    }
}

// Does nothing without a rig, so create() calls it only after the skeleton instance exists.
void sk_equip_ctrl::dress() {
    const framework::FrameworkState* fw = framework::scene_state(world());
    if (!skeleton || !fw) return;
    skeleton->reset_all_slots();
    battle::remove_sk_equip_slots(*skeleton, fw->user_params, fw->item_pool);
}

// Both destroy() and room_end() come here. Resetting the ids to -1 keeps a second call from
// releasing the same images again.
void sk_equip_ctrl::free_labels() {
    framework::free_text_image(world(), lvl_text_left);
    framework::free_text_image(world(), lvl_text_right);
    lvl_text_left = lvl_text_right = -1;
}

void sk_equip_ctrl::draw() {
    const framework::FrameworkState* fw = framework::scene_state(world());
    engine::Renderer* r = framework::renderer_of(world());
    if (!fw || !r) return;
    const engine::World& w = world();
    auto art = [&](const char* name, double cx, double cy) {
        draw_art(*r, fw->sprites.image(name), 1, 0, cx, cy, 1);
    };
    art(kBg, w.scene().width / 2.0, w.scene().height / 2.0);
    const framework::ViewGlobals v = view_of(w);
    // The strip's art is placed on the third roll (index 2), so it moves together with the rolls
    // when kRollsFromRight or kCellStep changes.
    const double rolls_x = v.view_x + v.game_width - kRollsFromRight + 2 * kCellStep;
    art(kBaseItems, rolls_x, w.scene().height / 2.0);
    art(kSelectFrame, rolls_x, kSelectY);
    if (skeleton) engine::draw_skeleton(*r, *this);

    const double bar_y = y + kBarDy;
    art(kXpBase, x, bar_y);
    const std::int64_t fill = fw->sprites.image(kXpFull);
    // The fill is cropped from the left, not squeezed: at xp_fill 0.5 the first 86 of its 172
    // units are drawn, starting at the bar's left edge.
    if (r->image_exists(fill) && xp_fill > 0)
        r->draw_image_part(fill, 0, 0, 0, kBarW * xp_fill, kBarH, x - kBarW / 2, bar_y - kBarH / 2);
    for (std::int64_t label : {lvl_text_left, lvl_text_right})
        if (const std::optional<framework::Box> b = label_box(label))
            r->draw_image(label, 0, (b->left + b->right) / 2, (b->top + b->bottom) / 2);
}

std::optional<framework::Box> sk_equip_ctrl::label_box(std::int64_t label) const {
    const engine::Renderer* r = framework::renderer_of(world());
    if (!r || !r->image_exists(label) || (label != lvl_text_left && label != lvl_text_right)) return std::nullopt;
    const double w = r->image_width(label);
    const double h = r->image_height(label);
    // Half the label's own width is added to the offset, so the gap to the bar stays 16 for any
    // text length. With x at 250, a left label 40 wide is centred at 128 and ends at 148, and the
    // bar begins at 164.
    const double cx = label == lvl_text_left ? x - kBarW / 2 - kLabelGap - w / 2 : x + kBarW / 2 + kLabelGap + w / 2;
    const double cy = y + kBarDy;
    return framework::Box{cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2};
}

void register_skeleton_equip_scene(engine::World& world) {
    // The controller is created at 0, 0 because its create() sets its own position.
    world.add_scene({"skeleton_equip", framework::room::skeleton_equip, 1024, 575,
                     [](engine::World& w) { w.create<sk_equip_ctrl>(0, 0, 0); }});
}

}  // namespace progression
