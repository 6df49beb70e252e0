/*
 * Sets up the army screen and forwards presses, alarms and messages to the currency bar and the
 * shop link. The shared texts are rendered before the cards because each card receives a copy of
 * their handles; this controller stays their owner and frees them when it closes. Every card is
 * given its type and texts before the build message that reads them. The backdrop is drawn in the
 * normal pass and the bar in the later one.
 */
#include "progression/roster/sq_upgr_ctrl.h"

#include <cstddef>
#include <string>

#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "framework/game.h"
#include "framework/saved/saved_keys.h"
#include "framework/saved/saved_state.h"
#include "framework/scenes/scene_state.h"
#include "framework/scenes/scenes.h"
#include "framework/state.h"
#include "framework/text/localisation.h"
#include "progression/currency/btnBack.h"

namespace progression {

namespace {

constexpr const char* kBackground = "base_bg";
constexpr const char* kCardBase = "sq_upgr_base_unit";
constexpr double kCardBaseBelowCentre = 36;
constexpr int kBackButtonDepth = -15000;

// The origin is moved to the middle, so cards can place the text by its centre. The caller owns
// the image and has to free it.
std::int64_t centred_text(engine::World& w, std::string_view key, int size, int style, int bw, int bh) {
    const std::int64_t img = framework::render_text_fit(w, size, framework::localize(w, key), style, bw, bh);
    if (engine::Renderer* r = framework::renderer_of(w); r && r->image_exists(img)) r->center_origin(img);
    return img;
}

}  // namespace

void sq_upgr_ctrl::create() {
    mt_global = 1;
    engine::World& w = world();
    framework::FrameworkState* fw = framework::scene_state(w);
    if (fw) {
        fw->sprites.loadSprite("UI/base_bg.png", kBackground);
        fw->sprites.loadSprite("squad_upgrade/base_unit.png", kCardBase);
    }
    bar.open(w);
    texts.squad = centred_text(w, "squad", 16, 6, 95, 35);
    // two lines where one would be too small: the longer languages need more than the column's width
    texts.forever = centred_text(w, "forever", 13, 4, 100, 32);
    texts.try_text = centred_text(w, "try", 22, 2, 64, 24);  // room for the longer words of other languages
    texts.trial = centred_text(w, "trial", 22, 6, 100, 40);

    const double cx = w.scene().width / 2.0;
    const double cy = w.scene().height / 2.0 + kCardsBelowCentre;
    // Four columns and three rows around the centre, with k / 4 as whole-number division. In a
    // 1024 by 575 scene card 0 stands at (159.5, 178) and card 11 at (864.5, 468).
    for (int k = 0; k < kCardCount; ++k) {
        auto* card =
            w.create<sq_upgr_btn>(cx + (k % 4 - 1.5) * kCardStepX, cy + (k / 4 - 1) * kCardStepY, kCardDepth);
        // Cards beyond the list of kinds keep an empty type and show the empty frame; kinds past
        // the twelfth get no card.
        if (fw && static_cast<std::size_t>(k) < fw->all_ally_units.size())
            card->type = fw->all_ally_units[static_cast<std::size_t>(k)];
        card->texts = texts;
        w.send(card->id(), kCardBuild);
    }

    if (framework::Game* game = framework::game_if_any(w)) {
        // Opening the screen is what clears the new-unit mark, and the save right after keeps it
        // cleared for the next start.
        framework::keys::new_unit.set(game->fw, 0);
        framework::save(*game, framework::Saved::mark_new);
    }
    btnBack::open(w, kBackButtonDepth);
}

// Runs from both destroy() and clean_up(), so each handle is set to -1 once freed. The cards hold
// copies of these handles and don't free them.
void sq_upgr_ctrl::close() {
    bar.close();
    for (std::int64_t* img : {&texts.squad, &texts.forever, &texts.try_text, &texts.trial}) {
        framework::free_text_image(world(), *img);
        *img = -1;
    }
}

void sq_upgr_ctrl::user(int message) {
    if (message == kRenderCounters) bar.render_counters();
}

void sq_upgr_ctrl::global_press() {
    if (bar.crystal_hit(mt_mouse_x, mt_mouse_y)) bar.crystal_tap(*this);
}

void sq_upgr_ctrl::on_alarm(int index) {
    if (index == kShopAlarm) go_to_shop(world());
}

void sq_upgr_ctrl::draw() {
    const framework::FrameworkState* fw = framework::scene_state(world());
    engine::Renderer* r = framework::renderer_of(world());
    if (!fw || !r) return;
    const double cx = world().scene().width / 2.0;
    const double cy = world().scene().height / 2.0;
    // Images are looked up by the names given in create(), so both places must use the same
    // constants.
    if (const std::int64_t bg = fw->sprites.image(kBackground); r->image_exists(bg))
        r->draw_image(bg, 0, cx, cy);
    if (const std::int64_t base = fw->sprites.image(kCardBase); r->image_exists(base))
        r->draw_image(base, 0, cx, cy + kCardBaseBelowCentre);
}

// The bar goes over the cards in the draw-end pass; the back button draws itself again above it.
void sq_upgr_ctrl::draw_end() {
    bar.draw();
}

void register_squad_upgrade_scene(engine::World& world) {
    world.add_scene({"squad_upgrade", framework::room::squad_upgrade, 1024, 575,
                     [](engine::World& w) { w.create<sq_upgr_ctrl>(0, 0, 0); }});
}

}  // namespace progression
