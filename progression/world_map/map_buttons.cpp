/*
 * Fills the world map with its controls and gives the bottom buttons their behaviour.
 * place_map_buttons() creates them and seats the four bottom ones; menu_btn loads the picture,
 * renders the label and draws both with the badge, asking its subclass for the Look, the click
 * action and the badge and grey states. The badge conditions come from saved progress, money and
 * crystals, and a click fades to another room. A button's picture has to be loaded before
 * seat_on(), which measures it.
 */
#include "progression/world_map/map_buttons.h"

#include <algorithm>
#include <string>

#include "battle/rules/levels.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/gfx/draw_self.h"
#include "engine/gfx/renderer.h"
#include "framework/dialogs/menu_buttons.h"
#include "framework/game.h"
#include "framework/saved/saved_keys.h"
#include "framework/saved/saved_state.h"
#include "framework/scenes/scene_state.h"
#include "framework/scenes/scenes.h"
#include "framework/settings/settings.h"
#include "framework/startup/startup.h"
#include "framework/text/localisation.h"

namespace progression {

namespace room = framework::room;

namespace {

// Cache name shared by menu_btn::create(), which loads the badge, and draw(), which looks it up;
// the two must agree.
constexpr const char* kBadge = "spr_new";
constexpr int kLabelStyle = 6;
constexpr std::uint32_t kGrey = 0x808080;
constexpr double kButtonInset = 150;
constexpr double kButtonLift = 15;
constexpr double kSettingsInset = 36;
// The flag keeps x 896 of the reference layout from the right edge, and sits under the currency bar
// that holds the top of the map.
constexpr double kLangFlagInset = 1024 - 896;
constexpr double kLangFlagTop = 140;
// The round buttons are 130 wide: their labels may use all of it ("Kommandant" was shrunk to two
// thirds of its neighbours' size in a box with a margin).
constexpr int kCircleLabelW = 130;

// The parents' area button rides in the currency bar, between the left-hand buttons and the counters.
constexpr double kParentalX = 440;
constexpr double kParentalScale = 0.8;

// Entries that are not strings are passed over, since a saved list can hold mixed values.
bool has(const engine::SavedList& list, const std::string& v) {
    return std::any_of(list.begin(), list.end(),
                       [&](const engine::SavedValue& e) { return e.is_string() && e.string() == v; });
}

bool owns_item(const engine::SavedList& inventory, int id) {
    return std::any_of(inventory.begin(), inventory.end(),
                       [&](const engine::SavedValue& e) { return e.is_number() && e.number() == id; });
}

int cur_lvl(const framework::FrameworkState& fw) {
    return static_cast<int>(framework::keys::cur_lvl.get(fw));
}

void go(engine::World& world, int target) {
    framework::room_goto_ext(world, target, framework::kTransitionFade, 1);
}

}  // namespace

bool commander_badge(const framework::FrameworkState& fw) {
    return framework::keys::new_item.get(fw) != 0 || framework::keys::upgr_points.get(fw) > 0;
}

// True when at least one purchase is within reach: another squad of an available unit, paid in
// money, or a new unit, paid in crystals. A balance equal to the price is enough.
bool army_badge_flag(const framework::FrameworkState& fw) {
    const engine::SavedList avail = framework::keys::avail_units.get(fw);
    const double money = framework::keys::money.get(fw);
    const double crystals = framework::keys::crystals.get(fw);
    for (const std::string& type : fw.all_ally_units) {
        if (has(avail, type)) {
            // The price depends on the squads already held: with 2 squads it is
            // get_squad_price(type, 2) that money must cover. A type at its maximum does not fall
            // through to the crystal test below.
            const int squads = static_cast<int>(framework::keys::squads_cnt.get(fw, type));
            if (squads < battle::get_max_squad_cnt(type) && money >= battle::get_squad_price(type, squads))
                return true;
        } else if (type != "archer" && type != "spearman" && crystals >= battle::get_unit_price(type)) {
            return true;
        }
    }
    return false;
}

// An item's id is its index in item_pool, and the saved inventory holds those ids, so reordering
// the pool would change what a profile owns.
bool shop_badge_flag(const framework::FrameworkState& fw) {
    const engine::SavedList inventory = framework::keys::inventory.get(fw);
    for (std::size_t id = 0; id < fw.item_pool.size(); ++id) {
        const framework::item_record& item = fw.item_pool[id];
        if (owns_item(inventory, static_cast<int>(id))) continue;
        // Each price is compared with the balance of the item's own currency; one affordable item
        // not yet owned settles the answer.
        if (item.price <= framework::currency_key(item.currency).get(fw)) return true;
    }
    return false;
}

// Bottom buttons ----------------------------------------------------------------------------------

void menu_btn::create() {
    framework::FrameworkState* fw = framework::scene_state(world());
    if (!fw) return;
    const Look l = look();
    sprite_index = fw->sprites.loadSprite(l.path, l.cache).image;
    fw->sprites.loadSprite("UI/spr_new.png", kBadge);
    relabel();
}

void menu_btn::relabel() {
    // The old image is released and the id cleared before the labelled() test, so a button without
    // a label ends with -1 rather than the id of a freed image.
    framework::free_text_image(world(), label);
    label = -1;
    if (!labelled()) return;
    const Look l = look();
    label = framework::render_text_fit(world(), l.size, framework::localize(world(), l.key), kLabelStyle,
                                       l.box_w, l.box_h);
    // With a centred origin, draw() can place the text by the button's x however wide the
    // translated word is.
    if (engine::Renderer* r = framework::renderer_of(world()); r && r->image_exists(label))
        r->center_origin(label);
}

void menu_btn::clean_up() {
    // The label is rendered for this button alone, so it is freed here; the picture and badge come
    // from the shared sprite cache and are left there.
    framework::free_text_image(world(), label);
    label = -1;
}

void menu_btn::user(int message) {
    if (message == kRelabelMessage) relabel();
    if (message == framework::kClickMessage) click();
}

void menu_btn::seat_on(double bottom) {
    // The origin may lie anywhere in the picture, so only the part below it counts. A picture 100
    // tall with origin y 50, unscaled, on a bottom of 560 gets y = 560 - (100 - 50) = 510. Without
    // a picture, y is simply the bottom line.
    const engine::Renderer* r = framework::renderer_of(world());
    if (!r || !r->image_exists(sprite_index)) {
        y = bottom;
        return;
    }
    y = bottom - (r->image_height(sprite_index) - r->origin(sprite_index).y) * image_yscale;
}

void menu_btn::draw() {
    engine::Renderer* r = framework::renderer_of(world());
    const framework::FrameworkState* fw = framework::scene_state(world());
    if (!r || !fw) return;
    // Asked again on each draw, so the grey follows the current level without a message. The blend
    // is set before btn::draw() so that picture and label share one tint; the badge keeps its own
    // colours.
    const std::uint32_t tint = greyed() ? kGrey : engine::kWhite;
    image_blend = tint;
    btn::draw();
    if (r->image_exists(label)) r->draw_image(label, 0, x, y + look().label_dy, 1, 1, 0, tint);
    if (!badge() || !r->image_exists(sprite_index)) return;
    const std::int64_t badge_img = fw->sprites.image(kBadge);
    if (!r->image_exists(badge_img)) return;
    const engine::PointD o = r->origin(sprite_index);
    // Edges are measured from the origin and scaled with the button. At x 150, with a picture 120
    // wide and origin x 60, the right edge is 210; a badge 40 wide is then centred at 190 on the
    // map, or at 210 on the corner.
    const double right = x + (r->image_width(sprite_index) - o.x) * image_xscale;
    const double top = y - o.y * image_yscale;
    const engine::PointD bo = r->origin(badge_img);
    const double bw = r->image_width(badge_img);
    const double bh = r->image_height(badge_img);
    // centred on the corner on the equipment screen, tucked inside it on the map
    const double cx = badge_on_corner() ? right : right - bw / 2;
    const double cy = badge_on_corner() ? top : top + bh / 2;
    // Adding the badge's own origin back makes the centre come out right wherever that origin
    // lies.
    r->draw_image(badge_img, 0, cx - bw / 2 + bo.x, cy - bh / 2 + bo.y);
}

menu_btn::Look btn_skeleton::look() const {
    // The values fill Look by position: path, cache name, text key, text size, box width, box
    // height, label offset.
    return {"main_menu/commander_icon.png", "main_menu_btn_commander", "commander", 24, kCircleLabelW, 40, 15};
}

void btn_skeleton::click() {
    go(world(), room::skeleton_equip);
}

bool btn_skeleton::badge() const {
    const framework::FrameworkState* fw = framework::scene_state(world());
    return fw && commander_badge(*fw);
}

void btn_squads::create() {
    menu_btn::create();
    // Must be taken again if money or crystals can change while this button lives, as badge()
    // reuses the stored result.
    if (const framework::FrameworkState* fw = framework::scene_state(world())) can_buy = army_badge_flag(*fw);
}

menu_btn::Look btn_squads::look() const {
    return {"main_menu/army_icon.png", "main_menu_btn_army", "army", 24, kCircleLabelW, 40, 15};
}

void btn_squads::click() {
    go(world(), room::squad_upgrade);
}

bool btn_squads::badge() const {
    const framework::FrameworkState* fw = framework::scene_state(world());
    // The purchase half is the stored result from create(), while the new-unit flag is read afresh
    // on each draw.
    return can_buy || (fw && framework::keys::new_unit.get(*fw) != 0);
}

void btn_shop::create() {
    menu_btn::create();
    if (const framework::FrameworkState* fw = framework::scene_state(world()))
        affordable = shop_badge_flag(*fw);
}

bool btn_shop::equip_look() const {
    // The scene number alone decides between the two looks, and with them the label and the badge
    // position.
    return world().scene_number() == room::skeleton_equip;
}

menu_btn::Look btn_shop::look() const {
    // A separate cache name keeps this picture apart from the map's. The label fields go unused
    // here, since labelled() is false in this scene.
    if (equip_look()) return {"sk_equip/btn_shop.png", "sk_equip_shop", "shop", 24, 150, 40, 15};
    return {"main_menu/body_shop.png", "main_menu_btn_shop", "shop", 24, kCircleLabelW, 40, 15};
}

void btn_shop::click() {
    go(world(), room::crystal_shop);
}

menu_btn::Look btn_game::look() const {
    return {"main_menu/btn_start.png", "main_menu_btn_start", "start", 32, 190, 45, 20};
}

bool btn_game::greyed() const {
    const framework::FrameworkState* fw = framework::scene_state(world());
    // cur_lvl is 0-based, so with 50 levels index 49 is still playable and 50 turns the button
    // grey.
    return fw && cur_lvl(*fw) >= static_cast<int>(fw->level_settings.size());
}

void btn_game::click() {
    framework::Game* game = framework::game_if_any(world());
    if (!game) return;
    framework::FrameworkState& fw = game->fw;
    const int level = cur_lvl(fw);
    // A negative level is raised to 0 and saved before army selection opens, so that room starts
    // from a valid index.
    if (level < 0) {
        framework::keys::cur_lvl.set(fw, 0);
        framework::save(*game, framework::Saved::user_params);
    } else if (level >= static_cast<int>(fw.level_settings.size())) {
        framework::dlog(*game, "level_ends(((");
        return;
    }
    go(world(), room::unit_sel);
}

void place_map_buttons(engine::World& world) {
    const framework::FrameworkState* fw = framework::scene_state(world);
    // Without a scene state the default view is used, and the buttons are still created.
    const framework::ViewGlobals v = fw ? fw->view : framework::ViewGlobals{};
    world.create<framework::btn_settings>(v.view_x + kSettingsInset, v.view_y + kSettingsInset, kMapButtonDepth);
    // The flag leads to the language scene through the parental gate.
    auto* flag = world.create<framework::lang_menu>(0, 0, kMapButtonDepth);
    flag->x = v.view_x + v.game_width - kLangFlagInset;
    flag->y = v.view_y + kLangFlagTop;
    auto* parents = world.create<framework::btnParental>(v.view_x + kParentalX, v.view_y + kSettingsInset,
                                                         kMapButtonDepth);
    parents->image_xscale = parents->image_yscale = kParentalScale;
    const double left = v.view_x + kButtonInset;
    const double right = v.view_x + v.game_width - kButtonInset;
    const double bottom = v.view_y + v.game_height - kButtonLift;
    // Four buttons leave three gaps. For a view 1024 wide starting at 0, left is 150, right is 874
    // and the step about 241.3, giving x of 150, 391.3, 632.7 and 874.
    const double step = (right - left) / 3;
    // The y passed at creation is provisional; seat_on() replaces it once the picture's height is
    // known, so pictures of different heights share one bottom line.
    world.create<btn_skeleton>(left, bottom, kMapButtonDepth)->seat_on(bottom);
    world.create<btn_squads>(left + step, bottom, kMapButtonDepth)->seat_on(bottom);
    world.create<btn_shop>(left + 2 * step, bottom, kMapButtonDepth)->seat_on(bottom);
    world.create<btn_game>(right, bottom, kMapButtonDepth)->seat_on(bottom);
}

}  // namespace progression
