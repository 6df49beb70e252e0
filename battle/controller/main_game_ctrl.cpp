/*
 * Builds a battle from the current level, runs its camera and ends it. create calls set_up, which
 * fills the shared BattleState that the cards, enemies, cart and commander are then given; unless
 * that succeeds, built_ stays false and the frame, message and drawing methods leave the battle
 * alone. Outcomes arrive as messages to user: win and defeat lead to end_battle, while the boss
 * message starts a pan that step advances until pan_step sends the message that sets the boss
 * going. The controller lives through the pause scene and is destroyed on any other scene change.
 */
#include "battle/controller/main_game_ctrl.h"

#include <algorithm>
#include <cmath>

#include "battle/boss/boss.h"
#include "battle/cart/cart.h"
#include "battle/commander/skeleton.h"
#include "battle/controller/battle_launch.h"
#include "battle/controller/game_timer.h"
#include "battle/controller/record_sounds.h"
#include "battle/controls/battle_controls.h"
#include "battle/controls/spawn_btn.h"
#include "battle/level_end/end_splash.h"
#include "battle/level_end/lvl_end_ctrl.h"
#include "battle/pause/pause_btn.h"
#include "battle/pause/pause_ctrl.h"
#include "battle/rules/battle_rules.h"
#include "battle/rules/levels.h"
#include "battle/search/target_search.h"
#include "battle/state/rig_textures.h"
#include "battle/units/create_unit.h"
#include "engine/app/runtime.h"
#include "engine/core/easing.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "engine/skeleton/skeleton_instance.h"
#include "framework/data/data_files.h"
#include "framework/game.h"
#include "framework/saved/saved_keys.h"
#include "framework/scenes/scene_state.h"
#include "framework/scenes/scenes.h"
#include "framework/view/setup_view.h"

