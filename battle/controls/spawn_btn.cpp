/*
 * Runs a squad card from composing its image to drawing its cooldown. The image is built once from
 * picture, badge and texts, and its handle is kept in card_image, which clean_up frees. cur_cd
 * drives the rest: end_step counts it down, a tap is accepted only at zero, and draw_end turns the
 * remainder into a grey part. Squads are made through the state's spawn_squad callback, which may
 * be unset; the cooldown restarts either way.
 */
#include "battle/controls/spawn_btn.h"

#include <algorithm>
#include <cmath>

#include "battle/sound/battle_sounds.h"
#include "battle/state/battle_state.h"
#include "battle/state/text_styles.h"
#include "engine/app/runtime.h"
#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "framework/game.h"
#include "framework/scenes/scene_state.h"
#include "framework/state.h"

namespace battle {
namespace {

constexpr int kCardTextSize = 20;

bool card_live(const BattleState& s) {
    return s.cart_inited && !s.boss_camera_move;
}

// A text image centred at (cx, cy) in the current target, in black.
void draw_text_centred(engine::Runtime& rt, const std::string& text, double cx, double cy) {
    // The text image lives only for this call: it is freed right after drawing, so nothing may
    // keep its handle.
    engine::Renderer& r = rt.gfx();
    const engine::ImageId img = rt.text().render_text(kCardTextSize, text, kInkTextStyle);
    if (img == engine::kNoImage) return;
    r.center_origin(img);
    r.draw_image(img, 0, cx, cy, 1, 1, 0, engine::kBlack);
    r.free_image(img);
}

}  // namespace

// Returns a new image at each call, and the caller owns it; the card frees only the handle stored
// in card_image.
std::int64_t spawn_btn::create_spawn_btn_sprite() {
    framework::Game* game = framework::game_if_any(world());
    if (!game || !game->runtime) return -1;
    engine::Runtime& rt = *game->runtime;
    engine::Renderer& r = rt.gfx();
    framework::SpriteCache& cache = game->fw.sprites;
    const framework::Sprite pic = cache.loadSprite("main_game/UI/card_" + type + ".png", "spr_card_" + type);
    const framework::Sprite badge = cache.loadSprite("main_game/UI/unit_amount.png", "unit_amount");
    const engine::ImageId img = r.create_image(kCardWidth, kCardHeight);
    if (img == engine::kNoImage) return -1;
    if (r.begin_image(img)) {
        r.clear(engine::kBlack, 0);
        if (r.image_exists(pic.image)) r.draw_image(pic.image, 0, 55, 65);
        if (r.image_exists(badge.image)) r.draw_image(badge.image, 0, 86, 20);
        draw_text_centred(rt, std::to_string(squad_cnt), 90, 20);
        draw_text_centred(rt, std::to_string(lvl + 1) + " lvl", 55, 105);
        r.end_image();
    }
    // The origin is the centre of the 110 x 130 card, so scaling and turning happen around x, y.
    // The 65 in draw_end's line is this same origin row and has to change with it.
    r.set_origin(img, 55, 65);
    // The picture is only needed for the composition; the cache sees the freed handle as gone and
    // loads the file again for the next card, and the free-resources pass skips it.
    if (!pic.placeholder) r.free_image(pic.image);
    return img;
}

// The cooldown stands still until the cart has arrived. When it reaches zero with first_spawn set,
// the squad comes in the same step and the full cooldown starts again, so no tap can fall in
// between.
void spawn_btn::end_step() {
    BattleState& s = *state_;
    if (cur_cd > 0 && s.cart_inited) {
        if (--cur_cd == 0) play_capped(s.sm, "snd_spawn_ready");
    }
    if (cur_cd <= 0 && first_spawn == 1) {
        if (s.spawn_squad) s.spawn_squad(type);
        cur_cd = spawn_cd;
        first_spawn = 0;
    }
    // By the live view, as the pause button and the timer keep theirs.
    x = s.camera_x + (xstart - s.cur_view_x());
    // A press takes scale from 1 to 0.9, and steps of 0.01 bring it back in about ten frames.
    scale = std::min(1.0, scale + 0.01);
}

void spawn_btn::press() {
    BattleState& s = *state_;
    if (!card_live(s) || cur_cd != 0) return;
    if (s.spawn_squad) s.spawn_squad(type);
    cur_cd = spawn_cd;
    scale *= 0.9;
    play_capped(s.sm, "snd_low_click");
}

std::optional<framework::Box> spawn_btn::touch_box() const {
    const double hw = kCardWidth / 2.0 * scale * fit;
    const double hh = kCardHeight / 2.0 * scale * fit;
    return framework::Box{x - hw, y - hh, x + hw, y + hh};
}

double spawn_btn::grey_line() const {
    // A spawn_cd of zero counts as no cooldown left, which avoids the division. With spawn_cd 300,
    // cur_cd 300 gives row 11, 150 gives row 66 and 0 gives row 121, so the line moves down as the
    // card recovers.
    const double left = spawn_cd > 0 ? static_cast<double>(cur_cd) / spawn_cd : 0;
    return kCardHeight - 10 - (kCardHeight - 20) * left + 1;
}

void spawn_btn::draw_end() {
    if (!card_live(*state_)) return;
    image_alpha = std::min(1.0, image_alpha + 0.05);
    engine::Renderer* r = framework::renderer_of(world());
    if (!r || !r->image_exists(card_image)) return;
    const double k = scale * fit;
    if (cur_cd == 0) {
        r->draw_image_turned(card_image, x, y, k, image_angle, engine::kWhite, image_alpha);
        return;
    }
    // Colour above the line, grey below it: the colour fills in from the top as the cooldown ends.
    const double line = y + (grey_line() - 65) * k;
    // The clip rectangles reach 240 px from the centre, while a card's corner at scale 1 is about
    // 85 px away, so a turned card is cut only at the line. The clip must be reset afterwards or
    // later drawing would be cut too.
    const double reach = kCardWidth + kCardHeight;
    r->set_clip({x - reach, y - reach, 2 * reach, std::max(0.0, line - (y - reach))});
    r->draw_image_turned(card_image, x, y, k, image_angle, engine::kWhite, image_alpha);
    r->set_clip({x - reach, line, 2 * reach, std::max(0.0, y + reach - line)});
    r->draw_image_turned(r->grey_copy(card_image), x, y, k, image_angle, engine::kWhite, image_alpha);
    r->reset_clip();
}

// Resetting the handle to -1 keeps a later draw or a second clean-up from using the freed image.
void spawn_btn::clean_up() {
    if (engine::Renderer* r = framework::renderer_of(world())) r->free_image(card_image);
    card_image = -1;
}

}  // namespace battle
