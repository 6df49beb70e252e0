/*
 * Closes a battle: clears the field, pays gold, crystals and experience, saves, and shows the
 * victory or defeat screen. open_level_end creates the controller, copies the battle's result into
 * it and sends kResults. From there results() works out the shares, lets victory() or defeat() set
 * the amounts and build the buttons, adds everything to the saved values, pays the units and saves
 * last. The steps share xp_pool and the add_ fields, so their order matters. A later kTripleReward
 * adds twice the gold and crystals once more, and draw shows only the background until inited is
 * set.
 */
#include "battle/level_end/lvl_end_ctrl.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "battle/controller/main_game_ctrl.h"
#include "battle/level_end/ad_requests.h"
#include "battle/level_end/clear_battlefield.h"
#include "battle/level_end/level_end_buttons.h"
#include "battle/level_end/level_end_screen.h"
#include "battle/rules/levels.h"
#include "battle/state/text_styles.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/skeleton_gfx.h"
#include "engine/skeleton/skeleton_instance.h"
#include "framework/assets/asset_names.h"
#include "framework/game.h"
#include "framework/saved/saved_keys.h"
#include "framework/saved/saved_state.h"
#include "framework/scenes/scene_state.h"
#include "framework/text/localisation.h"

namespace battle {
namespace {

using framework::Saved;
namespace keys = framework::keys;

// Distance between two icon centres at full size; it shrinks with icon_scale.
constexpr double kIconSpacing = 120;
// Half of Home plus half of Next (both at 1.2), and a little air beside each.
constexpr double kCornerButtonsHalfW = 66 + 72 + 16;
constexpr int kSmallIconLabelSize = 22;
constexpr double kCoinGap = 8;
constexpr double kItemScale = 0.67;
constexpr double kTitleAboveGrob = 135;
constexpr double kItemLabelAbove = 62;
constexpr double kDefeatSideX = 235;
constexpr double kDefeatLineBelow = 45;
// The corner buttons, at 1.2 scale, stand this far in from the screen's sides: clear of the edge,
// with room for the army button's "new" badge that sticks out past its corner.
constexpr double kCornerInset = 100;

double view_left(const framework::FrameworkState& fw) {
    return fw.view.view_x;
}
double view_top(const framework::FrameworkState& fw) {
    return fw.view.view_y;
}

// A row of images, each centred on the row's y, laid out left to right and centred on x.
void draw_row(engine::Renderer& r, const std::vector<std::pair<std::int64_t, double>>& parts, double x,
              double y) {
    // The width is measured first, since the left end depends on it; a missing image takes neither
    // width nor gap. Images 60 and 32 wide at scale 1 make 60 + 32 + 8 = 100, so the row starts at
    // x - 50 and the centres fall at x - 20 and x + 34.
    double total = 0;
    int shown = 0;
    for (const auto& [image, scale] : parts) {
        if (image < 0 || !r.image_exists(image)) continue;
        total += r.image_width(image) * scale;
        ++shown;
    }
    if (shown == 0) return;
    total += kCoinGap * (shown - 1);
    double left = x - total / 2;
    for (const auto& [image, scale] : parts) {
        // Must skip the same images as the measuring loop, or the row would no longer be centred
        // on x.
        if (image < 0 || !r.image_exists(image)) continue;
        const double w = r.image_width(image) * scale;
        draw_centred(r, image, left + w / 2, y, scale);
        left += w + kCoinGap;
    }
}

}  // namespace

// A whole amount is printed as an integer, because the stream would turn 1500000 into 1.5e+06. The
// bound of 1e15 keeps the cast within long long; fractions, larger amounts and values that are not
// finite go to the stream as they are, so 12.5 gives "+12.5".
std::string amount_line(double amount) {
    std::ostringstream s;
    if (amount == std::floor(amount) && std::abs(amount) < 1e15)
        s << "+" << static_cast<long long>(amount);
    else
        s << "+" << amount;
    return s.str();
}

// Payment starts with the message and not in create, because win, the damage record and the pool
// are filled in only after the controller exists.
lvl_end_ctrl* open_level_end(engine::World& world, const battle_result& result) {
    auto* ctrl =
        world.create<lvl_end_ctrl>(world.scene().width / 2.0, world.scene().height / 2.0, kLevelEndDepth);
    ctrl->win = result.win;
    ctrl->strct_unit_damage = result.strct_unit_damage;
    ctrl->xp_pool = result.xp_pool;
    world.send(ctrl->id(), lvl_end_ctrl::kResults);
    return ctrl;
}

// Creation ----------------------------------------------------------------------------------------

void lvl_end_ctrl::create() {
    depth = kLevelEndDepth;
    idx_item = -1;
    add_xp = add_gold = add_crystals = 0;
    inited = 0;
    framework::FrameworkState* fw = framework::scene_state(world());
    const double n = fw ? static_cast<double>(fw->selected_units.size()) : 0;
    // The row keeps its spacing while it fits between Home and Next; a longer row is drawn smaller.
    const double room = (fw ? fw->view.game_width : framework::kRefWidth) - 2 * kCornerInset - kCornerButtonsHalfW;
    // In a view 1280 wide the room is 1280 - 200 - 154 = 926. Seven icons need 840 and keep their
    // size; eight need 960 and are drawn at about 0.96. An empty army takes scale 1 and avoids the
    // division by zero.
    icon_scale = n > 0 ? std::min(1.0, room / (n * kIconSpacing)) : 1.0;
    // Centre of the first icon, chosen so that the row is centred on the scene. Three icons at
    // scale 1 start 120 left of the middle, which puts the second one on it.
    unit_xstart = world().scene().width / 2.0 - (n / 2 - 0.5) * kIconSpacing * icon_scale;
    if (fw) {
        fw->sprites.loadSprite("UI/base_bg.png", "base_bg");
        fw->sprites.loadSprite("main_game/UI/win/coin.png", "lvl_win_coin");
        fw->sprites.loadSprite("main_game/UI/win/crystal.png", "lvl_win_crystal");
        fw->sprites.loadSprite("main_game/UI/win/divider.png", "lvl_win_divider");
    }
    // The units can go before anything is paid, since the payment works from the damage record and
    // not from the instances.
    clear_battlefield(world());
    // Comes before the results, so the victory or defeat sound that they start is not cut off.
    if (fw) fw->sm.stop_sound_type(framework::snd_type::effect);
}

void lvl_end_ctrl::user(int message) {
    framework::Game* game = framework::game_if_any(world());
    // Leaves before paid_ is touched, so a request that came without a game does not use up the
    // one payment.
    if (!game) return;
    if (message == kResults) {
        // Paid once: a second request would pay the battle again.
        if (paid_) {
            engine::log_warning("the level end was asked to pay its results twice; paid once");
            return;
        }
        // Set before the payment runs, so a second kResults arriving in the middle of it is
        // refused as well.
        paid_ = true;
        results(*game);
    } else if (message == kTripleReward) {
        triple_reward(*game);
    }
}

// Results -----------------------------------------------------------------------------------------

void lvl_end_ctrl::results(framework::Game& game) {
    framework::FrameworkState& fw = game.fw;
    // The commander's level before any experience is added. It has to be read here, because the
    // upgrade points below are the difference to the level afterwards.
    const int l0 = get_skeleton_lvl(fw.skeleton_lvl_xp, keys::skeleton_xp.get(fw));
    const double total = damage_total(strct_unit_damage);
    // A bad pool would go through the shares into saved experience, so it is replaced by 0 and the
    // rest of the level end goes on.
    if (!std::isfinite(xp_pool) || xp_pool < 0) {
        engine::log_error("experience pool " + std::to_string(xp_pool) +
                          " is not a usable amount; none is paid");
        xp_pool = 0;
    }
    // Doubled before any share is taken, so the commander and the units both gain from a victory.
    // With a pool of 100 and 30 of 120 damage dealt by the commander, he gets 200 x 30 / 120 = 50.
    if (win) xp_pool *= 2;
    add_xp = xp_share(xp_pool, strct_unit_damage, "skeleton", total);

    const int cur_lvl = static_cast<int>(keys::cur_lvl.get(fw));
    framework::level_rewards rewards;
    // The index comes from saved data and equals the level count once the last level is won, so it
    // is checked before use.
    if (cur_lvl >= 0 && static_cast<std::size_t>(cur_lvl) < fw.level_settings.size()) {
        rewards = fw.level_settings[static_cast<std::size_t>(cur_lvl)].rewards;
    } else {
        engine::log_error("level end on level " + std::to_string(cur_lvl) + ", which is not one of the " +
                          std::to_string(fw.level_settings.size()) + " levels; it pays nothing");
        // Set one by one, so that paying nothing does not depend on what a fresh level_rewards
        // holds.
        rewards.win_gold = rewards.win_crystals = rewards.lose_gold = 0;
        rewards.win_item = -1;
    }
    // Both only set the amounts of gold and crystals; they are added once, below, for either
    // outcome. This has to come before the experience is added, since victory() may still raise
    // add_xp.
    if (win)
        victory(game, cur_lvl, rewards);
    else
        defeat(game, cur_lvl, rewards);

    keys::money.add(fw, add_gold);
    keys::crystals.add(fw, add_crystals);
    const double xp = keys::skeleton_xp.add(fw, add_xp);
    // One point for each level gained: from level 3 to level 5 gives 2.
    keys::upgr_points.add(fw, get_skeleton_lvl(fw.skeleton_lvl_xp, xp) - l0);

    // Runs after the pool was doubled and before end_trials, which takes trial kinds out of
    // selected_units. In the other order a trial kind would get neither its experience nor its
    // icon for this battle.
    pay_units(game, total);
    camera_home();
    end_trials(game);
    save_results(game);

    new_item_text.make(world(), 24, framework::localize(world(), "new_item"), kBattleTextStyle, 200, 40);
    // From here on draw shows the results and a triple reward is accepted.
    inited = 1;
}

void lvl_end_ctrl::victory(framework::Game& game, int cur_lvl, const framework::level_rewards& rewards) {
    framework::FrameworkState& fw = game.fw;
    const int levels = static_cast<int>(fw.level_settings.size());
    fw.sm.play("victory_sound");

    if (item_grant_valid(rewards.win_item, fw.item_pool.size())) {
        idx_item = rewards.win_item;
        fw.sprites.loadSprite(std::string(assets::kSprEquipFrame), "spr_equip_frame");
        fw.sprites.loadSprite(std::string(assets::kSprEquipItems), "spr_equip_items2");
        // Added without looking for an earlier copy, so winning the same item again gives a second
        // entry.
        keys::inventory.edit(fw).emplace_back(idx_item);
        framework::keys::new_item.set(fw, 1);
        badge_ = true;
    } else if (rewards.win_item != -1) {
        engine::log_warning("level " + std::to_string(cur_lvl + 1) + " names item " +
                            std::to_string(rewards.win_item) + ", which is not in the item pool; no item");
    }

    // Winning one of the first two levels brings the commander at least to the experience
    // get_sk_lvl_xp gives for level cur_lvl + 1. If that is 100 and he has 40, he gains at least
    // 60. A larger damage share stands, and for a commander already past the mark the difference
    // is negative and changes nothing.
    if (cur_lvl < 2)
        add_xp = std::max(add_xp, get_sk_lvl_xp(fw.skeleton_lvl_xp, cur_lvl + 1) - keys::skeleton_xp.get(fw));

    const double cx = x;
    const double right = view_left(fw) + fw.view.game_width;
    const double bottom = view_top(fw) + fw.view.game_height;
    // After the last level there is no battle left to choose an army for, so the button is left
    // out.
    if (cur_lvl < levels - 1) {
        // clear of the triple-reward button above it at the shortest window
        auto* army = world().create<lvl_end_army_btn>(right - kCornerInset, bottom - 195, kLevelEndButtonDepth);
        army->image_xscale = army->image_yscale = 1.2;
    }

    // Asked for on every victory; grant_unit turns away a kind that is already owned or on trial.
    // The spearman waits for a win beyond the first level.
    grant_unit(game, "archer");
    if (cur_lvl > 0) grant_unit(game, "spearman");

    title.make(world(), 48, framework::localize(world(), "victory"), kBattleTextStyle, 400, 64);
    lvl_text.make(world(), 32, "Lvl " + std::to_string(cur_lvl + 1), kBattleTextStyle, 300, 44);
    auto* panel = world().create<lvl_end_win_panel>(cx, view_top(fw) + 80, depth - 1);
    // The panel borrows both images. They stay owned by the controller, which frees them in
    // clean_up.
    panel->spr_text = title.image;
    panel->spr_text2 = lvl_text.image;
    rewards_text.make(world(), 28, framework::localize(world(), "rewards"), kBattleTextStyle, 300, 40);

    add_gold = rewards.win_gold;
    add_crystals = rewards.win_crystals;
    make_amount_lines(add_gold, add_crystals, false);
    // Has to follow the raise of add_xp above, or the line would show less than is paid.
    make_exp_line();

    // Off the desktop, the button is made only if a video is ready at this moment. Its id is kept
    // so that triple_reward can remove it.
    if (game.device.is_desktop() || rewarded_video_available(world()))
        reward_btn = world().create<lvl_end_reward>(cx + 300, y - 20, -14000)->id();

    auto* next = world().create<lvl_end_next_btn>(right - kCornerInset, bottom - 70, kLevelEndButtonDepth);
    next->image_xscale = next->image_yscale = 1.2;
    auto* home = world().create<lvl_end_back_btn>(view_left(fw) + kCornerInset, bottom - 70, kLevelEndButtonDepth);
    home->image_xscale = home->image_yscale = 1.2;
    home->win = 1;
    // Sent after win is set, because the button picks its picture from it on this message.
    world().send(home->id(), lvl_end_back_btn::kChooseLook);
    world().create<lvl_end_shield>(cx - 400, y - 40, kLevelEndButtonDepth);

    // The last level won leaves cur_lvl at the level count, which the world map reads as the
    // game completed; it never goes beyond.
    keys::cur_lvl.set(fw, std::min(cur_lvl + 1, std::max(levels, 0)));
}

// Saved only once every change is made. user_params is the price: it records the level as won,
// so a run stopped before it keeps the battle unplayed, with experience it can pay once more.
void lvl_end_ctrl::save_results(framework::Game& game) {
    framework::save_change(game, {Saved::units_xp}, {Saved::user_params}, badge_);
}

void lvl_end_ctrl::grant_unit(framework::Game& game, const std::string& type) {
    framework::FrameworkState& fw = game.fw;
    // A kind on trial is passed over too. The trials end later in results(), so a further victory
    // can still grant it.
    if (keys::avail_units.holds(fw, type) || keys::trial_units.holds(fw, type)) return;
    keys::avail_units.edit(fw).emplace_back(type);
    framework::keys::new_unit.set(fw, 1);
    badge_ = true;
    // Each popup lies over the one before, backdrop and all, so the OK seen is the OK pressed.
    const int depth = kPopupDepth - 2 * world().count<lvl_end_new_unit>();
    // The count includes popups still open, so the first lies at depth -15000 and a second, opened
    // over it, at -15002.
    auto* popup = world().create<lvl_end_new_unit>(x, y, depth);
    popup->sprite_index =
        fw.sprites.loadSprite("main_game/UI/win/new_unit/" + type + ".png", "new_unit_" + type).image;
}

void lvl_end_ctrl::defeat(framework::Game& game, int cur_lvl, const framework::level_rewards& rewards) {
    framework::FrameworkState& fw = game.fw;
    // Without the rig, draw_defeat still shows the title, placed from the controller's own
    // position.
    if (auto rig = fw.sprites.loadSprite("main_game/UI/defeat/defeat_screen.json", "lvl_end_rip").skeleton) {
        skeleton = std::make_unique<engine::SkeletonInstance>(std::move(rig));
        skeleton->set_animation(0, "action", false);
    }
    fw.sm.play("defeat_sound");

    title.make(world(), 48, framework::localize(world(), "defeat"), kBattleTextStyle, 400, 64);
    // A defeat pays gold but no crystals: add_crystals keeps the 0 that create gave it.
    add_gold = rewards.lose_gold;
    make_amount_lines(add_gold, 0, false);
    make_exp_line();

    const int levels = static_cast<int>(fw.level_settings.size());
    const double bottom = view_top(fw) + fw.view.game_height;
    if (cur_lvl < levels) world().create<lvl_end_army_btn>(x, bottom - 45, kLevelEndButtonDepth);
    auto* leave = world().create<lvl_end_back_btn>(x - 200, y + 170, kLevelEndButtonDepth);
    leave->win = 0;
    world().send(leave->id(), lvl_end_back_btn::kChooseLook);
    world().create<lvl_end_restart_btn>(x + 200, y + 170, kLevelEndButtonDepth);
}

void lvl_end_ctrl::pay_units(framework::Game& game, double total) {
    framework::FrameworkState& fw = game.fw;
    const double icon_y = view_top(fw) + fw.view.game_height - 95;
    static const std::vector<double> kNoRow;
    std::vector<std::string> paid;
    for (const std::string& type : fw.selected_units) {
        // A kind listed twice is paid once.
        if (std::find(paid.begin(), paid.end(), type) != paid.end()) continue;
        // Counts the kinds paid so far and not the loop's steps, so a skipped duplicate leaves no
        // hole in the row of icons.
        const std::size_t position = paid.size();
        paid.push_back(type);
        const auto row_it = fw.unit_lvl_xp.find(type);
        // A kind without thresholds is still paid; its bar is then worked out from an empty row.
        const std::vector<double>& row = row_it == fw.unit_lvl_xp.end() ? kNoRow : row_it->second;
        const double before = keys::units_xp.get(fw, type);
        const double share =
            strct_unit_damage.count(type) ? xp_share(xp_pool, strct_unit_damage, type, total) : 0;
        const double after = keys::units_xp.add(fw, type, share);
        // A defeat pays the units as well, from the pool that was not doubled, but shows no icons
        // for them.
        if (!win) continue;
        // Needs the experience from both sides of the payment, since the bar shows the gain apart
        // from what was there before.
        const UnitBar bar = unit_bar(row, before, after);
        auto* icon = world().create<lvl_end_unit_icon>(
            unit_xstart + kIconSpacing * icon_scale * static_cast<double>(position), icon_y, depth - 2);
        icon->image_xscale = icon->image_yscale = icon_scale;
        icon->type = type;
        icon->spr_unit = fw.sprites.loadSprite("main_game/UI/win/" + type + ".png", "win_icon_" + type).image;
        icon->lvl = bar.lvl;
        icon->lvl_upped = bar.lvl_upped;
        // made larger for a smaller icon, so that drawn with it the label stays readable
        const int label_size = icon_scale < 1 ? kSmallIconLabelSize : 20;
        // Levels count from 0 and are shown from 1. The last argument grows with the label size in
        // whole numbers: 24 x 22 / 20 gives 26.
        icon->spr_lvl.make(world(), label_size, std::to_string(bar.lvl + 1) + " lvl", kInkTextStyle, 64,
                           24 * label_size / 20);
        icon->lvl_prog = bar.lvl_prog;
        icon->lvl_prog_old = bar.lvl_prog_old;
    }
}

// Trials last for one battle, won or lost. Dropping their kinds can leave selected_units empty,
// which is why Next and Start again check for that.
void lvl_end_ctrl::end_trials(framework::Game& game) {
    framework::FrameworkState& fw = game.fw;
    for (const engine::SavedValue& v : keys::trial_units.get(fw)) {
        // The list is saved data, so an entry that is not text is passed over before string() is
        // called on it.
        if (!v.is_string()) continue;
        // A kind that is also owned stays in the army.
        if (keys::avail_units.holds(fw, v)) continue;
        auto it = std::find(fw.selected_units.begin(), fw.selected_units.end(), v.string());
        if (it != fw.selected_units.end()) fw.selected_units.erase(it);
    }
    // Emptied only after the loop, which still reads the list.
    keys::trial_units.set(fw, engine::SavedList{});
}

// Buttons and icons are placed from view_x and view_y, so a camera left where the battle scrolled
// it would show them out of place. While a battle controller exists the move goes through it, and
// the renderer is set directly only without one.
void lvl_end_ctrl::camera_home() {
    const framework::FrameworkState* fw = framework::scene_state(world());
    if (!fw) return;
    if (main_game_ctrl* battle = battle_ctrl(world())) {
        battle->set_camera_x(fw->view.view_x);
    } else if (engine::Renderer* r = framework::renderer_of(world())) {
        r->set_camera(fw->view.view_x, fw->view.view_y, fw->view.game_width, fw->view.game_height);
    }
}

// Frees the old lines first, so triple_reward can call it again. With `always` false an amount of
// 0 gets no line; with it true the line reads "+0".
void lvl_end_ctrl::make_amount_lines(double gold, double crystals, bool always) {
    money_text.free(world());
    crystals_text.free(world());
    if (always || gold > 0) money_text.make(world(), 32, amount_line(gold), kBattleTextStyle, 240, 44);
    if (always || crystals > 0) crystals_text.make(world(), 32, amount_line(crystals), kBattleTextStyle, 240, 44);
}

void lvl_end_ctrl::make_exp_line() {
    // Only the line is rounded: 49.6 shows as 50, while 49.6 is what was added.
    const std::string value = std::to_string(std::llround(add_xp));
    exp_text.make(world(), 28, framework::localize(world(), "exp", value), kBattleTextStyle, 260, 40);
}

// Triple reward ----------------------------------------------------------------------------------

void lvl_end_ctrl::triple_reward(framework::Game& game) {
    // Before the results are paid the amounts are still 0, so accepting the request then would use
    // up the one triple reward for nothing.
    if (!inited || tripled_) {
        engine::log_warning(inited ? "the triple reward was already paid; paid once"
                                   : "a triple reward before the results were paid; nothing is paid");
        return;
    }
    tripled_ = true;
    // The single amount was paid with the results, so two more make three. For 50 gold, 100 is
    // added here and the line reads +150.
    keys::money.add(game.fw, 2 * add_gold);
    keys::crystals.add(game.fw, 2 * add_crystals);
    // Experience is not tripled, so units_xp does not need saving again.
    framework::save(game, Saved::user_params);
    make_amount_lines(3 * add_gold, 3 * add_crystals, true);
    game.fw.sm.play("snd_reward");
    world().destroy(reward_btn);
    reward_btn = engine::none;
}

// Frames ------------------------------------------------------------------------------------------

void lvl_end_ctrl::animation_end(int track) {
    if (track == 0 && skeleton && skeleton->animation_name(0) == "action")
        skeleton->set_animation(0, "idle", true);
}

// clean_up may run again when the controller is destroyed, so freeing a text has to bear a second
// call.
void lvl_end_ctrl::room_end() {
    clean_up();
}

void lvl_end_ctrl::clean_up() {
    for (OwnedText* t :
         {&title, &lvl_text, &rewards_text, &money_text, &crystals_text, &exp_text, &new_item_text})
        t->free(world());
}

void lvl_end_ctrl::draw() {
    engine::Renderer* r = framework::renderer_of(world());
    const framework::Game* game = framework::game_if_any(world());
    if (!r || !game) return;
    // Drawn even before the results are in, so the cleared battlefield stays behind the
    // background.
    draw_centred(*r, game->fw.sprites.image("base_bg"), x, y);
    if (!inited) return;
    if (win)
        draw_victory(*r, *game);
    else
        draw_defeat(*r, *game);
}

void lvl_end_ctrl::draw_victory(engine::Renderer& r, const framework::Game& game) {
    const framework::SpriteCache& sprites = game.fw.sprites;
    const std::int64_t divider = sprites.image("lvl_win_divider");
    draw_centred(r, divider, x, y - 100);
    draw_centred(r, divider, x, y + 70);
    draw_centred(r, rewards_text.image, x, y - 75);
    // Without a money text the coin is passed as -1 too, so draw_row skips both and no lone coin
    // appears.
    draw_row(r, {{money_text.image, 1}, {money_text.image >= 0 ? sprites.image("lvl_win_coin") : -1, 1}}, x,
             y - 30);
    draw_row(
        r, {{crystals_text.image, 1}, {crystals_text.image >= 0 ? sprites.image("lvl_win_crystal") : -1, 1}},
        x, y + 25);
    // idx_item stays -1 when no item was won, and the upper bound guards the pool lookup below.
    if (idx_item >= 0 && static_cast<std::size_t>(idx_item) < game.fw.item_pool.size()) {
        const double ix = x - 240;
        const double iy = y - 20;
        const int rare = game.fw.item_pool[static_cast<std::size_t>(idx_item)].rare_lvl;
        // The frame is picked by the item's rarity and the picture by its index in the pool. The
        // frame goes first so that it lies behind.
        draw_strip_frame(r, sprites.image("spr_equip_frame"), assets::kSprEquipFrameFrames, rare, ix, iy,
                         kItemScale);
        draw_strip_frame(r, sprites.image("spr_equip_items2"), assets::kSprEquipItemsFrames, idx_item, ix, iy,
                         kItemScale);
        // its label above it: below, it would run into the experience line beside
        draw_centred(r, new_item_text.image, ix, iy - kItemLabelAbove);
    }
    draw_centred(r, exp_text.image, x - 400, y + 40);
}

void lvl_end_ctrl::draw_defeat(engine::Renderer& r, const framework::Game& game) {
    if (skeleton) {
        engine::draw_skeleton(r, *this);
        // The title is placed from this bone on each draw, so it moves with the stone while the
        // animation plays.
        if (auto grob =
                skeleton->bone_scene("grob", engine::SkeletonPlacement{x, y, image_xscale, image_yscale, 0}))
            draw_centred(r, title.image, grob->x, grob->y - kTitleAboveGrob);
    } else {
        draw_centred(r, title.image, x, y - kTitleAboveGrob);
    }
    // Experience and money each on a side of the stone, clear of its writing and of each other.
    draw_centred(r, exp_text.image, x - kDefeatSideX, y + kDefeatLineBelow);
    // No gold means no money text, and going on would draw the coin alone.
    if (money_text.image < 0) return;
    draw_row(r, {{money_text.image, 1}, {game.fw.sprites.image("lvl_win_coin"), 1}}, x + kDefeatSideX,
             y + kDefeatLineBelow);
}

}  // namespace battle
