/*
 * Runs the settings window: opening it from its button, its links, languages and volume sliders,
 * and closing it. create builds the images, the backdrop and the sliders; global_press tests the
 * zones and closes the window, opens a link or switches the language, which saves the choice and
 * renders the translated links again. draw and the zone methods compute the same positions
 * separately, so a change of layout has to be made in both.
 */
#include "framework/settings/settings.h"

#include "engine/gfx/draw_self.h"
#include "engine/gfx/renderer.h"
#include "framework/game.h"
#include "framework/global/global_ctrl.h"
#include "framework/saved/saved_state.h"
#include "framework/scenes/scene_state.h"
#include "framework/sound/volume_slider.h"
#include "framework/startup/startup.h"
#include "framework/text/localisation.h"
#include "framework/text/text_colours.h"
#include "framework/touch/modal_backdrop.h"

namespace framework {

namespace {

constexpr int kMusicSlider = 0;
constexpr int kEffectsSlider = 1;
constexpr std::uint32_t kLinkColour = engine::make_rgb(110, 109, 153);
constexpr std::uint32_t kNameColour = kPlateTextColour;
constexpr int kLinkSize = 28;
constexpr int kLinkStyle = 22;
constexpr int kNameSize = 32;
constexpr int kNameStyle = 2;

std::int64_t load(engine::World& world, const char* path, const char* name) {
    FrameworkState* fw = scene_state(world);
    return fw ? fw->sprites.loadSprite(path, name).image : -1;
}

// The origin moves to the middle because draw places the text by its centre. A negative handle
// means there is no image.
std::int64_t centred_text(engine::World& world, int size, const std::string& text, int style, int w, int h) {
    const std::int64_t image = render_text_fit(world, size, text, style, w, h);
    if (engine::Renderer* r = renderer_of(world); r && image >= 0) r->center_origin(image);
    return image;
}

Box centred(double cx, double cy, double w, double h) {
    return Box{cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2};
}

}  // namespace

void btn_settings::create() {
    sprite_index = load(world(), "main_menu/btn_settings.png", "btn_settings");
}

void btn_settings::user(int message) {
    // A second click while the window is open does nothing.
    if (message != kClickMessage || world().count<settings>() > 0) return;
    world().create<settings>(world().scene().width / 2.0, world().scene().height / 2.0, kSettingsDepth);
}

void settings::create() {
    engine::World& w = world();
    depth = kSettingsDepth;
    mt_global = 1;
    sprite_index = load(w, "settings/plate.png", "sett_plate");
    close_image_ = load(w, "settings/btn_close.png", "sett_close");
    chose_box_ = load(w, "settings/chose_box.png", "sett_chose_box");
    backdrop = modal_backdrop::open(w, *this, kSettingsClose)->id();
    make_links();
    for (LangRow& row : arr_langs) row.image = centred_text(w, kNameSize, row.name, kNameStyle, 170, 40);
    const struct {
        int type;
        double dy;
    } kSliders[] = {{kMusicSlider, -100}, {kEffectsSlider, -50}};
    for (const auto& s : kSliders) {
        auto* slider = w.create<sett_Volume_slider>(x - 80, y + s.dy, depth - 1);
        // The type doubles as the index into sliders, 0 for music and 1 for effects; it is set
        // before the init message so that the slider already has it then.
        slider->type = s.type;
        slider->user(kSliderInitMessage);
        sliders[static_cast<std::size_t>(s.type)] = slider->id();
    }
}

// Overwrites the stored handles without freeing them, so free_links has to run first when links
// already exist.
void settings::make_links() {
    // one size for both: "Политика конфиденциальности" once stood much smaller than its neighbour
    const std::vector<std::int64_t> links = render_peers_fit(
        world(), kLinkSize, {localize(world(), "privacy"), localize(world(), "terms")}, kLinkStyle, 380, 50);
    for (std::size_t i = 0; i < arr_links.size() && i < links.size(); ++i) {
        arr_links[i] = links[i];
        if (engine::Renderer* r = renderer_of(world()); r && links[i] >= 0) r->center_origin(links[i]);
    }
}

void settings::free_links() {
    for (auto& image : arr_links) {
        free_text_image(world(), image);
        image = -1;
    }
}

Box settings::plate() const {
    // Without a touch box this is an empty box at the window's own position, so the zones built on
    // it stay defined.
    return touch_box().value_or(Box{x, y, x, y});
}

Box settings::close_zone() const {
    // A 50 by 50 square around the point right - 10, top + 100, where draw puts the close image.
    const Box p = plate();
    return Box{p.right - 35, p.top + 75, p.right + 15, p.top + 125};
}

Box settings::link_zone(int row) const {
    // Rows are as tall as their spacing, so they meet without a gap: row 0 covers y - 5 to y + 45,
    // row 1 covers y + 45 to y + 95.
    return centred(x - 120, y + 20 + 50.0 * row, 380, 50);
}

Box settings::lang_zone(int row) const {
    const Box p = plate();
    // Row 0 spans top + 115 to top + 165, from right - 260 to right - 60.
    return centred(p.right - 160, p.top + 140 + 50.0 * row, 200, 50);
}

void settings::user(int message) {
    if (message != kSettingsClose) return;
    engine::World& w = world();
    // The backdrop and the sliders are instances of their own and would stay behind if only the
    // window were destroyed.
    w.destroy(backdrop);
    for (auto* s : w.each<sett_Volume_slider>()) w.destroy(s);
    w.destroy(this);
}

// The first zone hit ends the press: close, then links, then languages. The current language is
// skipped, so pressing it does nothing.
void settings::global_press() {
    Game& game = game_of(*this);
    const double px = mt_mouse_x;
    const double py = mt_mouse_y;
    if (close_zone().contains(px, py)) {
        play_effect(world(), "click");
        user(kSettingsClose);
        return;
    }
    for (int i = 0; i < 2; ++i) {
        if (!link_zone(i).contains(px, py)) continue;
        play_effect(world(), "click");
        const platform::LinkTable& links = platform::game_links();
        dlog(game, i == 0 ? "privacy policy" : "terms");
        game.links.open(i == 0 ? links.privacy_url() : links.terms_url());
        return;
    }
    for (int i = 0; i < static_cast<int>(arr_langs.size()); ++i) {
        const std::string code = arr_langs[static_cast<std::size_t>(i)].code;
        if (code == game.fw.current_mod || !lang_zone(i).contains(px, py)) continue;
        switch_language(code);
        return;
    }
}

void settings::switch_language(const std::string& code) {
    Game& game = game_of(*this);
    engine::World& w = world();
    play_effect(w, "click");
    // store_settings writes `lang` from this global, so it is set first.
    game.fw.current_mod = code;
    store_settings(game);
    dlog(game, code);
    // make_links below looks its words up again, so the reload has to come before it.
    if (auto* g = w.first<global_ctrl>()) w.send(g->id(), kReloadTexts);
    free_links();
    // The map buttons are found by a cast over the world's instances; those no longer alive are
    // skipped.
    for (engine::Instance* inst : w.each<engine::Instance>())
        if (dynamic_cast<MapBottomButton*>(inst) && inst->alive()) inst->user(kRelabelMessage);
    for (auto* s : w.each<sett_Volume_slider>())
        if (s->type == kMusicSlider) s->user(kSliderRelabelMessage);
    make_links();
}

void settings::draw() {
    engine::Renderer* r = renderer_of(world());
    if (!r) return;
    const Box p = plate();
    if (r->image_exists(sprite_index)) engine::draw_self(*r, *this);
    if (r->image_exists(close_image_)) r->draw_image(close_image_, 0, p.right - 10, p.top + 100);
    for (int i = 0; i < 2; ++i) {
        const std::int64_t image = arr_links[static_cast<std::size_t>(i)];
        if (r->image_exists(image)) r->draw_image(image, 0, x - 120, y + 20 + 50.0 * i, 1, 1, 0, kLinkColour);
    }
    const std::string& current = game_of(*this).fw.current_mod;
    for (int i = 0; i < static_cast<int>(arr_langs.size()); ++i) {
        const LangRow& row = arr_langs[static_cast<std::size_t>(i)];
        const double rx = p.right - 160;
        const double ry = p.top + 140 + 50.0 * i;
        if (current == row.code && r->image_exists(chose_box_)) r->draw_image(chose_box_, 0, rx, ry);
        if (r->image_exists(row.image)) r->draw_image(row.image, 0, rx, ry, 1, 1, 0, kNameColour);
    }
}

// Frees the rendered texts only; the plate, close button and choice box came from the sprite cache
// and are left to it.
void settings::clean_up() {
    free_links();
    for (LangRow& row : arr_langs) {
        free_text_image(world(), row.image);
        row.image = -1;
    }
}

}  // namespace framework