namespace battle {
namespace {

// The strip lies behind everything the battle draws.
constexpr int kCtrlDepth = 1000;
constexpr int kControlDepth = -15000;
// Lower depths are drawn nearer, so the pause button lies over the other controls.
constexpr int kPauseBtnDepth = -16000;
constexpr int kPanFrames = 30;
// The card row stays clear of the joystick (140 wide at 150) and the attack button (120 wide at
// 120 from the right), with a little air.
constexpr double kCardsLeftOfView = 150 + 70 + 8;
// With a view 1024 wide starting at 0, the cards get the span from 228 to 836.
constexpr double kCardsRightOfView = 120 + 60 + 8;
constexpr double kFrontOffsetY = 513;

// The game's one easing curve, shared with the world map's scrolling.
double pan_curve(double p) {
    return engine::ease::in_out_sine(p);
}

bool in_list(const std::vector<std::string>& list, const std::string& v) {
    return std::find(list.begin(), list.end(), v) != list.end();
}

}  // namespace

// Null when no battle is running, so callers test the result.
main_game_ctrl* battle_ctrl(const engine::World& world) {
    return world.first<main_game_ctrl>();
}

main_game_ctrl::main_game_ctrl() : state_(std::make_unique<BattleState>()) {}

main_game_ctrl::~main_game_ctrl() = default;

// This and the getters below fall back to the origin and the reference size when there is no scene
// state, so callers need no test of their own.
double main_game_ctrl::view_x() const {
    const auto* fw = framework::scene_state(world());
    return fw ? fw->view.view_x : 0;
}
double main_game_ctrl::view_y() const {
    const auto* fw = framework::scene_state(world());
    return fw ? fw->view.view_y : 0;
}
double main_game_ctrl::game_width() const {
    const auto* fw = framework::scene_state(world());
    return fw ? fw->view.game_width : framework::kRefWidth;
}
double main_game_ctrl::game_height() const {
    const auto* fw = framework::scene_state(world());
    return fw ? fw->view.game_height : framework::kRefHeight;
}
double main_game_ctrl::camera_width() const {
    return game_width();
}

// The one place that moves the camera: it keeps camera_x_, the copies in BattleState and the
// renderer in step. cx is the left edge, so 100 with a width of 1024 puts mg_cam_end at 1124.
// Setting camera_x_ alone would leave the state and the picture behind.
void main_game_ctrl::set_camera_x(double cx) {
    camera_x_ = cx;
    state_->camera_x = cx;
    state_->mg_cam_beg = cx;
    state_->mg_cam_end = cx + camera_width();
    if (engine::Renderer* r = framework::renderer_of(world()))
        r->set_camera(cx, view_y(), game_width(), game_height());
}

void main_game_ctrl::room_start() {
    // The controller outlives a pause, so the renderer is given the battle's camera again when a
    // scene starts.
    if (built_) set_camera_x(camera_x_);
}

double main_game_ctrl::screen_fixed_x(double creation_x) const {
    // Turns a position laid out against the view into a world position that follows the camera:
    // created at 512 with the view at 0, an object belongs at 812 once the camera is at 300.
    return camera_x_ + (creation_x - view_x());
}

// Set-up ----------------------------------------------------------------------------------------

void main_game_ctrl::create() {
    depth = kCtrlDepth;
    framework::Game* game = framework::game_if_any(world());
    if (!game) {
        engine::log_error("the battle needs the game's state; nothing is built");
        return;
    }
    built_ = set_up(*game);
}

// This only logs and raises a flag for step. The caller must still return false, so that built_
// stays false and the half-made battle does not run.
void main_game_ctrl::leave_broken(const std::string& why) {
    engine::log_error("no battle: " + why + "; back to the world map");
    // From the first frame: a change asked for while the scene is still being entered is lost.
    leave_ = true;
}

// The order of the steps matters. choose_ally_kinds comes before fill_state, which looks up a
// level for each chosen kind; fill_state comes before anything that is handed the state; and the
// borders are settled before the commander is created and the search regions are set. A false
// return leaves the controller waiting for step to go back to the world map.
bool main_game_ctrl::set_up(framework::Game& game) {
    framework::FrameworkState& fw = game.fw;
    // A missing level reads as -1 and fails the range check below.
    const double lvl_value = fw.user_params.number(framework::keys::cur_lvl.name, -1);
    const auto count = static_cast<double>(fw.level_settings.size());
    // Only a whole number inside the list may reach the cast and the index: with 10 levels 0 to 9
    // pass, while 10, 2.5 and infinity are refused.
    if (!std::isfinite(lvl_value) || lvl_value < 0 || lvl_value >= count ||
        lvl_value != std::floor(lvl_value)) {
        leave_broken("cur_lvl " + std::to_string(lvl_value) + " is not one of the " +
                     std::to_string(fw.level_settings.size()) + " levels");
        return false;
    }
    const int cur_lvl = static_cast<int>(lvl_value);
    const framework::level_record& record = fw.level_settings[static_cast<std::size_t>(cur_lvl)];
    if (record.backgrounds.empty()) {
        leave_broken("level " + std::to_string(cur_lvl) + " has no backgrounds");
        return false;
    }

    // The view, the flags and the boss pan start afresh.
    framework::setup_view(world());
    camera_x_ = view_x();
    state_->camera_move = game_ended = level_end = false;
    pan_start = pan_end = -1;
    pan_counter = -1;
    // The kinds that get cards.
    choose_ally_kinds(game);
    // The health-bar images every unit draws with.
    state_->hp_base = fw.sprites.loadSprite("main_game/UI/healthbar.png", "hp_base").image;
    state_->hp_full = fw.sprites.loadSprite("main_game/UI/health_full.png", "hp_full").image;
    // The level label.
    if (game.runtime) {
        level_label_ = game.runtime->text().render_text(32, "lvl " + std::to_string(cur_lvl + 1), 6);
        if (level_label_ != engine::kNoImage) game.runtime->gfx().center_origin(level_label_);
    }
    // The battle's tallies.
    state_->xp_pool = 0;
    // The commander's tally starts here; each ally kind gets its own when the cards are made.
    state_->strct_unit_damage = {{"skeleton", 0}};
    // The backgrounds, and the right border they give.
    backgrounds = record.backgrounds;
    load_backgrounds(game);
    // The spells of the worn items.
    const std::vector<int> skills = get_equip_skills(fw.user_params, fw.item_pool);
    // The unit files read again when they can be (a bad copy keeps what start-up read).
    framework::load_ally_unit_config(game);
    framework::load_enemy_unit_config(game);
    fill_state(game);
    // The controls, the countdown and the cards.
    create_joystick(world(), *state_);
    auto* t = world().create<game_timer>(world().scene().width / 2.0, view_y() + 50, kControlDepth);
    // The cap is applied before the cast, because a huge time would not fit an int. The timer's
    // create has already drawn its text with no time set, hence the second rebuild below.
    t->time = static_cast<int>(std::min(record.time, 1e6));
    t->rebuild_text();
    timer = t->id();
    const int n = static_cast<int>(ally_kinds.size());
    const CardRow row = fit_card_row(world().scene().width / 2.0, n, kCardWidth, view_x() + kCardsLeftOfView,
                                     view_x() + game_width() - kCardsRightOfView);
    for (int i = 0; i < n; ++i) {
        const std::string& kind = ally_kinds[static_cast<std::size_t>(i)];
        // The tally is made even if the kind gets no card.
        state_->strct_unit_damage[kind] = 0;
        if (spawn_btn* card = create_spawn_btn(row.first_x + row.spacing * i, view_y() + game_height() - 70, kind))
            card->fit = row.scale;
    }
    // A spell button per worn spell.
    create_skill_btns(world(), *state_, skills);
    // The enemy side (enemy archers aim by the level).
    state_->cur_lvl = cur_lvl;
    level = load_level_game(world(), *state_, record, cur_lvl);
    // Every wall, tower and soldier of the level lost (an unusable enemy file drops them all)
    // leaves the boss alone: a battle the allies win by walking, and that pays.
    const int failed = record.dropped + level.skipped;
    // A level that places nothing but a boss on purpose has no failures and is still played. So is
    // one that lost some placements but kept a single wall, tower or soldier.
    if (failed > 0 && level.walls == 0 && level.towers == 0 && level.units == 0) {
        leave_broken("none of the " + std::to_string(failed) + " placements of level " +
                     std::to_string(cur_lvl) + " could be built");
        return false;
    }
    // The cart rolls in.
    make_cart(game);
    // The boss bounds the walk, and the search regions reach as far.
    if (level.boss) right_border = level.boss->x - 200;
    // make_cart has just set border_left from the cart, so the two borders can be compared only
    // now.
    if (right_border < state_->border_left)
        engine::log_warning("level " + std::to_string(cur_lvl) + ": right border " +
                            std::to_string(right_border) +
                            " lies left of the left border; walks are held between the two either way");
    // Stored before the commander is created, since the commander is given this state.
    state_->border_right = right_border;
    // The commander walks in beside the cart.
    if (battle::skeleton* c = create_commander(world(), *state_, fw))
        connect_commander(world(), *c, fw.sk_stats);
    state_->set_regions(right_border);
    // The attack and pause buttons.
    create_attack_btn(world(), *state_);
    world().create<PauseBtn>(view_x() + 40, view_y() + 40, kPauseBtnDepth);
    return true;
}

// Cards follow the order of the owned lists, not of the selection. With A and B available, B and C
// on trial, and C and B selected, the result is B, C: a kind in both lists is taken once, and a
// selected kind that is not owned is left out.
void main_game_ctrl::choose_ally_kinds(framework::Game& game) {
    const framework::FrameworkState& fw = game.fw;
    ally_kinds.clear();
    for (const framework::ListKey& key : {framework::keys::avail_units, framework::keys::trial_units})
        for (const engine::SavedValue& v : key.get(fw))
            if (v.is_string() && in_list(fw.selected_units, v.string()) && !in_list(ally_kinds, v.string()))
                ally_kinds.push_back(v.string());
}

void main_game_ctrl::load_backgrounds(framework::Game& game) {
    engine::Renderer* r = game.runtime ? &game.runtime->gfx() : nullptr;
    bg_images_.clear();
    for (const std::string& name : backgrounds) {
        // A level may repeat a background; its images are loaded once and shared by name.
        if (bg_images_.count(name)) continue;
        Background b;
        const std::string base = "main_game/backgrounds/spr_bg_" + name;
        b.back = game.fw.sprites.loadSprite(base + ".png", "spr_bg_" + name).image;
        b.front = game.fw.sprites.loadSprite(base + "_front.png", "spr_bg_" + name + "_front").image;
        if (r) {
            // An image that failed to load counts as zero wide, so it takes up no room in the row.
            b.width = r->image_exists(b.back) ? r->image_width(b.back) : 0;
            b.front_width = r->image_exists(b.front) ? r->image_width(b.front) : 0;
            // The front strip hangs from its bottom middle, which is the point draw_end places.
            if (r->image_exists(b.front)) r->set_origin(b.front, b.front_width / 2, r->image_height(b.front));
        }
        bg_images_[name] = b;
    }
    // The border is the distance from the middle of the first background to the middle of the
    // last. Three backgrounds 1000 wide give 500 + 1000 + 500 = 2000, and a single one gives 0.
    // set_up puts the boss's border in its place when the level has a boss.
    right_border = 0;
    for (std::size_t i = 0; i < backgrounds.size(); ++i) {
        const double w = bg_images_[backgrounds[i]].width;
        if (i > 0) right_border += w / 2;
        if (i + 1 < backgrounds.size()) right_border += w / 2;
    }
}

void main_game_ctrl::fill_state(framework::Game& game) {
    framework::FrameworkState& fw = game.fw;
    BattleState& s = *state_;
    s.view_x = view_x();
    s.view_y = view_y();
    s.game_width = game_width();
    s.game_height = game_height();
    s.camera_x = camera_x_;
    s.controller = id();
    // The two callbacks let battle objects move the camera and call squads through the state
    // alone. They capture this, so they must not be called after the controller is gone. An
    // unchanged position is skipped to spare the renderer a needless update.
    s.move_camera = [this](double cx) {
        if (cx != camera_x_) set_camera_x(cx);
    };
    s.live_view = &fw.view;
    s.spawn_squad = [this](const std::string& type) { spawn_squad(type); };
    s.ally_unit_config = &fw.ally_unit_config;
    s.enemy_unit_config = &fw.enemy_unit_config;
    s.ally_levels.clear();
    for (const std::string& kind : ally_kinds) {
        const auto row = fw.unit_lvl_xp.find(kind);
        // A kind with no experience table counts as level 0.
        s.ally_levels[kind] = row == fw.unit_lvl_xp.end()
                                  ? 0
                                  : get_unit_lvl(row->second, framework::keys::units_xp.get(fw, kind));
    }
    sounds_ = std::make_unique<RecordSounds>(fw.sm);
    // The state borrows this pointer, and rigs below; the controller owns both objects and must
    // keep them as long as the state is in use.
    s.sm = sounds_.get();
    framework::SpriteCache* cache = &fw.sprites;
    // The cache is captured by itself because loading a rig needs nothing else from the
    // controller.
    s.load_rig = [cache](std::string_view path, std::string_view name) {
        return cache->loadSprite(std::string(path), std::string(name)).skeleton;
    };
    if (game.runtime) rigs_ = std::make_unique<RigTextures>(game.runtime->gfx());
    // Null when there is no runtime, so drawing code has to test it, as construction::draw does.
    s.rigs = rigs_.get();
    s.cart_inited = false;
    s.boss_camera_move = false;
    s.cart_x = 50;
    s.cart_y = 250;
    // A first value, 300 here; make_cart sets it again from the front layer.
    s.border_left = s.cart_x + 250;
    s.mg_cam_beg = camera_x_;
    s.mg_cam_end = camera_x_ + camera_width();
}

// The cart is two instances, so that things can be drawn between its far and near sides. With
// cart_y at 250 the back gets depth -245 and the front -390, and whatever has a depth between them
// appears inside the cart. A rig that fails to load leaves a layer without a skeleton, but the
// layer still exists, so the ids and the left border hold.
void main_game_ctrl::make_cart(framework::Game& game) {
    auto layer = [&](const char* file, const char* name, int layer_depth) {
        auto* c = world().create<cart>(state_->cart_x, state_->cart_y, layer_depth, *state_);
        if (auto rig = game.fw.sprites.loadSprite(std::string("main_game/cart/") + file, name).skeleton) {
            c->skeleton = std::make_unique<engine::SkeletonInstance>(std::move(rig));
            c->skeleton->set_animation(0, "action", false);
        }
        return c;
    };
    cart* back = layer("ally_cart_bg.json", "ally_cart_bg", static_cast<int>(-(state_->cart_y - 5)));
    cart_back = back->id();
    play_capped(state_->sm, "snd_cart");
    cart* front = layer("ally_cart_fg.json", "ally_cart_fg", static_cast<int>(-(state_->cart_y + 140)));
    // The front layer alone is marked as the spawner, so the pair does not act twice.
    front->spawner = 1;
    cart_front = front->id();
    state_->border_left = front->x + 250;
}

// Returns null when the game state is missing or the kind has no parameters; the caller then
// leaves a gap in the row, whose spacing was worked out for all the kinds.
spawn_btn* main_game_ctrl::create_spawn_btn(double bx, double by, const std::string& type) {
    framework::Game* game = framework::game_if_any(world());
    if (!game) return nullptr;
    const auto config = game->fw.ally_unit_config.find(type);
    if (config == game->fw.ally_unit_config.end() || config->second.parameters.empty()) {
        engine::log_error("no card for " + type + ": the kind has no unit parameters");
        return nullptr;
    }
    const auto& params = config->second.parameters;
    const int lvl = state_->ally_levels.count(type) ? state_->ally_levels.at(type) : 0;
    // A level beyond the table uses its last row: level 7 with five rows reads index 4. The empty
    // table was refused above, because it would give the clamp an upper bound of -1. The card
    // itself keeps the level as it was.
    const auto& stats =
        params[static_cast<std::size_t>(std::clamp(lvl, 0, static_cast<int>(params.size()) - 1))];
    const double f = get_unit_cd_factor(game->fw, type);
    auto* card = world().create<spawn_btn>(bx, by, kControlDepth, *state_);
    card->lvl = lvl;
    card->type = type;
    card->squad_cnt = static_cast<int>(framework::keys::squads_cnt.get(game->fw, type));
    card->spawn_cd = card_cooldown_frames(stats.spawn_cd, f);
    card->cur_cd = card_cooldown_frames(stats.start_cd, f);
    card->xstart = bx;
    card->card_image = card->create_spawn_btn_sprite();
    card->image_angle = world().random().irandom_range(-5, 5);
    card->image_alpha = 0;
    return card;
}

void main_game_ctrl::spawn_squad(const std::string& type) {
    // Either layer is enough for the squad to come from the cart. With neither, it starts at the
    // view's left edge.
    const bool has_cart = world().exists(cart_front) || world().exists(cart_back);
    // With the cart at 50 the squad starts around -160, and riders another 100 further left.
    double base_x = has_cart ? state_->cart_x - 210 : view_x();
    const double cart_y = has_cart ? state_->cart_y + 15 : 340;
    engine::Random& rnd = world().random();
    // A catapult comes alone on its own line, whatever the squad count says.
    if (type == "catapult") {
        const double cy = 230 + rnd.irandom_range(-15, 15);
        create_unit(world(), *state_, base_x, cy, type, true);
        return;
    }
    if (type == "rider") base_x -= 100;
    framework::Game* game = framework::game_if_any(world());
    // Without the game state the squad is a single unit.
    const int n = game ? static_cast<int>(framework::keys::squads_cnt.get(game->fw, type)) : 1;
    for (const Offset& o : squad_offsets(n)) {
        const double add = o.oy + rnd.irandom_range(-15, 15);
        const double ux = base_x + o.ox + rnd.irandom_range(-50, 50);
        unit* u = create_unit(world(), *state_, ux, 340 + add, type, true);
        // The unit is created at its full spread and then moved to the cart's line with a sixth of
        // it. With the cart at 250 and an offset of 12, it is created at y 352 and then stands at
        // 265 + 2 = 267.
        u->y = cart_y + add / 6;
    }
}

// Frames ----------------------------------------------------------------------------------------

void main_game_ctrl::begin_step() {
    if (built_) refill_regions(*state_, world());
}

void main_game_ctrl::step() {
    // Tested ahead of built_, because a battle that asks to leave was not built. Clearing the flag
    // first makes the request go out once.
    if (leave_) {
        leave_ = false;
        framework::room_goto_ext(world(), framework::room::menu, framework::kTransitionFade, 1);
    }
    if (!built_) return;
    if (pan_counter >= 0) pan_step();
    framework::Game* game = framework::game_if_any(world());
    // On desktop, W wins the battle and L loses it.
    if (game && game->device.is_desktop() && game->runtime) {
        static const engine::KeyCode win_key = engine::key_from_name("W");
        static const engine::KeyCode lose_key = engine::key_from_name("L");
        const engine::Input& in = game->runtime->input();
        if (in.key_pressed(win_key)) user(kWinMessage);
        if (in.key_pressed(lose_key)) user(kDefeatMessage);
    }
}

void main_game_ctrl::pan_step() {
    // The counter runs from 30 down to 0, so p goes from 0 to 1. Halfway, at 15, the curve also
    // gives one half: a pan from 1000 to 2000 stands at 1500.
    const double p = static_cast<double>(kPanFrames - pan_counter) / kPanFrames;
    if (p >= 1) {
        // The last step takes the target itself, free of rounding from the curve. The done message
        // then sets the counter to -1, which keeps step from calling this again.
        set_camera_x(pan_end);
        state_->mg_cam_beg = camera_x_;
        state_->mg_cam_end = camera_x_ + camera_width();
        user(kBossPanDoneMessage);
        return;
    }
    set_camera_x(pan_start + pan_curve(p) * (pan_end - pan_start));
    state_->mg_cam_beg = camera_x_;
    state_->mg_cam_end = camera_x_ + camera_width();
    --pan_counter;
}

void main_game_ctrl::user(int message) {
    if (!built_) return;
    switch (message) {
        case kWinMessage:
            end_battle(1);
            break;
        case kDefeatMessage:
            end_battle(0);
            break;
        case kBossCameraMessage:
            // This also stops the countdown, which tests the flag, so time cannot run out during
            // the pan.
            state_->boss_camera_move = true;
            pan_start = camera_x_;
            // The pan stops with the boss three quarters of the way across the view: a boss at
            // 3000 and a width of 1024 give 3000 - 768 = 2232.
            pan_end = level.boss ? level.boss->x - game_width() * 3 / 4 : -1;
            pan_counter = kPanFrames;
            // The camera pans to the right only. With no boss, a target below zero or one left of
            // the camera, the pan counts as done at once and the boss starts without it.
            if (pan_end < 0 || pan_end < pan_start)
                user(kBossPanDoneMessage);
            else
                state_->camera_move = true;
            break;
        case kBossPanDoneMessage:
            state_->camera_move = false;
            pan_counter = -1;
            // Kept in two places: the countdown reads the controller's flag, while the state's
            // copy is for objects that hold just the state.
            game_ended = true;
            state_->game_ended = true;
            // Units are halted before the boss is told to run.
            for (unit* u : world().each<unit>()) u->move_speed = 0;
            world().send(level.boss_id, kBossRunMessage);
            break;
        default:
            break;
    }
}

void main_game_ctrl::end_battle(int win) {
    // The first outcome stands. A defeat that arrives after a win, or the same message twice, is
    // dropped here, so the result is recorded and the end screen opened once.
    if (level_end) return;
    level_end = true;
    battle_result r;
    r.win = win;
    r.strct_unit_damage = state_->strct_unit_damage;
    r.xp_pool = state_->xp_pool;
    r.frame = world().frame();
    result = r;
    // The result is copied to the persistent keeper because this controller goes away with its
    // scene.
    record_outcome(world(), r);
    engine::log_info(std::string("battle ended: ") + (win ? "win" : "defeat") + ", xp_pool " +
                     std::to_string(r.xp_pool));
    open_level_end(world(), r);
}

void main_game_ctrl::on_alarm(int index) {
    // Alarm 0 asks for the pause, which is refused once the end of the level has begun.
    if (index != 0 || !built_ || level_end) return;
    open_pause(world());
}

void main_game_ctrl::room_end() {
    const framework::FrameworkState* fw = framework::scene_state(world());
    // Going to the pause keeps the battle in memory to return to. Any other next scene, or missing
    // scene state, ends it, and BattleState goes with the controller.
    if (!fw || fw->room_next_ != framework::room::pause) world().destroy(id());
}

void main_game_ctrl::clean_up() {
    if (engine::Renderer* r = framework::renderer_of(world())) r->free_image(level_label_);
    level_label_ = -1;
}

// Drawing ---------------------------------------------------------------------------------------

void main_game_ctrl::draw() {
    engine::Renderer* r = framework::renderer_of(world());
    if (!built_ || !r) return;
    // The first background is centred in the scene, and each next one is half its neighbour's
    // width plus half its own further on. Widths of 1000 and 1200 in a scene 1024 wide put the
    // middles at 512 and 1612. load_backgrounds measures the border with the same steps, so the
    // two must change together.
    double bx = world().scene().width / 2.0;
    const double by = world().scene().height / 2.0;
    for (std::size_t i = 0; i < backgrounds.size(); ++i) {
        const Background& b = bg_images_[backgrounds[i]];
        if (i > 0) bx += b.width / 2;
        if (r->image_exists(b.back)) r->draw_image(b.back, 0, bx, by);
        bx += b.width / 2;
    }
}

void main_game_ctrl::draw_end() {
    engine::Renderer* r = framework::renderer_of(world());
    // The front strip and the level label vanish as soon as the level has ended.
    if (!built_ || !r || level_end) return;
    double bx = world().scene().width / 2.0;
    // y is the strip's bottom edge: in a scene 575 high it lies at 287.5 + 513 = 800.5.
    const double by = world().scene().height / 2.0 + kFrontOffsetY;
    for (std::size_t i = 0; i < backgrounds.size(); ++i) {
        const Background& b = bg_images_[backgrounds[i]];
        // The front strips are spaced by their own widths, which may differ from those of the
        // backs.
        if (i > 0) bx += b.front_width / 2;
        if (r->image_exists(b.front)) r->draw_image(b.front, 0, bx, by);
        bx += b.front_width / 2;
    }
    if (r->image_exists(level_label_)) {
        const double lw = r->image_width(level_label_);
        const double lh = r->image_height(level_label_);
        // The label's origin is its middle, so half its size is taken off to leave a margin of 20.
        // It is placed from camera_x_, which holds it in the top right corner as the camera moves.
        r->draw_image(level_label_, 0, camera_x_ + camera_width() - lw / 2 - 20, view_y() + 20 + lh / 2);
    }
}

void register_battle_scene(engine::World& world) {
    // The scene builds itself from this one instance; its create makes everything else.
    world.add_scene({"main_game", framework::room::main_game, 1024, 575, [](engine::World& w) {
                         w.create<main_game_ctrl>(w.scene().width / 2.0, w.scene().height / 2.0, kCtrlDepth);
                     }});
    register_end_splash_scenes(world);
}

}  // namespace battle
