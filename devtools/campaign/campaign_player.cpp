/*
 * Plays the campaign through the running game by queueing touches and running frames, as a player
 * would. play goes through the levels and their retries, fight follows one battle to its end, and
 * battle_frame chooses the touches of each frame from the state of the world. Touches wait in
 * queued_ until the input hook hands them over in the next frame, so a press takes effect only
 * once a frame has run. The flags walking_ and striking_ and the optional press_ remember what
 * each finger is doing between frames. Each battle is written as one JSON line, and a summary line
 * closes the run.
 */
#include "devtools/campaign/campaign_player.h"

#include <SDL_keycode.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <ostream>
#include <unordered_set>

#include "battle/commander/skeleton.h"
#include "battle/constructions/construction.h"
#include "battle/controller/game_timer.h"
#include "battle/controller/main_game_ctrl.h"
#include "battle/controls/joystick2.h"
#include "battle/controls/skelet_attack_btn.h"
#include "battle/controls/skeleton_skill_btn.h"
#include "battle/controls/spawn_btn.h"
#include "battle/level_end/level_end_buttons.h"
#include "battle/rules/levels.h"
#include "battle/units/unit.h"
#include "engine/app/runtime.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "framework/game.h"
#include "framework/saved/saved_keys.h"
#include "framework/scenes/scenes.h"
#include "framework/scenes/swap_room.h"
#include "framework/touch/mtPool.h"
#include "framework/touch/touch_input.h"

