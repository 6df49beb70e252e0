/*
 * Runs the buttons that lead out of the world map and the parents' area; each loads its picture in
 * `create` and acts on messages in `user`. The flag and the parents' button do not change scene on
 * the click itself: the click opens the parental gate with the button's own id, and the scene
 * changes when `kGatePassed` comes back to it. The rate and other-games buttons check the network
 * first and open the `no_inet` dialog when it is off. Text made through `remake_label` belongs to
 * its button, which frees it in `clean_up`.
 */
#include "framework/dialogs/menu_buttons.h"

#include "engine/gfx/renderer.h"
#include "framework/dialogs/captcha.h"
#include "framework/dialogs/dlg.h"
#include "framework/game.h"
#include "framework/saved/saved_keys.h"
#include "framework/saved/saved_state.h"
#include "framework/scenes/scene_state.h"
#include "framework/scenes/scenes.h"
#include "framework/text/localisation.h"

namespace framework {

namespace {

constexpr double kFlagX = 896;
constexpr double kFlagY = 64;

std::int64_t load(engine::World& world, const std::string& path, const std::string& name) {
    FrameworkState* fw = scene_state(world);
    return fw ? fw->sprites.loadSprite(path, name).image : -1;
}

// The first touch of a world-map control, reported once.
void first_action_menu(Game& game) {
    // The flag and the parents' button share this key, so whichever is pressed first sets and
    // saves it, and later presses write nothing.
    if (keys::first_action_menu.get(game.fw) == 1) return;
    keys::first_action_menu.set(game.fw, 1);
    save(game, Saved::metrica);
}

// A world without a game counts as offline.
bool online(const engine::World& world) {
    const Game* game = game_if_any(world);
    return game && game->network.online;
}

// Labels the game chose itself for buttons whose pictures carry none; each button owns its own.
constexpr int kLabelSize = 28;
constexpr int kLabelStyle = 6;
constexpr int kParentalLabelW = 190;
constexpr int kParentalLabelH = 46;
constexpr int kOtherLabelW = 120;
constexpr int kOtherLabelH = 40;
constexpr double kOtherLabelLeft = 30;
constexpr double kOtherLabelBelow = 5;

void remake_label(engine::World& world, std::int64_t& label, std::string_view key, int box_w, int box_h) {
    // The old image goes before `label` is overwritten, otherwise its id would be lost and the
    // image never freed.
    free_text_image(world, label);
    label = render_text_fit(world, kLabelSize, localize(world, key), kLabelStyle, box_w, box_h);
    // `draw_label` places the text by its centre, so the origin is moved there after each render.
    if (engine::Renderer* r = renderer_of(world); r && r->image_exists(label)) r->center_origin(label);
}

// At the button's own scale, so the label follows its press pulse.
void draw_label(const btn& b, std::int64_t label, double dx, double dy) {
    // The offset shrinks and grows with the picture: at a scale of 0.9 the other-games label, 30
    // left and 5 below, is drawn 27 left and 4.5 below the button's position.
    engine::Renderer* r = renderer_of(b.world());
    if (r && r->image_exists(label))
        r->draw_image(label, 0, b.x + dx * b.image_xscale, b.y + dy * b.image_yscale, b.image_xscale,
                      b.image_yscale);
}

}  // namespace

void lang_menu::create() {
    x = kFlagX;
    y = kFlagY;
    show_language();
}

void lang_menu::show_language() {
    const FrameworkState* fw = scene_state(world());
    // A missing state or a code outside the game's languages shows the `en` flag, so no unknown
    // code reaches the file path.
    const std::string code = fw && is_game_language(fw->current_mod) ? fw->current_mod : std::string("en");
    // one cache name per language: the picture under a single name would stay the first one
    sprite_index = load(world(), "lang/spr_lang_" + code + ".png", "spr_lang_menu_" + code);
}

void lang_menu::press() {
    // A frozen button, or one whose `btn_pos` is not 0, ignores the press and leaves the
    // first-touch flag unset.
    if (btn_frozen == 1 || btn_pos != 0) return;
    base_press();
    if (Game* game = game_if_any(world())) first_action_menu(*game);
}

void lang_menu::user(int message) {
    if (message == kClickMessage)
        open_parental_gate(world(), id(), kGatePassed);
    else if (message == kGatePassed)
        room_goto_ext(world(), room::langSel, kTransitionFade, 1);
    else if (message == kRelabelMessage)
        show_language();
}

void btnParental::create() {
    sprite_index = load(world(), "UI/parental/btn_parental.png", "btn_parental");
    remake_label(world(), label, "parents", kParentalLabelW, kParentalLabelH);
}

void btnParental::draw() {
    btn::draw();
    draw_label(*this, label, 0, 0);
}

void btnParental::clean_up() {
    free_text_image(world(), label);
    // -1 marks the image as gone, so that a later draw or relabel does not use the freed id.
    label = -1;
}

void btnParental::press() {
    if (btn_frozen == 1 || btn_pos != 0) return;
    base_press();
    if (Game* game = game_if_any(world())) first_action_menu(*game);
}

void btnParental::user(int message) {
    if (message == kRelabelMessage)
        remake_label(world(), label, "parents", kParentalLabelW, kParentalLabelH);
    else if (message == kClickMessage)
        open_parental_gate(world(), id(), kGatePassed);
    else if (message == kGatePassed)
        room_goto_ext(world(), room::parental, kTransitionFade, 1);
}

void btnBackParental::create() {
    sprite_index = load(world(), "UI/parental/btn_back_parental.png", "btn_back_parental");
}

void btnBackParental::user(int message) {
    if (message == kClickMessage) room_goto_ext(world(), room::menu, kTransitionFade, 1);
}

void rate_it::create() {
    sprite_index = load(world(), "UI/dlg/btn_rate_it.png", "btn_rate_it");
}

void rate_it::user(int message) {
    if (message != kClickMessage) return;
    if (!online(world())) {
        open_dialog(world(), "no_inet");
        return;
    }
    rate(world());
}

void rate_it::draw() {
    btn::draw();
    engine::Renderer* r = renderer_of(world());
    const FrameworkState* fw = scene_state(world());
    // The shared texts may be empty or shorter than this index; the button is then drawn without
    // its label.
    if (!r || !fw || fw->texts.spr_text.size() <= static_cast<std::size_t>(shared_text::rate_it)) return;
    const std::int64_t label = fw->texts.spr_text[shared_text::rate_it];
    if (r->image_exists(label)) r->draw_image(label, 0, x, y, image_xscale, image_yscale, 0, col);
}

void btnOther::create() {
    sprite_index = load(world(), "UI/dlg/btn_other.png", "btn_other");
    remake_label(world(), label, "more_games", kOtherLabelW, kOtherLabelH);
}

void btnOther::draw() {
    btn::draw();
    draw_label(*this, label, -kOtherLabelLeft, kOtherLabelBelow);
}

void btnOther::clean_up() {
    free_text_image(world(), label);
    label = -1;
}

void btnOther::user(int message) {
    if (message != kClickMessage) return;
    if (!online(world())) {
        open_dialog(world(), "no_inet");
        return;
    }
    Game* game = game_if_any(world());
    if (!game) return;
    const platform::LinkTable& links = platform::game_links();
    // Desktop goes with Android here: only iOS takes the other page.
    game->links.open(game->device.system == platform::System::ios ? links.ios_publisher_page()
                                                                  : links.android_publisher_page());
}

}  // namespace framework
