/*
 * Builds and runs a modal panel with one item's picture, stats, description and, if it has one,
 * spell. open_item_info creates the panel, which opens its backdrop at once, then fills in the
 * item and the button choice and sends the build message; until that has succeeded, draw shows
 * nothing. Building renders the texts and creates the buttons, which carry the panel's id and a
 * message for it. Closing destroys backdrop, buttons and panel together, and the panel's destroy
 * frees the text images.
 */
#include "progression/equipment/item_info.h"

#include <algorithm>
#include <array>
#include <string>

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
#include "framework/touch/modal_backdrop.h"
#include "progression/equipment/equip_art.h"
#include "progression/equipment/equip_rules.h"

namespace progression {

namespace {

// Each key is the lookup in an item's params, the text key of the label and part of the icon's
// file name, so all three have to agree. The order here is the column order on the panel.
constexpr std::array<const char*, 4> kStatKeys{"health", "damage", "magical_support", "magical_damage"};
constexpr const char* kButtonArt = "item_info/btn.png";
constexpr const char* kSkillBase = "item_info/skill_base.png";
constexpr double kColumnGap = 100;
// Inside the plate, clear of the links under it.
constexpr double kButtonsDy = 234;
constexpr double kButtonDx = 80;
constexpr int kDescW = 350;
constexpr int kDescH = 100;
constexpr int kDescHWithSpell = 48;
constexpr int kTextStyle = 0;
// Rows of the panel, below its centre.
constexpr double kNameDy = -205;
constexpr double kSetDy = -175;
constexpr double kPictureDy = -105;
constexpr double kStatIconDy = -15;
constexpr double kStatLabelDy = 20;
constexpr double kStatValueDy = 42;
constexpr double kDividerDy = 65;
constexpr double kDescDy = 140;
// With a spell the rows are spaced closer, so the spell block ends above Continue and Equip.
constexpr double kDescAboveSpellDy = 88;
constexpr double kSpellDy = 157;  // its plate and icon end above the buttons
constexpr double kSpellIconScale = 0.82;  // as tall as the plate it stands on
constexpr double kPictureScale = 0.7;

std::string skill_icon(int skill) {
    return "main_game/skeleton/skills/skeleton_skill_" + std::to_string(skill) + ".png";
}

// The name the icon is cached under, which differs from its path. Both build and draw take it from
// here, so the picture is found again.
std::string skill_icon_name(int skill) {
    return "skeleton_skill_" + std::to_string(skill);
}

std::string stat_icon(const char* key) {
    return std::string("item_info/icon_") + key + ".png";
}

// Null for a negative id, one past the pool or a world without state. The pointer leads into the
// pool itself, so callers look the item up anew instead of keeping it.
const framework::item_record* item_of(const engine::World& world, int id) {
    const framework::FrameworkState* fw = framework::scene_state(world);
    if (!fw || id < 0 || static_cast<std::size_t>(id) >= fw->item_pool.size()) return nullptr;
    return &fw->item_pool[static_cast<std::size_t>(id)];
}

}  // namespace

void item_info::create() {
    // This runs before open_item_info sets item_idx, so nothing that depends on the item can be
    // made yet.
    backdrop = framework::modal_backdrop::open(world(), *this, kItemInfoClose)->id();
}

void item_info::user(int message) {
    if (message == kItemInfoBuild) build();
    else if (message == kItemInfoClose) close();
    else if (message == kItemInfoEquip) {
        const framework::item_record* item = item_of(world(), item_idx);
        framework::Game* game = framework::game_if_any(world());
        const framework::NumberKey* worn = item ? framework::worn_key(item->type) : nullptr;
        // worn is null when there is no such item or no key for its slot; nothing is stored then,
        // but the panel still closes.
        if (worn && game) {
            worn->set(game->fw, static_cast<double>(item_idx));
            framework::save(*game, framework::Saved::user_params);
        }
        close();
    }
}

void item_info::close() {
    // Makes a second close of a panel already destroyed do nothing.
    if (!alive()) return;
    world().destroy(backdrop);
    world().destroy(btn_continue);
    world().destroy(btn_equip);
    world().destroy(id());
}

// Freeing here instead of in close also covers a panel destroyed by other means. The sprites that
// build loaded are not freed with it.
void item_info::destroy() {
    for (std::int64_t* t : {&name_text, &set_text, &desc_text, &spell_name_text, &spell_desc_text}) {
        framework::free_text_image(world(), *t);
        *t = -1;
    }
    for (auto* list : {&stat_labels, &stat_values}) {
        for (std::int64_t t : *list) framework::free_text_image(world(), t);
        list->clear();
    }
}

void item_info::build() {
    // A second build would overwrite the text ids without freeing them and create more buttons.
    if (built_) return;
    const framework::item_record* item = item_of(world(), item_idx);
    framework::FrameworkState* fw = framework::scene_state(world());
    if (!item || !fw) {
        // through close, so the backdrop made with the panel goes with it
        engine::log(engine::LogLevel::warning, "item panel for " + std::to_string(item_idx) + ", which is no item");
        close();
        return;
    }
    built_ = true;
    engine::World& w = world();
    engine::Renderer* r = framework::renderer_of(w);
    // every text of the panel is placed by its centre
    auto centred = [r](std::int64_t image) {
        if (r && r->image_exists(image)) r->center_origin(image);
        return image;
    };
    auto text = [&](std::string_view key, int size, int box_w = 0, int box_h = 0) {
        return centred(framework::render_text_fit(w, size, framework::localize(w, key), kTextStyle, box_w, box_h));
    };
    name_text = text(item_name_key(item_idx), 30, 400, 40);
    set_text = text(item_set_key(item_idx, item->type), 20, 400, 28);
    // A skill of 0 or more means the item has a spell; the description is then fitted into 48 px
    // of height instead of 100, to leave room for the spell block.
    desc_text = centred(framework::render_text_fit(w, 18,
                                                   framework::localize(w, "item_desc_" + std::to_string(item_idx)),
                                                   kTextStyle, kDescW, item->skill >= 0 ? kDescHWithSpell : kDescH));
    for (const char* key : kStatKeys) {
        fw->sprites.loadSprite(stat_icon(key), stat_icon(key));
        const auto it = item->params.find(key);
        const bool has = it != item->params.end();
        // A stat the item lacks still gets an entry of -1, so that index i stays column i in draw.
        // With damage alone, the second label is an image and the other three are -1.
        stat_labels.push_back(has ? text(key, 16, 95, 22) : -1);
        stat_values.push_back(has ? centred(framework::render_text_fit(w, 20, percent_text(it->second), kTextStyle)) : -1);
    }
    if (item->skill >= 0) {
        fw->sprites.loadSprite(kSkillBase, kSkillBase);
        fw->sprites.loadSprite(skill_icon(item->skill), skill_icon_name(item->skill));
        spell_name_text = text("spell_name_" + std::to_string(item->skill), 20, 260, 28);
        spell_desc_text = text("spell_desc_" + std::to_string(item->skill), 14, 260, 44);
    }
    for (const char* art : {"item_info/glow_2.png", "item_info/glow_1.png", "item_info/plate.png",
                            "item_info/divider.png", kButtonArt})
        fw->sprites.loadSprite(art, art);
    fw->sprites.loadSprite(std::string(assets::kSprEquipFrame), std::string(assets::kSprEquipFrame));
    fw->sprites.loadSprite(std::string(assets::kSprEquipItems), std::string(assets::kSprEquipItems));

    auto make_button = [&](double dx, const char* label, int ev) {
        auto* b = w.create<item_info_btn>(x + dx, y + kButtonsDy, depth);
        b->sprite_index = fw->sprites.image(kButtonArt);
        // Addresses the button's message to this panel, which handles it in user.
        b->obj = id();
        b->ev = ev;
        b->spr_text = text(label, 22, 130, 40);
        return b->id();
    };
    // Equip and Continue stand 80 px to either side of the centre. A lone Continue stands in the
    // middle, and btn_equip keeps its initial value.
    if (need_equip_btn == 1) {
        btn_equip = make_button(-kButtonDx, "equip", kItemInfoEquip);
        btn_continue = make_button(kButtonDx, "continue", kItemInfoClose);
    } else {
        btn_continue = make_button(0, "continue", kItemInfoClose);
    }
}

void item_info::draw() {
    const framework::FrameworkState* fw = framework::scene_state(world());
    engine::Renderer* r = framework::renderer_of(world());
    const framework::item_record* item = item_of(world(), item_idx);
    if (!fw || !r || !item || !built_) return;
    auto art = [&](const std::string& name, double dx, double dy, double scale = 1) {
        draw_art(*r, fw->sprites.image(name), 1, 0, x + dx, y + dy, scale);
    };
    auto label = [&](std::int64_t t, double dx, double dy) {
        if (r->image_exists(t)) r->draw_image(t, 0, x + dx, y + dy);
    };
    art("item_info/glow_2.png", 0, 0);
    art("item_info/glow_1.png", 0, 0);
    art("item_info/plate.png", 0, 0);
    label(name_text, 0, kNameDy);
    label(set_text, 0, kSetDy);
    // Rarity picks the frame picture, clamped to the frames there are, so a level out of range
    // still draws one.
    draw_art(*r, fw->sprites.image(std::string(assets::kSprEquipFrame)), assets::kSprEquipFrameFrames,
             std::clamp(item->rare_lvl, 0, assets::kSprEquipFrameFrames - 1), x, y + kPictureDy, kPictureScale);
    draw_art(*r, fw->sprites.image(std::string(assets::kSprEquipItems)), assets::kSprEquipItemsFrames, item_idx, x,
             y + kPictureDy, kPictureScale);
    for (std::size_t i = 0; i < kStatKeys.size(); ++i) {
        // Centres the four columns on the panel, at offsets -150, -50, 50 and 150.
        const double dx = (static_cast<double>(i) - 1.5) * kColumnGap;
        // The icon is drawn even for a stat the item lacks; its label and value are skipped, as -1
        // is no image.
        art(stat_icon(kStatKeys[i]), dx, kStatIconDy);
        if (i < stat_labels.size()) label(stat_labels[i], dx, kStatLabelDy);
        if (i < stat_values.size()) label(stat_values[i], dx, kStatValueDy);
    }
    art("item_info/divider.png", 0, kDividerDy);
    // With a spell the description moves up from 140 to 88 below the centre. Fitted into 48 px, it
    // ends by 112, above the spell name at 137 and the spell text at 172.
    if (item->skill >= 0) {
        art(kSkillBase, 0, kSpellDy);
        art(skill_icon_name(item->skill), -140, kSpellDy, kSpellIconScale);
        label(spell_name_text, 30, kSpellDy - 20);
        label(spell_desc_text, 30, kSpellDy + 15);
        label(desc_text, 0, kDescAboveSpellDy);
    } else {
        label(desc_text, 0, kDescDy);
    }
}

void item_info_btn::destroy() {
    framework::free_text_image(world(), spr_text);
    spr_text = -1;
    btn_close::destroy();
}

void item_info_btn::draw() {
    btn_close::draw();
    engine::Renderer* r = framework::renderer_of(world());
    // Taking the button's own scale keeps the caption in proportion whenever the button is scaled.
    if (r && r->image_exists(spr_text)) r->draw_image(spr_text, 0, x, y, image_xscale, image_yscale);
}

item_info* open_item_info(engine::World& world, int item, bool need_equip_btn) {
    // Checked before anything is created, so a bad id opens no backdrop. Callers have to expect
    // null.
    if (!item_of(world, item)) {
        engine::log(engine::LogLevel::warning, "no item panel for " + std::to_string(item) + ": no such item");
        return nullptr;
    }
    auto* panel = world.create<item_info>(world.scene().width / 2.0, world.scene().height / 2.0, kItemInfoDepth);
    // Both fields have to be set before the build message, which reads them to choose the texts
    // and buttons.
    panel->item_idx = item;
    panel->need_equip_btn = need_equip_btn ? 1 : 0;
    panel->user(kItemInfoBuild);
    return panel;
}

}  // namespace progression