namespace devtools {
namespace {

// How near the commander stands to what he strikes; his melee reach is a little more.
constexpr double kStrikeReach = 110;
// Battles longer than this are given up (the level's timer ends them long before).
constexpr std::int64_t kBattleFrameLimit = 60 * 60 * 12;

}  // namespace

// The input hook captures this and takes the place of the one set before, so the player must
// outlive the frames that the world runs after this point.
CampaignPlayer::CampaignPlayer(engine::Runtime& runtime, framework::Game& game, CampaignOptions options)
    : runtime_(runtime), game_(game), options_(std::move(options)), rng_(options_.seed) {
    engine::World& world = game_.world;
    // The runtime's own input stage, with the player's touches put in after the frame's reset.
    world.hooks.input = [this] {
        engine::Input& in = runtime_.input();
        in.begin_frame();
        for (const Touch& t : queued_) {
            // The move flag is tested first because move_to queues its entries with the down flag
            // set as well; in the other order each drag step would arrive as a new press.
            if (t.move)
                in.touch_move(t.id, t.x, t.y);
            else if (t.down)
                in.touch_down(t.id, t.x, t.y);
            else
                in.touch_up(t.id);
        }
        queued_.clear();
        if (game_.ads) game_.ads->take_input(in);
        framework::mtPool* pool = game_.world.first<framework::mtPool>();
        if (!pool) return;
        const framework::TouchFrame f = framework::read_touch_frame(in);
        if (f.back_pressed) in.consume_back();
        pool->dispatch(f);
    };
}

CampaignPlayer::~CampaignPlayer() = default;

// Frames -------------------------------------------------------------------------------------

double CampaignPlayer::saved(const framework::NumberKey& key) const {
    return key.get(game_.fw);
}

void CampaignPlayer::frame() { game_.world.run_frame(); }

void CampaignPlayer::frames(int n) {
    for (int i = 0; i < n; ++i) frame();
}

std::string CampaignPlayer::scene() const { return game_.world.scene_name(); }

// A scene counts as settled only when no change is pending and neither a swap_room nor a
// free_res_ctrl is left in the world; the scene name alone may already be right while one of them
// still exists.
bool CampaignPlayer::settled() const {
    const engine::World& w = game_.world;
    return !w.change_pending() && w.count<framework::swap_room>() == 0 && w.count<framework::free_res_ctrl>() == 0;
}

// The state is checked before each frame and once more after the last, so a limit of 0 runs
// nothing and just reports whether the scene is settled now.
bool CampaignPlayer::settle(int limit) {
    for (int i = 0; i < limit; ++i) {
        if (settled()) return true;
        frame();
    }
    return settled();
}

bool CampaignPlayer::reach(const std::string& name, int limit) {
    for (int i = 0; i < limit; ++i) {
        if (scene() == name && settled()) {
            frames(2);
            return true;
        }
        frame();
    }
    return false;
}

// Touches ------------------------------------------------------------------------------------

void CampaignPlayer::press_at(int touch, double x, double y) {
    // Callers give scene coordinates while the input stage takes window ones. The view of this
    // moment does the conversion, not that of the frame that delivers the touch.
    const engine::PointD p = runtime_.gfx().view().scene_to_window({x, y});
    queued_.push_back({touch, true, p.x, p.y, false});
}

void CampaignPlayer::move_to(int touch, double x, double y) {
    const engine::PointD p = runtime_.gfx().view().scene_to_window({x, y});
    queued_.push_back({touch, true, p.x, p.y, true});
}

void CampaignPlayer::release(int touch) { queued_.push_back({touch, false, 0, 0, false}); }

void CampaignPlayer::tap_at(double x, double y, int touch) {
    // Press and release each get a frame of their own, so the game sees the finger down for one
    // whole frame before it lifts.
    press_at(touch, x, y);
    frame();
    release(touch);
    frame();
}

bool CampaignPlayer::tap(const framework::touchable* t, int touch) {
    if (!t) return false;
    // A button without a touch box can't be pressed: the result is false and no frame is run.
    const auto box = t->touch_box();
    if (!box) return false;
    tap_at((box->left + box->right) / 2, (box->top + box->bottom) / 2, touch);
    return true;
}

void CampaignPlayer::drag(double fx, double fy, double tx, double ty) {
    press_at(0, fx, fy);
    frame();
    constexpr int kSteps = 6;
    for (int i = 1; i <= kSteps; ++i) {
        // The steps are evenly spaced and the last lands exactly on the target: from 100 to 400
        // the finger passes 150, 200, 250, 300 and 350 before it reaches 400.
        move_to(0, fx + (tx - fx) * i / kSteps, fy + (ty - fy) * i / kSteps);
        frame();
    }
    release(0);
    frames(3);
}

void CampaignPlayer::back_key() {
    runtime_.input().key_down(SDLK_ESCAPE);
    frame();
    runtime_.input().key_up(SDLK_ESCAPE);
    frame();
}

// Battle -------------------------------------------------------------------------------------

namespace {

// Each finger has its own id, so the stick, the sword and a card can be held at the same time.
// drag presses with id 0 too, so it can't be used while the stick is held.
constexpr int kStickTouch = 0;
constexpr int kStrikeTouch = 1;
constexpr int kCardTouch = 2;

// Human pace, in seconds: the reaction to a ready card or spell, the gap between two presses,
// the thumb's way from the sword to a button and back, the pause before walking on, and how long
// a forgotten spell waits.
constexpr double kReactLo = 1.5, kReactHi = 2.0;
constexpr double kGapLo = 0.25, kGapHi = 0.5;
constexpr double kThumbWay = 0.15, kPressHold = 0.1;
constexpr double kWalkOnLo = 0.3, kWalkOnHi = 0.5;
// A quarter of the newly noticed spells get the forgotten delay on top of the normal reaction,
// which makes 9.5 to 22 seconds in all.
constexpr double kForgetChance = 0.25;
constexpr double kForgetLo = 8, kForgetHi = 20;

struct Foe {
    double x = 0;
    bool found = false;
};

// The nearest living enemy to the commander's right (or just behind him). A wall or solid tower
// counts from its blocking face: the commander is stopped there, well before its origin.
Foe nearest_foe(engine::World& w, const battle::skeleton& c) {
    Foe f;
    double best = 1e18;
    auto consider = [&](double x) {
        // The distance is signed, positive to the right. With the commander at 1000, a foe at 880
        // gives -120 and is passed over, while one at 920 gives -80 and competes at a distance of
        // 80.
        const double d = x - c.x;
        if (d < -kStrikeReach) return;
        if (std::abs(d) < best) {
            best = std::abs(d);
            f = {x, true};
        }
    };
    for (auto* u : w.each<battle::unit>())
        if (!u->is_ally && !u->destroyed && u->cur_hp > 0) consider(u->x);
    // Units were considered first and the comparison is strict, so at equal distance a unit is
    // kept over a construction.
    for (auto* k : w.each<battle::construction>())
        if (!k->destroyed && k->cur_hp > 0)
            consider(k->blocks() && k->bounds ? std::min(k->x, k->bounds->left) : k->x);
    return f;
}

const framework::touchable* ready_spell(engine::World& w) {
    for (auto* s : w.each<battle::skeleton_skill_btn>())
        if (s->cur_cd == 0 && !s->spell_name.empty() && s->commander_free()) return s;
    return nullptr;
}

void box_centre(const framework::touchable& t, double& x, double& y) {
    // Unlike tap, this gives a point for a button without a touch box as well: its own position.
    const auto box = t.touch_box();
    x = box ? (box->left + box->right) / 2 : t.x;
    y = box ? (box->top + box->bottom) / 2 : t.y;
}

}  // namespace

int CampaignPlayer::draw_frames(double lo_s, double hi_s) {
    std::uniform_real_distribution<double> d(lo_s, hi_s);
    return static_cast<int>(std::lround(d(rng_) * engine::kFps));
}

// Chooses the touches from the world as the last frame left it, then runs the next one. The early
// exits run a frame too; without it the loop in fight would spin on an unchanged world.
void CampaignPlayer::battle_frame() {
    engine::World& w = game_.world;
    battle::main_game_ctrl* ctrl = battle::battle_ctrl(w);
    if (!ctrl || ctrl->result) {
        frame();
        return;
    }
    auto* c = w.get<battle::skeleton>(ctrl->state().commander);
    auto* stick = w.first<battle::joystick2>();
    auto* strike = w.first<battle::skelet_attack_btn>();
    const bool live = ctrl->state().cart_inited && !ctrl->state().boss_camera_move;
    if (!c || !stick || !strike || !live || c->destroyed) {
        // Held fingers are lifted and their flags cleared while there is nothing to steer, so that
        // play resumes with fresh presses instead of flags for touches the game may have dropped.
        if (walking_) release(kStickTouch);
        if (striking_) release(kStrikeTouch);
        walking_ = striking_ = false;
        frame();
        return;
    }
    const bool human = options_.pace == Pace::human;
    const std::int64_t now = w.frame();
    const Foe foe = nearest_foe(w, *c);
    const double reach = c->attack_type == "melee" ? kStrikeReach : c->attack_radius;
    // A foe behind gives a negative difference, which is below the reach, so he is struck and not
    // walked away from; nearest_foe has already left out those more than 110 behind.
    const bool in_reach = foe.found && foe.x - c->x < reach;
    // The pause starts on the frame the last foe leaves the reach. At the other pace walk_on_
    // stays at the 0 set by fight, so walking resumes at once.
    if (human && was_in_reach_ && !in_reach) walk_on_ = now + draw_frames(kWalkOnLo, kWalkOnHi);
    was_in_reach_ = in_reach;
    // The right thumb is away from the sword while it presses a card or spell.
    const bool thumb_on_sword = !press_;
    const bool want_strike = in_reach && thumb_on_sword;
    const bool want_walk = !in_reach && now >= walk_on_;
    // The game takes one new press a frame: a press that lost to another one leaves its touch down
    // on nothing, so it is lifted and made again.
    if (striking_ && (!want_strike || !strike->pressed)) {
        // The new press waits for the next call, because the press branch is an else: the lift has
        // to reach the game in a frame before the same id goes down again.
        release(kStrikeTouch);
        striking_ = false;
    } else if (!striking_ && want_strike) {
        press_at(kStrikeTouch, strike->x, strike->y);
        striking_ = true;
    }
    if (walking_ && (!want_walk || !stick->pressed)) {
        release(kStickTouch);
        walking_ = false;
    } else if (want_walk) {
        if (!walking_) {
            press_at(kStickTouch, stick->x, stick->y);
            walking_ = true;
        } else {
            // The stick is first pressed at its centre and pulled to the right edge from the next
            // call on, since a move needs a touch that is already down.
            move_to(kStickTouch, stick->x + battle::joystick2::kRadius, stick->y);
        }
    }
    if (human)
        press_cards_human(w);
    else
        press_cards(w);
    frame();
}

// One ready card or spell a few frames apart, as a hand moves; the sword stays held.
void CampaignPlayer::press_cards(engine::World& w) {
    if (card_wait_ > 0) {
        --card_wait_;
        return;
    }
    if (!options_.tap_cards) return;
    // The loop has no break, so of several ready spawn cards the last one visited is pressed.
    // Spells get their turn only when no spawn card is ready.
    const framework::touchable* ready = nullptr;
    for (auto* b : w.each<battle::spawn_btn>())
        if (b->cur_cd == 0 && b->first_spawn == 0) ready = b;
    if (!ready) ready = ready_spell(w);
    if (!ready) return;
    double x = 0, y = 0;
    box_centre(*ready, x, y);
    press_at(kCardTouch, x, y);
    // This frame also delivers the walk and strike touches queued by battle_frame, which then runs
    // its own frame with the release below. A card press therefore makes that call last two
    // frames.
    frame();
    release(kCardTouch);
    // Gives 6 to 15, the number of later calls that pass without a press.
    card_wait_ = 6 + static_cast<int>(rng_() % 10);
}

// A person's hand: each ready button is seen after a reaction delay (a spell now and then much
// later), pressed one at a time by the thumb that leaves the sword for it.
void CampaignPlayer::press_cards_human(engine::World& w) {
    const std::int64_t now = w.frame();
    if (press_) {
        // The stages are 0 for the thumb on its way, 1 for holding and 2 for going back. One call
        // passes at most one stage, so press and release never share a frame. While press_ is set,
        // battle_frame keeps the sword released.
        if (press_->stage == 0 && now >= press_->down) {
            // The button may have gone since it was chosen. Then nothing is pressed, but the
            // stages run on and the thumb still makes its whole trip.
            if (auto* b = w.get<framework::touchable>(press_->button)) {
                double x = 0, y = 0;
                box_centre(*b, x, y);
                press_at(kCardTouch, x, y);
            }
            press_->stage = 1;
        } else if (press_->stage == 1 && now >= press_->up) {
            release(kCardTouch);
            press_->stage = 2;
        } else if (press_->stage == 2 && now >= press_->back) {
            press_.reset();
            next_press_ = now + draw_frames(kGapLo, kGapHi);
        }
        return;
    }
    if (!options_.tap_cards) return;
    std::vector<const framework::touchable*> ready;
    for (auto* b : w.each<battle::spawn_btn>())
        if (b->cur_cd == 0 && b->first_spawn == 0) ready.push_back(b);
    // A spell counts as ready even while the commander is busy, so its reaction time already runs;
    // whether he is free is checked only at the press.
    for (auto* s : w.each<battle::skeleton_skill_btn>())
        if (s->cur_cd == 0 && !s->spell_name.empty()) ready.push_back(s);
    // Buttons no longer ready are forgotten; newly ready ones get their moment.
    std::erase_if(noticed_, [&](const auto& n) {
        return std::none_of(ready.begin(), ready.end(), [&](const auto* b) { return b->id() == n.first; });
    });
    for (const auto* b : ready) {
        // A button keeps the due frame it was first given. A new draw each frame would keep
        // pushing that moment away.
        if (std::any_of(noticed_.begin(), noticed_.end(), [&](const auto& n) { return n.first == b->id(); }))
            continue;
        int delay = draw_frames(kReactLo, kReactHi);
        if (dynamic_cast<const battle::skeleton_skill_btn*>(b) &&
            std::uniform_real_distribution<double>(0, 1)(rng_) < kForgetChance)
            delay += draw_frames(kForgetLo, kForgetHi);
        noticed_.emplace_back(b->id(), now + delay);
    }
    // Noticing goes on during the gap between two presses, so reaction times overlap with it and
    // don't add to it.
    if (now < next_press_) return;
    for (const auto& [id, due] : noticed_) {
        if (due > now) continue;
        // The lookup by type gives null for a spawn card, so only spells wait for the commander; a
        // waiting spell is skipped and doesn't hold up the buttons after it.
        auto* s = w.get<battle::skeleton_skill_btn>(id);
        if (s && !s->commander_free()) continue;
        const int way = draw_frames(kThumbWay * 0.8, kThumbWay * 1.2);
        const int hold = draw_frames(kPressHold * 0.8, kPressHold * 1.2);
        // With now at 100, a way of 9 and a hold of 6, the thumb presses at 109, lifts at 115 and
        // is back on the sword at 124.
        press_ = Press{id, 0, now + way, now + way + hold, now + 2 * way + hold};
        return;
    }
}

void CampaignPlayer::leave_level_end() {
    engine::World& w = game_.world;
    for (int i = 0; i < 1200; ++i) {
        dismiss_popups();
        if (auto* home = w.first<battle::lvl_end_back_btn>(); home && home->touch_box()) {
            tap(home);
            // The scene can be settled and still be the battle when the tap wasn't taken, so the
            // name is checked too and the loop taps again. If the tries run out, the room change
            // below forces the way to the menu.
            if (settle() && scene() != "main_game") return;
        }
        frame();
    }
    framework::room_goto_ext(w, framework::room::menu);
    settle();
}

BattleLine CampaignPlayer::fight(int level, int attempt) {
    BattleLine line;
    line.level = level;
    line.attempt = attempt;
    engine::World& w = game_.world;
    const std::int64_t start = w.frame();
    // Nothing of the last battle may carry over: a stale flag would suppress a press, and an old
    // due frame would let a card be pressed without its reaction delay.
    walking_ = striking_ = false;
    card_wait_ = 0;
    noticed_.clear();
    press_.reset();
    next_press_ = walk_on_ = 0;
    was_in_reach_ = false;
    double hp = 0;
    bool timed_out = false;
    std::unordered_set<engine::InstanceId> allies;
    // The controller is looked up every frame: a battle that leaves its scene takes it along.
    auto ctrl = [&w] { return battle::battle_ctrl(w); };
    // Until the battle's end: the clock, the commander's health and the allies still standing.
    auto watch = [&] {
        battle::main_game_ctrl* k = ctrl();
        // Once there is a result the watching stops, so the line keeps the values last seen while
        // the battle was still open.
        if (!k || k->result) return;
        if (auto* t = w.get<battle::game_timer>(k->timer)) {
            timed_out = t->end_game != 0;
            // The alarm holds the frames left of the running second: a time of 42 with 30 frames
            // to go gives 42.5 at 60 frames a second. An alarm below zero adds nothing.
            if (!timed_out) line.time_left = t->time + std::max(0, t->alarm[0]) / double(engine::kFps);
        }
        if (auto* c = w.get<battle::skeleton>(k->state().commander)) {
            hp = std::max(0.0, c->cur_hp);
            // the clock's end kills him: that is no wound of the fight
            if (!timed_out && c->max_hp > 0) line.lowest_hp = std::min(line.lowest_hp, hp / c->max_hp);
        }
        // Losses are counted before the living are collected again. A fallen ally is erased as he
        // is counted, so he adds one loss only, and squads that join during the battle are
        // followed too.
        std::erase_if(allies, [&](engine::InstanceId id) {
            const auto* u = w.get<battle::unit>(id);
            const bool gone = !u || u->destroyed || u->cur_hp <= 0;
            line.allies_lost += gone;
            return gone;
        });
        for (const auto* u : w.each<battle::unit>())
            if (u->is_ally && !u->destroyed && u->cur_hp > 0) allies.insert(u->id());
    };
    while (ctrl() && !ctrl()->result && w.frame() - start < kBattleFrameLimit) {
        // The look before the frame matters in the first round: it records the allies already on
        // the field, so one who falls in that very frame is still counted.
        watch();
        battle_frame();
        watch();
    }
    release(kStickTouch);
    release(kStrikeTouch);
    release(kCardTouch);
    frame();
    // The controller is gone if the battle left its scene. Then the line can't be a win, and its
    // length is taken from the world's clock instead of the frame stored in the result.
    if (ctrl() && ctrl()->result) {
        line.won = ctrl()->result->win == 1;
        line.frames = ctrl()->result->frame - start;
    } else {
        line.frames = w.frame() - start;
    }
    // A battle given up at the frame limit with the commander still alive also ends as "timeout";
    // "killed" needs his last seen health to be 0 with the clock still running.
    line.end = line.won ? "won" : timed_out || hp > 0 ? "timeout" : "killed";
    if (!line.won && timed_out) line.time_left = 0;
    line.commander_hp = hp;
    // The level end pays and saves before its buttons come.
    leave_level_end();
    line.money = saved(framework::keys::money);
    line.crystals = saved(framework::keys::crystals);
    return line;
}

nlohmann::ordered_json CampaignPlayer::profile() const {
    const framework::FrameworkState& fw = game_.fw;
    nlohmann::ordered_json army = nlohmann::ordered_json::object();
    for (const engine::SavedValue& v : framework::keys::avail_units.get(fw))
        if (v.is_string()) {
            const auto row = fw.unit_lvl_xp.find(v.string());
            const int lvl =
                row == fw.unit_lvl_xp.end()
                    ? 0
                    : battle::get_unit_lvl(row->second, framework::keys::units_xp.get(fw, v.string()));
            // Each type maps to a pair of squad count and level, such as [3, 2]. A type without a
            // row of experience steps is listed at level 0.
            army[v.string()] = {framework::keys::squads_cnt.get(fw, v.string()), lvl};
        }
    nlohmann::ordered_json items = nlohmann::ordered_json::array();
    for (const engine::SavedValue& v : framework::keys::inventory.get(fw))
        if (v.is_number()) items.push_back(v.number());
    return {{"army", army},
            {"stats",
             {framework::keys::stat_health.get(fw), framework::keys::stat_damage.get(fw),
              framework::keys::stat_magic.get(fw)}},
            {"items", items},
            {"cart", {framework::keys::sel_grid_w.get(fw), framework::keys::sel_grid_h.get(fw)}}};
}

CampaignSummary CampaignPlayer::play(std::ostream& out) {
    CampaignSummary sum;
    engine::World& w = game_.world;
    if (!reach("menu", 3000)) {
        engine::log_error("campaign: the world map never came (scene " + scene() + ")");
        return sum;
    }
    // The lines name the level the game plays: the save area must be where the run begins.
    const int next = static_cast<int>(std::max(0.0, saved(framework::keys::cur_lvl))) + 1;
    // The saved level counts from 0, so a 4 there means that level 5 is next; a negative value is
    // taken as level 1.
    if (next != options_.first_level) {
        engine::log_error("campaign: the save area is at level " + std::to_string(next) + ", not " +
                          std::to_string(options_.first_level));
        // Ending the range at 0 skips the loop for a first level of 1 or more, yet the summary
        // line is still written, with no battles in it.
        options_.last_level = 0;
    }
    for (int level = options_.first_level; level <= options_.last_level; ++level) {
        bool won = false;
        int attempt = 0;
        while (!won && attempt < options_.max_tries) {
            ++attempt;
            spend();
            std::optional<IdleBattle> idle;
            // The probe runs once a level, after the spending and before the first try, so it
            // meets the same army as that try; retries carry no idle fields.
            if (attempt == 1 && options_.idle_probe && level >= 2) idle = options_.idle_probe(level);
            const double lvl_before = saved(framework::keys::cur_lvl);
            if (!start_battle()) {
                engine::log_error("campaign: level " + std::to_string(level) + " did not open (scene " + scene() +
                                  ")");
                // This leaves only the loop of tries. As the level isn't won, the outer loop then
                // ends as well, but the failed opening still counts as a try in max_tries.
                break;
            }
            if (battle::battle_ctrl(w) && battle::battle_ctrl(w)->state().cur_lvl != level - 1)
                engine::log_error("campaign: the battle opened level " +
                                  std::to_string(battle::battle_ctrl(w)->state().cur_lvl + 1));
            BattleLine line = fight(level, attempt);
            line.idle = idle;
            // A win counts only if the saved level has moved on; otherwise the same level is
            // played again while tries are left.
            won = line.won && saved(framework::keys::cur_lvl) > lvl_before;
            ++sum.battles;
            sum.frames += line.frames;
            nlohmann::ordered_json j = {{"level", line.level},     {"try", line.attempt},
                                        {"won", line.won},         {"frames", line.frames},
                                        {"money", line.money},     {"crystals", line.crystals},
                                        {"commander_hp", std::round(line.commander_hp)},
                                        {"end", line.end},
                                        {"time_left", std::round(line.time_left * 10) / 10},
                                        {"lowest_hp", std::round(line.lowest_hp * 100) / 100},
                                        {"allies_lost", line.allies_lost}};
            if (line.idle) {
                j["idle_won"] = line.idle->won;
                j["idle_frames"] = line.idle->frames;
                j["idle_lowest_hp"] = line.idle->lowest_hp;
            }
            // The flush after each line keeps the finished battles readable if the run is cut
            // short.
            out << j.dump() << std::endl;
            if (options_.profile_log) *options_.profile_log << profile().dump() << std::endl;
        }
        sum.max_tries = std::max(sum.max_tries, attempt);
        if (!won) break;
        ++sum.levels_won;
    }
    nlohmann::ordered_json last = {{"campaign",
                                    {{"levels_won", sum.levels_won},
                                     {"battles", sum.battles},
                                     {"max_tries", sum.max_tries},
                                     {"frames", sum.frames}}}};
    out << last.dump() << std::endl;
    return sum;
}

}  // namespace devtools
