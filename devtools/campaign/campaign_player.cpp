#include "devtools/campaign/campaign_player.h"

#include <SDL_keycode.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <ostream>

#include "battle/commander/skeleton.h"
#include "battle/constructions/construction.h"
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

CampaignPlayer::CampaignPlayer(engine::Runtime& runtime, framework::Game& game, CampaignOptions options)
    : runtime_(runtime), game_(game), options_(std::move(options)), rng_(options_.seed) {
    engine::World& world = game_.world;
    // The runtime's own input stage, with the player's touches put in after the frame's reset.
    world.hooks.input = [this] {
        engine::Input& in = runtime_.input();
        in.begin_frame();
        for (const Touch& t : queued_) {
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

bool CampaignPlayer::settled() const {
    const engine::World& w = game_.world;
    return !w.change_pending() && w.count<framework::swap_room>() == 0 && w.count<framework::free_res_ctrl>() == 0;
}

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
    const engine::PointD p = runtime_.gfx().view().scene_to_window({x, y});
    queued_.push_back({touch, true, p.x, p.y, false});
}

void CampaignPlayer::move_to(int touch, double x, double y) {
    const engine::PointD p = runtime_.gfx().view().scene_to_window({x, y});
    queued_.push_back({touch, true, p.x, p.y, true});
}

void CampaignPlayer::release(int touch) { queued_.push_back({touch, false, 0, 0, false}); }

void CampaignPlayer::tap_at(double x, double y, int touch) {
    press_at(touch, x, y);
    frame();
    release(touch);
    frame();
}

bool CampaignPlayer::tap(const framework::touchable* t, int touch) {
    if (!t) return false;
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

constexpr int kStickTouch = 0;
constexpr int kStrikeTouch = 1;
constexpr int kCardTouch = 2;

struct Foe {
    double x = 0;
    bool found = false;
};

// The nearest living enemy to the commander's right (or just behind him).
Foe nearest_foe(engine::World& w, const battle::skeleton& c) {
    Foe f;
    double best = 1e18;
    auto consider = [&](double x) {
        const double d = x - c.x;
        if (d < -kStrikeReach) return;
        if (std::abs(d) < best) {
            best = std::abs(d);
            f = {x, true};
        }
    };
    for (auto* u : w.each<battle::unit>())
        if (!u->is_ally && !u->destroyed && u->cur_hp > 0) consider(u->x);
    for (auto* k : w.each<battle::construction>())
        if (!k->destroyed && k->cur_hp > 0) consider(k->x);
    return f;
}

}  // namespace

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
        if (walking_) release(kStickTouch);
        if (striking_) release(kStrikeTouch);
        walking_ = striking_ = false;
        frame();
        return;
    }
    const Foe foe = nearest_foe(w, *c);
    const double reach = c->attack_type == "melee" ? kStrikeReach : c->attack_radius;
    const bool in_reach = foe.found && foe.x - c->x < reach;
    if (in_reach) {
        if (walking_) {
            release(kStickTouch);
            walking_ = false;
        }
        if (!striking_) {
            press_at(kStrikeTouch, strike->x, strike->y);
            striking_ = true;
        }
    } else {
        if (striking_) {
            release(kStrikeTouch);
            striking_ = false;
        }
        if (!walking_ || !stick->pressed) {
            press_at(kStickTouch, stick->x, stick->y);
            walking_ = true;
        } else {
            move_to(kStickTouch, stick->x + battle::joystick2::kRadius, stick->y);
        }
    }
    // One ready card or spell a few frames apart, as a hand moves.
    if (card_wait_ > 0) {
        --card_wait_;
    } else {
        const framework::touchable* ready = nullptr;
        if (options_.tap_cards)
            for (auto* b : w.each<battle::spawn_btn>())
                if (b->cur_cd == 0 && b->first_spawn == 0) ready = b;
        if (!ready)
            for (auto* s : w.each<battle::skeleton_skill_btn>())
                if (s->cur_cd == 0 && !s->spell_name.empty() && s->commander_free()) ready = s;
        if (ready) {
            if (const auto box = ready->touch_box()) {
                press_at(kCardTouch, (box->left + box->right) / 2, (box->top + box->bottom) / 2);
                frame();
                release(kCardTouch);
                card_wait_ = 6 + static_cast<int>(rng_() % 10);
            }
        }
    }
    frame();
}

void CampaignPlayer::leave_level_end() {
    engine::World& w = game_.world;
    for (int i = 0; i < 1200; ++i) {
        dismiss_popups();
        if (auto* home = w.first<battle::lvl_end_back_btn>(); home && home->touch_box()) {
            tap(home);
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
    walking_ = striking_ = false;
    card_wait_ = 0;
    double hp = 0;
    // The controller is looked up every frame: a battle that leaves its scene takes it along.
    auto ctrl = [&w] { return battle::battle_ctrl(w); };
    while (ctrl() && !ctrl()->result && w.frame() - start < kBattleFrameLimit) {
        battle_frame();
        if (ctrl())
            if (auto* c = w.get<battle::skeleton>(ctrl()->state().commander)) hp = std::max(0.0, c->cur_hp);
    }
    release(kStickTouch);
    release(kStrikeTouch);
    frame();
    if (ctrl() && ctrl()->result) {
        line.won = ctrl()->result->win == 1;
        line.frames = ctrl()->result->frame - start;
    } else {
        line.frames = w.frame() - start;
    }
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
    if (next != options_.first_level) {
        engine::log_error("campaign: the save area is at level " + std::to_string(next) + ", not " +
                          std::to_string(options_.first_level));
        options_.last_level = 0;
    }
    for (int level = options_.first_level; level <= options_.last_level; ++level) {
        bool won = false;
        int attempt = 0;
        while (!won && attempt < options_.max_tries) {
            ++attempt;
            spend();
            std::optional<IdleBattle> idle;
            if (attempt == 1 && options_.idle_probe && level >= 2) idle = options_.idle_probe(level);
            const double lvl_before = saved(framework::keys::cur_lvl);
            if (!start_battle()) {
                engine::log_error("campaign: level " + std::to_string(level) + " did not open (scene " + scene() +
                                  ")");
                break;
            }
            if (battle::battle_ctrl(w) && battle::battle_ctrl(w)->state().cur_lvl != level - 1)
                engine::log_error("campaign: the battle opened level " +
                                  std::to_string(battle::battle_ctrl(w)->state().cur_lvl + 1));
            BattleLine line = fight(level, attempt);
            line.idle = idle;
            won = line.won && saved(framework::keys::cur_lvl) > lvl_before;
            ++sum.battles;
            sum.frames += line.frames;
            nlohmann::ordered_json j = {{"level", line.level},     {"try", line.attempt},
                                        {"won", line.won},         {"frames", line.frames},
                                        {"money", line.money},     {"crystals", line.crystals},
                                        {"commander_hp", std::round(line.commander_hp)}};
            if (line.idle) {
                j["idle_won"] = line.idle->won;
                j["idle_frames"] = line.idle->frames;
            }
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
