/*
 * Builds the shop's strip of sections and buttons and scrolls it sideways. A press inside the
 * strip's band starts a drag, step turns the pointer's movement into pulse and pulse into
 * scroll_value, and after the release the remaining pulse glides to a stop. scroll_value runs from
 * 0 to 1 over max_scroll_w pixels and is shared with the slider, and place_strip derives positions
 * from it on each step. Presses on the two links are tested before the band, and an open item
 * panel or dialog blocks both.
 */
#include "progression/shop/crystal_shop_ctrl.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "framework/dialogs/dlg.h"
#include "framework/game.h"
#include "framework/scenes/scene_state.h"
#include "framework/scenes/scenes.h"
#include "framework/text/localisation.h"
#include "platform/links.h"
#include "progression/currency/btnBack.h"
#include "progression/shop/crystal_shop_btn_andr.h"
#include "progression/equipment/item_info.h"
#include "progression/shop/shop_item_btn.h"
#include "progression/shop/shop_sections.h"

namespace progression {

namespace {

constexpr const char* kBackground = "base_bg";
constexpr double kCrystalSectionX = 270;
constexpr double kItemsSectionX = 480;
constexpr double kSliderAbove = 60;
constexpr double kLinkTop = 55;
constexpr double kLinkBottom = 5;
constexpr double kLinkNear = 10;
constexpr double kLinkFar = 390;
constexpr double kBandAbove = 200;
constexpr double kBandBelow = 240;

framework::ViewGlobals view_of(const engine::World& world) {
    const framework::FrameworkState* fw = framework::scene_state(world);
    return fw ? fw->view : framework::ViewGlobals{};
}

std::int64_t link_text(engine::World& w, const char* key) {
    const std::int64_t image = framework::render_text_fit(w, 24, framework::localize(w, key), 6, 380, 50);
    // Centring the origin lets draw place the text by the middle of its press zone.
    if (engine::Renderer* r = framework::renderer_of(w); r && r->image_exists(image)) r->center_origin(image);
    return image;
}

void open_page(engine::World& w, bool privacy) {
    framework::play_effect(w, "click");
    framework::Game* game = framework::game_if_any(w);
    if (!game) return;
    const platform::LinkTable& links = platform::game_links();
    game->links.open(privacy ? links.privacy_url() : links.terms_url());
}

}  // namespace

void crystal_shop_ctrl::create() {
    mt_global = 1;
    engine::World& w = world();
    const framework::ViewGlobals v = view_of(w);
    if (framework::FrameworkState* fw = framework::scene_state(w)) {
        fw->sprites.loadSprite("UI/base_bg.png", kBackground);
        // the stamp's file is named by the language; an unknown code falls back to English
        const std::string lang = framework::is_game_language(fw->current_mod) ? fw->current_mod : "en";
        // Loaded here on behalf of shop_item_btn, whose draw looks the stamp up by the name
        // "spr_purchased".
        fw->sprites.loadSprite("UI/purchased_" + lang + ".png", "spr_purchased");
    }
    bar.open(w);
    links = {link_text(w, "privacy"), link_text(w, "terms")};
    scroll_value = 0;
    max_scroll_w = 0;
    bar.money_blink_cntr = bar.crystal_blink_cntr = 0;

    const double mid = w.scene().height / 2.0;
    auto* crystal = w.create<shop_section_crystal>(v.view_x + kCrystalSectionX, mid, kShopSectionDepth);
    crystal->build();
    auto* pack = w.create<crystal_shop_btn_andr>(crystal->x, mid, kShopButtonDepth);
    // place_strip computes x from start_x on each step, so leaving it at 0 would throw the pack to
    // the left edge at once. type must also be set before kBuild reads it.
    pack->start_x = pack->x;
    pack->type = "reward_diamondss_15";
    pack->user(crystal_shop_btn_andr::kBuild);

    auto* items = w.create<shop_section_items>(v.view_x + kItemsSectionX, mid, kShopSectionDepth);
    // The scroll range is what sticks out past the right edge of the view: a strip ending at 1500
    // in a 1024 wide view from 0 gives 476. A negative result means the strip fits, and then no
    // slider is made.
    if (items->build()) max_scroll_w = items->layout.end - (v.view_x + v.game_width);

    if (max_scroll_w > 0)
        slider = w.create<crystal_shop_slider>(w.scene().width / 2.0, v.view_y + v.game_height - kSliderAbove,
                                               kShopTopDepth)
                     ->id();
    btnBack::open(w, kShopTopDepth);
}

void crystal_shop_ctrl::step() {
    if (pressed && max_scroll_w > 0) {
        // The movement since the last step, not since the press, so holding the pointer still
        // brings pulse to 0 and a release then starts no glide.
        pulse = mt_mouse_x - pres_x;
        pres_x = mt_mouse_x;
    }
    if (pulse != 0) {
        // Dividing by the range makes the strip follow the pointer one to one. With a range of
        // 476, dragging 47.6 px to the left adds 0.1, which place_strip turns back into 47.6 px.
        if (max_scroll_w > 0) scroll_value = std::clamp(scroll_value - pulse / max_scroll_w, 0.0, 1.0);
        if (auto* s = world().get<crystal_shop_slider>(slider)) s->value = scroll_value;
        // Once released, a pulse of 10 moves the strip by 10, 7 and 4 px and stops, because the
        // remaining 1 is below the brake. Without that cut-off it would swing between 1 and -2 for
        // ever.
        pulse -= std::copysign(kGlideBrake, pulse);
        if (std::abs(pulse) < kGlideBrake) pulse = 0;
    }
    place_strip();
    bar.refresh_changed();
}

void crystal_shop_ctrl::place_strip() {
    // Positions are taken from start_x and never added up, so rounding can't drift the parts away
    // from each other. The max keeps a strip that fits the view in its place.
    const double offset = scroll_value * std::max(0.0, max_scroll_w);
    engine::World& w = world();
    for (auto* s : w.each<shop_section_crystal>()) s->x = s->start_x - offset;
    for (auto* s : w.each<shop_section_items>()) s->x = s->start_x - offset;
    for (auto* b : w.each<crystal_shop_btn_andr>()) b->x = b->start_x - offset;
    for (auto* b : w.each<shop_item_btn>()) b->x = b->start_x - offset;
}

void crystal_shop_ctrl::global_press() {
    engine::World& w = world();
    if (w.count<item_info>() > 0 || w.count<framework::dlg>() > 0) return;
    // A press stops a running glide even when it lands outside the band.
    pulse = 0;
    const framework::ViewGlobals v = view_of(w);
    const double px = mt_mouse_x;
    const double py = mt_mouse_y;
    const double bottom = v.view_y + v.game_height;
    const double centre = w.scene().width / 2.0;
    // In a 575 high view from 0 the links take y 520 to 570, while the band of a 575 high scene
    // reaches 527.5. The links therefore have to be tested first.
    if (py >= bottom - kLinkTop && py <= bottom - kLinkBottom) {
        if (px >= centre - kLinkFar && px <= centre - kLinkNear) return open_page(w, true);
        if (px >= centre + kLinkNear && px <= centre + kLinkFar) return open_page(w, false);
    }
    const double mid = w.scene().height / 2.0;
    if (px < v.view_x || px > v.view_x + v.game_width || py < mid - kBandAbove || py > mid + kBandBelow) return;
    if (auto* s = w.get<crystal_shop_slider>(slider); s && s->touch_hit(px, py)) return;
    // A press that comes while a drag is still held ends that drag and starts no new one.
    if (pressed) {
        pressed = false;
        return;
    }
    pressed = true;
    pres_x = px;
}

void crystal_shop_ctrl::global_release() {
    if (!pressed) return;
    pressed = false;
    // Limits the glide after a fast flick: a last movement of 200 px starts it at 80.
    pulse = std::clamp(pulse, -kGlideLimit, kGlideLimit);
    pres_x = 0;
}

void crystal_shop_ctrl::blink(const std::string& currency) {
    // Any currency other than "crystals" blinks the money counter.
    if (currency == "crystals") bar.crystal_blink_cntr = kBlinkFrames;
    else bar.money_blink_cntr = kBlinkFrames;
}

// Both destroy and clean_up come here, so each id is reset to -1 and a later call has no old image
// to free again.
void crystal_shop_ctrl::free_images() {
    bar.close();
    for (auto& image : links) {
        framework::free_text_image(world(), image);
        image = -1;
    }
}

void crystal_shop_ctrl::draw() {
    engine::World& w = world();
    const framework::FrameworkState* fw = framework::scene_state(w);
    engine::Renderer* r = framework::renderer_of(w);
    if (fw && r) {
        const std::int64_t bg = fw->sprites.image(kBackground);
        if (r->image_exists(bg)) r->draw_image(bg, 0, w.scene().width / 2.0, w.scene().height / 2.0);
        const framework::ViewGlobals v = view_of(w);
        const double row = v.view_y + v.game_height - (kLinkTop + kLinkBottom) / 2;
        const double centre = w.scene().width / 2.0;
        // Half of 390 + 10 is 200, the middle of each link's press zone; row is likewise its
        // middle, 30 px above the bottom of the view.
        const double half = (kLinkFar + kLinkNear) / 2;
        if (r->image_exists(links[0])) r->draw_image(links[0], 0, centre - half, row);
        if (r->image_exists(links[1])) r->draw_image(links[1], 0, centre + half, row);
    }
    bar.draw();
}

void register_crystal_shop_scene(engine::World& world) {
    world.add_scene({"crystal_shop", framework::room::crystal_shop, 1024, 575,
                     [](engine::World& w) { w.create<crystal_shop_ctrl>(0, 0, 0); }});
}

}  // namespace progression
