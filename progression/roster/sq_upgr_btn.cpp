/*
 * Keeps one unit card of the army screen: what it shows, the buttons it owns and the text images
 * it must free. The card's state is not stored but worked out from the type and three flags, so
 * build() fills the flags first and then picks frame, texts and buttons by that state. The creator
 * sets type and texts before sending the build message. A rebuild message drops images, buttons
 * and flags and takes the same path again with the same type. Drawing loads nothing; it uses the
 * handles build() left and skips those without an image.
 */
#include "progression/roster/sq_upgr_btn.h"

#include <algorithm>
#include <string>

#include "battle/rules/levels.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/gfx/color.h"
#include "engine/gfx/renderer.h"
#include "framework/saved/saved_keys.h"
#include "framework/scenes/scene_state.h"
#include "framework/state.h"
#include "framework/text/localisation.h"
#include "progression/roster/card_buttons.h"
#include "progression/roster/roster_rules.h"

namespace progression {

namespace {

// Offsets inside a card: the picture column on the left, the buttons' column on the right.
constexpr double kLeftX = -55;
constexpr double kRightX = 55;
constexpr double kIconY = -5;
constexpr double kLevelY = -46;  // inside the unit's frame, under its top edge
constexpr double kBarY = 52;
constexpr double kBarW = 70;
constexpr double kBarH = 6;
constexpr double kSquadLabelY = -48;
constexpr double kSquadPictureY = -8;
constexpr double kUpgradeY = 40;
constexpr double kBuyY = -37;  // the plate, its caption under it, then TRY
constexpr double kTryY = 28;
constexpr int kMaxSquadPicture = 5;
constexpr std::uint32_t kReachTint = engine::make_rgb(192, 192, 192);

std::int64_t load(framework::FrameworkState& fw, const std::string& path, const std::string& name) {
    return fw.sprites.loadSprite(path, name).image;
}

// Lets draw() pass a handle that is still -1 or has lost its image: the picture is left out and
// the rest of the card still appears.
void draw_at(engine::Renderer& r, std::int64_t img, double x, double y, std::uint32_t rgb = engine::kWhite) {
    if (r.image_exists(img)) r.draw_image(img, 0, x, y, 1, 1, 0, rgb);
}

}  // namespace

// The first match wins, so the order is a rule. A bought kind that is still listed as a trial
// shows as owned, and an unbought archer on trial shows as blocked.
sq_upgr_btn::State sq_upgr_btn::state() const {
    if (type.empty()) return State::empty;
    if (bought) return State::owned;
    if (blocked) return State::blocked;
    if (trial) return State::on_trial;
    return State::for_sale;
}

// The result is 0-based; build() adds 1 for the label. An owned kind gets its level from its saved
// experience and threshold row, the other states the level it would be bought at. An owned kind
// without a row gives 0, shown as "lvl 1".
int sq_upgr_btn::shown_level() const {
    if (state() != State::owned) return bought_lvl;
    const framework::FrameworkState* fw = framework::scene_state(world());
    if (!fw) return 0;
    const auto row = fw->unit_lvl_xp.find(type);
    return row == fw->unit_lvl_xp.end()
               ? 0
               : battle::get_unit_lvl(row->second, framework::keys::units_xp.get(*fw, type));
}

// The count is kept as given and just the picture number is clamped: 0 shows squad_1 and 7 shows
// squad_5, while make_buttons() still compares the real 7 with the kind's maximum.
void sq_upgr_btn::set_squad_cnt(int n) {
    squad_cnt = n;
    framework::FrameworkState* fw = framework::scene_state(world());
    if (!fw) return;
    const std::string shown = std::to_string(std::clamp(n, 1, kMaxSquadPicture));
    squad_spr = load(*fw, "squad_upgrade/squad_" + shown + ".png", "sq_upgr_squad_" + shown);
}

// A repeated build message is ignored through inited, because a second build() would overwrite the
// button ids and text handles and leave the first ones with no owner. The rebuild path calls
// reset() first for the same reason.
void sq_upgr_btn::user(int message) {
    if (message == kCardRebuild) {
        reset();
        build();
    } else if (message == kCardBuild && !inited) {
        build();
    }
}

void sq_upgr_btn::build() {
    framework::FrameworkState* fw = framework::scene_state(world());
    if (!fw) return;
    // Set after the state check, so a card that found no state can be built by a later message. An
    // empty card counts as built too.
    inited = 1;
    // A maximum of 0 marks a kind the battle rules don't know. Clearing the type makes state()
    // return empty, so the card gets no buttons and draw() stops after the frame.
    if (!type.empty() && battle::get_max_squad_cnt(type) == 0) {
        engine::log_error("army screen: unknown unit type " + type + "; its card is left empty");
        type.clear();
    }
    if (type.empty()) {
        frame_spr = load(*fw, "squad_upgrade/frame_unit_empty.png", "sq_upgr_frame_unit_empty");
        return;
    }
    bought = framework::keys::avail_units.holds(*fw, type) ? 1 : 0;
    trial = framework::keys::trial_units.holds(*fw, type) ? 1 : 0;
    blocked = !bought && (type == "archer" || type == "spearman") ? 1 : 0;
    bought_lvl = bought_level(static_cast<int>(framework::keys::cur_lvl.get(*fw)));
    // Must run before make_buttons(), which decides on the upgrade button by squad_cnt.
    set_squad_cnt(static_cast<int>(framework::keys::squads_cnt.get(*fw, type)));
    const auto row = fw->unit_lvl_xp.find(type);
    lvl_prog = row == fw->unit_lvl_xp.end()
                   ? 0
                   : level_progress(row->second, framework::keys::units_xp.get(*fw, type));

    icon_spr = load(*fw, "squad_upgrade/" + type + ".png", "sq_upgr_icon_" + type);
    // From here on state() can be relied on, as the type and the three flags are final. The
    // default case serves blocked and for_sale, which share a frame; empty has returned above.
    switch (state()) {
        case State::owned:
            frame_spr = load(*fw, "squad_upgrade/frame.png", "sq_upgr_frame");
            xp_base = load(*fw, "squad_upgrade/stripe_xp.png", "sq_upgr_xp_base");
            xp_full = load(*fw, "squad_upgrade/stripe_xp_full.png", "sq_upgr_xp_full");
            break;
        case State::on_trial:
            frame_spr = load(*fw, "squad_upgrade/frame_trial.png", "sq_upgr_frame_trial");
            break;
        default:
            frame_spr = load(*fw, "squad_upgrade/frame_try.png", "sq_upgr_frame_try");
            break;
    }
    engine::Renderer* r = framework::renderer_of(world());
    lvl_img = framework::render_text_fit(world(), 12, "lvl " + std::to_string(shown_level() + 1), 6, 40, 20);
    if (r && r->image_exists(lvl_img)) r->center_origin(lvl_img);
    if (state() == State::blocked) {
        // Blocked is set for two kinds only, so anything but the archer here is the spearman.
        const std::string reach = framework::localize(world(), "reach", type == "archer" ? "2" : "3");
        reach_img = framework::render_text_fit(world(), 14, reach, 6, 100, 60);
        if (r && r->image_exists(reach_img)) r->center_origin(reach_img);
    }
    make_buttons();
}

// Buttons are separate instances placed from the card's position at this moment; they get the card
// as parent and its type. Their ids are kept so that reset() can destroy them.
void sq_upgr_btn::make_buttons() {
    engine::World& w = world();
    auto place = [&](auto* b) {
        b->parent = id();
        b->type = type;
        return b->id();
    };
    switch (state()) {
        case State::owned:
            // No upgrade button at the maximum: with a limit of 3, counts 1 and 2 get one and 3
            // does not.
            if (squad_cnt < battle::get_max_squad_cnt(type)) {
                btn_upgr = place(w.create<sq_upgr_btn_upgr>(x + kRightX, y + kUpgradeY, kCardButtonDepth));
                // Called after place(), so the button already has its type when the price is
                // worked out.
                if (auto* b = w.get<sq_upgr_btn_upgr>(btn_upgr)) b->update_price();
            }
            break;
        case State::on_trial:
            btn_buy = place(w.create<sq_upgr_btn_buy>(x + kRightX, y + kBuyY, kCardButtonDepth));
            break;
        case State::for_sale:
            btn_buy = place(w.create<sq_upgr_btn_buy>(x + kRightX, y + kBuyY, kCardButtonDepth));
            btn_try = place(w.create<sq_upgr_btn_try>(x + kRightX, y + kTryY, kTryButtonDepth));
            break;
        default:
            break;
    }
}

// Both destroy() and clean_up() come here, so the handles go back to -1 to keep a second call from
// freeing the same images again.
void sq_upgr_btn::free_images() {
    framework::free_text_image(world(), lvl_img);
    framework::free_text_image(world(), reach_img);
    lvl_img = reach_img = -1;
}

void sq_upgr_btn::reset() {
    free_images();
    for (engine::InstanceId* b : {&btn_upgr, &btn_buy, &btn_try}) {
        world().destroy(*b);
        *b = engine::none;
    }
    // With the flags cleared, state() reads for_sale or empty until build() fills them again. The
    // type and the shared texts stay, as the rebuild needs them.
    bought = trial = blocked = inited = 0;
    lvl_prog = 0;
    squad_cnt = 1;
    frame_spr = icon_spr = squad_spr = xp_base = xp_full = -1;
}

void sq_upgr_btn::draw() {
    engine::Renderer* r = framework::renderer_of(world());
    if (!r) return;
    draw_at(*r, frame_spr, x, y);
    if (state() == State::empty) return;
    draw_at(*r, icon_spr, x + kLeftX, y + kIconY);
    draw_at(*r, lvl_img, x + kLeftX, y + kLevelY);
    switch (state()) {
        case State::owned:
            draw_at(*r, xp_base, x + kLeftX, y + kBarY);
            // The full stripe is cut to the progress and starts at the bar's left end, so it grows
            // to the right: at 0.5 it is 35 px wide from x - 90.
            if (r->image_exists(xp_full) && lvl_prog > 0)
                r->draw_image_part(xp_full, 0, 0, 0, kBarW * lvl_prog, kBarH, x + kLeftX - kBarW / 2,
                                   y + kBarY - kBarH / 2);
            draw_at(*r, texts.squad, x + kRightX, y + kSquadLabelY);
            draw_at(*r, squad_spr, x + kRightX, y + kSquadPictureY);
            break;
        case State::blocked:
            draw_at(*r, reach_img, x + kRightX, y, kReachTint);
            break;
        case State::on_trial:
            draw_at(*r, texts.trial, x + kRightX, y + kTryY);
            break;
        default:
            break;
    }
}

}  // namespace progression
