/*
 * Draws three pieces of the results screen: the popup for a newly granted unit, the unit icons
 * with their experience bars, and the victory plate. The level end controller creates them and
 * then fills in fields such as pictures, level and progress; create loads shared images or starts
 * animations, and draw reads the fields each time. The popup also makes an OK button and a
 * backdrop, which both answer it with kClose, and closing removes all three. The popup and the
 * icon free their own text, while the plate only borrows its two.
 */
#include "battle/level_end/level_end_screen.h"

#include "battle/level_end/level_end_buttons.h"
#include "battle/state/text_styles.h"
#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/skeleton_gfx.h"
#include "engine/skeleton/skeleton_animate.h"
#include "engine/skeleton/skeleton_instance.h"
#include "framework/scenes/scene_state.h"
#include "framework/state.h"
#include "framework/text/localisation.h"
#include "framework/touch/modal_backdrop.h"

namespace battle {
namespace {

constexpr double kPopupOkBelow = 150;
constexpr double kPopupShade = 0.6;
// Clear of the "Lvl N" line under the banner, which the popup would otherwise cover.
constexpr double kPopupPlateAbove = 126;
// Bar measures from the icon's centre at scale 1. The fill starts 46 to the left and is 93 wide
// when full, so it ends 47 to the right; draw multiplies them by the icon's scale.
constexpr double kBarBelow = 42;
constexpr double kBarLeft = 46;
constexpr double kBarWidth = 93;
constexpr double kBarHeight = 4;
constexpr std::uint32_t kGainGreen = 0x22F80B;  // (34, 248, 11)
constexpr double kPlateBelow = 29;
constexpr double kLevelBelowTitle = 50;

// Null without framework state, and the callers then draw nothing.
const framework::SpriteCache* sprites_of(const engine::World& world) {
    const framework::FrameworkState* fw = framework::scene_state(world);
    return fw ? &fw->sprites : nullptr;
}

}  // namespace

// "New unit!" -------------------------------------------------------------------------------------

void lvl_end_new_unit::create() {
    framework::FrameworkState* fw = framework::scene_state(world());
    if (fw) {
        fw->sprites.loadSprite("main_game/UI/win/new_unit/glow.png", "new_unit_glow");
        fw->sprites.loadSprite("main_game/UI/win/new_unit/text_dark.png", "new_unit_text_dark");
    }
    title.make(world(), 36, framework::localize(world(), "new_unit"), kBattleTextStyle, 320, 56);
    auto* ok = world().create<lvl_end_ok_btn>(x, y + kPopupOkBelow, depth);
    // Without this pair the OK would only remove itself and leave the popup and its backdrop open.
    ok->obj = id();
    ok->ev = kClose;
    if (fw)
        ok->sprite_index = fw->sprites.loadSprite("main_game/UI/win/new_unit/btn.png", "new_unit_btn").image;
    ok->spr_text.make(world(), 28, framework::localize(world(), "ok"), kInkTextStyle, 150, 44);
    ok_btn = ok->id();
    backdrop = framework::modal_backdrop::open(world(), *this, kClose)->id();
}

// The OK and the backdrop are separate instances that do not go with the popup by themselves, so
// each is destroyed by its kept id.
void lvl_end_new_unit::user(int message) {
    if (message != kClose) return;
    world().destroy(backdrop);
    world().destroy(ok_btn);
    world().destroy(this);
}

// Leaving the scene closes the popup the same way as its OK, so neither the button nor the
// backdrop is left behind.
void lvl_end_new_unit::room_end() {
    user(kClose);
}

void lvl_end_new_unit::draw() {
    engine::Renderer* r = framework::renderer_of(world());
    const framework::SpriteCache* sprites = sprites_of(world());
    if (!r || !sprites) return;
    // The level end behind the popup is shaded, so that its lines do not read through the figure.
    if (const framework::FrameworkState* fw = framework::scene_state(world())) {
        const framework::ViewGlobals& v = fw->view;
        r->draw_rect(v.view_x, v.view_y, v.view_x + v.game_width, v.view_y + v.game_height, engine::kBlack,
                     kPopupShade);
    }
    // Painted from back to front: the glow, the unit, the dark plate, and the title on that plate.
    draw_centred(*r, sprites->image("new_unit_glow"), x, y);
    draw_centred(*r, sprite_index, x, y);
    draw_centred(*r, sprites->image("new_unit_text_dark"), x, y - kPopupPlateAbove);
    draw_centred(*r, title.image, x, y - kPopupPlateAbove);
}

void lvl_end_new_unit::clean_up() {
    title.free(world());
}

// Unit icon ---------------------------------------------------------------------------------------

void lvl_end_unit_icon::create() {
    framework::FrameworkState* fw = framework::scene_state(world());
    if (!fw) return;
    // The background starts for every icon, but draw shows it only for a kind that levelled up.
    if (auto bg = fw->sprites.loadSprite("main_game/UI/win/victory_icon_bg.json", "vic_icon_bg").skeleton) {
        skeleton = std::make_unique<engine::SkeletonInstance>(std::move(bg));
        skeleton->set_animation(0, "action", false);
    }
    // Kept as plain skeleton data without an instance of its own; draw poses it from the
    // background's animation.
    fg_ = fw->sprites.loadSprite("main_game/UI/win/victory_icon_fg.json", "vic_icon_fg").skeleton;
    fw->sprites.loadSprite("main_game/UI/win/stripe_xp.png", "lvl_win_xp_base");
    fw->sprites.loadSprite("main_game/UI/win/stripe_xp_full.png", "lvl_win_xp_full");
    fw->sprites.loadSprite("main_game/UI/win/lvl_plate.png", "lvl_win_lvl_plate");
}

void lvl_end_unit_icon::animation_end(int track) {
    // The name test lets only the end of the opening animation start the loop, so an end reported
    // during idle changes nothing.
    if (track == 0 && skeleton && skeleton->animation_name(0) == "action")
        skeleton->set_animation(0, "idle", true);
}

void lvl_end_unit_icon::room_end() {
    world().destroy(this);
}

void lvl_end_unit_icon::draw() {
    engine::Renderer* r = framework::renderer_of(world());
    const framework::SpriteCache* sprites = sprites_of(world());
    if (!r || !sprites) return;
    // A long row is drawn smaller (image_xscale), its level label with it.
    const double k = image_xscale;
    if (lvl_upped == 1 && skeleton) engine::draw_skeleton(*r, *this);
    draw_centred(*r, spr_unit, x, y, k);
    draw_centred(*r, sprites->image("lvl_win_xp_base"), x, y + kBarBelow * k, k);
    const std::int64_t fill = sprites->image("lvl_win_xp_full");
    if (fill >= 0 && r->image_exists(fill)) {
        // Half the bar's height above its centre line, so the fill covers the empty bar: 42 - 2 =
        // 40 below y at scale 1.
        const double top = y + (kBarBelow - kBarHeight / 2) * k;
        // The new progress is painted in green and the old one over it, which leaves green only
        // for the gain. With progress 0.6 now and 0.25 before, 55.8 is painted green and 23.25 of
        // it covered, so 32.55 stays green. Swapping the two would hide the old part.
        if (lvl_prog > 0)
            r->draw_image_part(fill, 0, 0, 0, kBarWidth * lvl_prog, kBarHeight, x - kBarLeft * k, top, k, k,
                               kGainGreen);
        if (lvl_prog_old > 0)
            r->draw_image_part(fill, 0, 0, 0, kBarWidth * lvl_prog_old, kBarHeight, x - kBarLeft * k, top, k, k);
    }
    draw_centred(*r, sprites->image("lvl_win_lvl_plate"), x, y + kPlateBelow * k, k);
    draw_centred(*r, spr_lvl.image, x, y + kPlateBelow * k, k, 0x000000);
    // Uses the background's animation name and frame, so the sparkles keep step with the glow, and
    // comes last to lie over the picture and the level plate.
    if (lvl_upped == 1 && skeleton && fg_)
        engine::draw_skeleton_frame(*r, fg_, skeleton->animation_name(0), skeleton->frame(0), "default",
                                    engine::placement_of(*this));
}

void lvl_end_unit_icon::clean_up() {
    // The controller makes this label, but the icon owns it.
    spr_lvl.free(world());
}

// Victory plate -----------------------------------------------------------------------------------

void lvl_end_win_panel::create() {
    framework::FrameworkState* fw = framework::scene_state(world());
    if (!fw) return;
    if (auto rig =
            fw->sprites.loadSprite("main_game/UI/win/victory_ui.json", "lvl_end_victory_plate").skeleton) {
        skeleton = std::make_unique<engine::SkeletonInstance>(std::move(rig));
        skeleton->set_animation(0, "appear", false);
    }
}

void lvl_end_win_panel::animation_end(int track) {
    if (track == 0 && skeleton && skeleton->animation_name(0) == "appear")
        skeleton->set_animation(0, "idle", true);
}

void lvl_end_win_panel::draw() {
    engine::Renderer* r = framework::renderer_of(world());
    if (!r || !skeleton) return;
    engine::draw_skeleton(*r, *this);
    // The controller hands the texts over after the plate is created; until both exist, the plate
    // is drawn alone.
    if (spr_text < 0 || spr_text2 < 0 || !r->image_exists(spr_text) || !r->image_exists(spr_text2)) return;
    // The texts follow this bone, so they move with the plate as it appears. Without the bone they
    // stand at the instance's own position.
    const auto plate = skeleton->bone_scene("win_plate_2", engine::placement_of(*this));
    const double px = plate ? plate->x : x;
    const double py = plate ? plate->y : y;
    draw_centred(*r, spr_text, px, py);
    draw_centred(*r, spr_text2, px, py + kLevelBelowTitle);
}

}  // namespace battle
