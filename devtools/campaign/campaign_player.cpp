#include "devtools/campaign/campaign_player.h"

#include <SDL_keycode.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <ostream>

#include "battle/commander/skeleton.h"
#include "battle/constructions/construction.h"
#include "battle/controller/main_game_ctrl.h"
#include "battle/controls/spawn_btn.h"
#include "battle/controls/joystick2.h"
#include "battle/controls/skelet_attack_btn.h"
#include "battle/controls/skeleton_skill_btn.h"
#include "battle/level_end/level_end_buttons.h"
#include "battle/rules/levels.h"
#include "battle/units/unit.h"
#include "engine/app/runtime.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "framework/game.h"
#include "framework/scenes/scenes.h"
#include "framework/scenes/swap_room.h"
#include "framework/touch/mtPool.h"
#include "framework/touch/touch_input.h"
#include "progression/army_select/go_game_btn.h"
#include "progression/army_select/sel_inv_ctrl.h"
#include "progression/cart_grid/sel_grid.h"
#include "progression/cart_grid/sel_unit.h"
#include "progression/equipment/eq_item_roll.h"
#include "progression/equipment/equip_rules.h"
#include "progression/equipment/item_info.h"
#include "progression/roster/card_buttons.h"
#include "progression/shop/shop_item_btn.h"
#include "progression/stats/stats_upgr_ctrl.h"
#include "progression/world_map/map_buttons.h"

namespace devtools {
namespace {

// How near the commander stands to what he strikes; his melee reach is a little more.
constexpr double kStrikeReach = 110;
// Battles longer than this are given up (the level's timer ends them long before).
constexpr std::int64_t kBattleFrameLimit = 60 * 60 * 12;

double number(const framework::Game& g, const char* key) { return g.fw.user_params.number(key, 0); }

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

// Screens ------------------------------------------------------------------------------------

// Popups that wait for an OK (a new unit, a new item) are answered.
void CampaignPlayer::dismiss_popups() {
    for (int i = 0; i < 5; ++i) {
        auto oks = game_.world.each<battle::lvl_end_ok_btn>();
        if (oks.empty()) return;
        tap(oks.front());
        frames(12);
    }
}

bool CampaignPlayer::to_map() {
    for (int i = 0; i < 4 && scene() != "menu"; ++i) {
        settle();
        if (scene() == "menu") break;
        back_key();
        settle();
    }
    if (scene() != "menu") {
        framework::room_goto_ext(game_.world, framework::room::menu);
    }
    return reach("menu");
}

void CampaignPlayer::train_stats() {
    if (!progression::can_spend_point(game_.fw)) return;
    if (!tap(game_.world.first<progression::btn_skeleton>()) || !reach("skeleton_equip")) return;
    if (!tap(game_.world.first<progression::btn_stats>()) || !reach("sk_stats_upgr")) return;
    // health and damage twice as often as magic
    for (int guard = 0; guard < 200 && progression::can_spend_point(game_.fw); ++guard) {
        std::string want;
        double lowest = 1e18;
        for (const auto& [stat, weight] : {std::pair{"health", 2.0}, {"damage", 2.0}, {"magic", 1.0}}) {
            const double v = game_.fw.sk_stats.number(stat, 0) / weight;
            if (v < lowest) {
                lowest = v;
                want = stat;
            }
        }
        progression::stats_plus_btn* b = nullptr;
        for (auto* p : game_.world.each<progression::stats_plus_btn>())
            if (p->stat == want) b = p;
        if (!tap(b)) break;
        frames(12);
    }
    to_map();
}

// Squads first for money, kinds for crystals; the cheapest purchase first, while it is affordable.
void CampaignPlayer::buy_squads() {
    if (!tap(game_.world.first<progression::btn_squads>()) || !reach("squad_upgrade")) return;
    for (int guard = 0; guard < 60; ++guard) {
        const double money = number(game_, "money");
        const double crystals = number(game_, "crystals");
        const framework::touchable* best = nullptr;
        double best_price = 0;
        for (auto* b : game_.world.each<progression::sq_upgr_btn_buy>()) {
            const double p = battle::get_unit_price(b->type);
            if (p <= crystals && (!best || p < best_price) && b->touch_box()) {
                best = b;
                best_price = p;
            }
        }
        if (!best) {
            for (auto* b : game_.world.each<progression::sq_upgr_btn_upgr>()) {
                if (b->price <= 0 || b->price > money || !b->touch_box()) continue;
                if (!best || b->price < best_price) {
                    best = b;
                    best_price = b->price;
                }
            }
        }
        if (!best) break;
        const double before = money + crystals;
        tap(best);
        frames(14);
        if (number(game_, "money") + number(game_, "crystals") == before) break;
    }
    to_map();
}

// The shop: the cheapest affordable item, then its panel's Equip.
void CampaignPlayer::shop() {
    if (!tap(game_.world.first<progression::btn_shop>()) || !reach("crystal_shop")) return;
    for (int guard = 0; guard < 20; ++guard) {
        progression::shop_item_btn* best = nullptr;
        for (auto* b : game_.world.each<progression::shop_item_btn>()) {
            if (!b->can_buy() || !b->touch_box()) continue;
            if (!best || b->price < best->price) best = b;
        }
        if (!best) break;
        // the lower part of the button buys
        const auto box = *best->touch_box();
        const double spent_before = number(game_, "money") + number(game_, "crystals");
        tap_at((box.left + box.right) / 2, box.bottom - 8);
        frames(14);
        if (number(game_, "money") + number(game_, "crystals") == spent_before) break;
        if (auto* panel = game_.world.first<progression::item_info>()) {
            auto* equip = game_.world.get<progression::item_info_btn>(panel->btn_equip);
            auto* cont = game_.world.get<progression::item_info_btn>(panel->btn_continue);
            tap(equip ? equip : cont);
            frames(14);
        }
    }
    to_map();
}

namespace {

// What an item is worth to a plain player: its bonuses, and a spell.
double item_worth(const framework::FrameworkState& fw, int id) {
    if (id < 0 || id >= static_cast<int>(fw.item_pool.size())) return 0;
    const framework::item_record& it = fw.item_pool[static_cast<std::size_t>(id)];
    double v = 0;
    for (const auto& [k, p] : it.params) v += p;
    return v + (it.skill >= 0 ? 10 : 0);
}

}  // namespace

// Each roll of the equipment screen turned to its best item, a tap on the next cell at a time.
void CampaignPlayer::equip() {
    if (!tap(game_.world.first<progression::btn_skeleton>()) || !reach("skeleton_equip")) return;
    for (auto* roll : game_.world.each<progression::eq_item_roll>()) {
        for (int guard = 0; guard < 40; ++guard) {
            int best = 0;
            for (int i = 0; i < static_cast<int>(roll->list.size()); ++i)
                if (item_worth(game_.fw, roll->list[i]) > item_worth(game_.fw, roll->list[best])) best = i;
            if (best == roll->sel_idx) break;
            const int before = roll->sel_idx;
            const double dy = best > roll->sel_idx ? progression::kCellStep : -progression::kCellStep;
            tap_at(roll->x, progression::kSelectY + dy);
            frames(3);
            if (roll->sel_idx == before) break;
        }
    }
    to_map();
}

// The map's badges say where something waits; a plain player opens only those screens.
void CampaignPlayer::spend() {
    dismiss_popups();
    to_map();
    const framework::FrameworkState& fw = game_.fw;
    train_stats();
    if (progression::army_badge_flag(fw)) buy_squads();
    bool bought = false;
    if (progression::shop_badge_flag(fw)) {
        const std::size_t before = fw.user_params.list("inventory").size();
        shop();
        bought = fw.user_params.list("inventory").size() != before;
    }
    if (bought || progression::commander_badge(fw)) equip();
}

// Every owned kind on the cart, the cart enlarged when the next squad has no room.
void CampaignPlayer::fill_cart() {
    engine::World& w = game_.world;
    for (int guard = 0; guard < 30; ++guard) {
        progression::sel_grid* cart = w.first<progression::sel_grid>();
        if (!cart) return;
        progression::sel_unit_img* icon = nullptr;
        for (auto* i : w.each<progression::sel_unit_img>())
            if (!i->squad_exists() && i->touch_box()) {
                icon = i;
                break;
            }
        if (!icon) return;
        const auto size = progression::get_unit_grid_size(icon->unit_type);
        if (!size) return;
        const int cols = static_cast<int>(cart->grid.size());
        std::optional<progression::Cell> spot;
        for (int c = 0; c < cols && !spot; ++c)
            for (int r = 0; r < static_cast<int>(cart->grid[c].size()) && !spot; ++r) {
                bool fits = true;
                for (int dc = 0; dc < size->width && fits; ++dc)
                    for (int dr = 0; dr < size->height && fits; ++dr)
                        fits = cart->cell_at(c + dc, r + dr) == progression::kCellFree;
                if (fits) spot = progression::Cell{c, r};
            }
        if (!spot) {
            const progression::CartLayout l = cart->layout();
            if (!l.price || *l.price > number(game_, "money")) return;
            const double cs = progression::sel_grid_size * cart->scale;
            const double before = number(game_, "money");
            if (l.column_for_sale)
                tap_at(cart->left() + progression::kCartSquare - cs / 2, cart->top() + cs / 2);
            else
                tap_at(cart->left() + cs / 2, cart->top() + progression::kCartSquare - cs / 2);
            frames(progression::kCartEaseFrames + 4);
            if (number(game_, "money") == before) return;
            continue;
        }
        const auto box = *icon->touch_box();
        const double cs = cart->cell_size();
        const double tx = cart->left() + (spot->at(0) + size->width / 2.0) * cs;
        const double ty = cart->top() + (spot->at(1) + size->height / 2.0) * cs;
        const std::size_t placed = progression::placed_unit_types(w).size();
        drag((box.left + box.right) / 2, (box.top + box.bottom) / 2, tx, ty);
        if (progression::placed_unit_types(w).size() == placed) return;
    }
}

bool CampaignPlayer::start_battle() {
    to_map();
    if (!tap(game_.world.first<progression::btn_game>()) || !reach("unit_sel")) return false;
    fill_cart();
    if (!tap(game_.world.first<progression::go_game_btn>())) return false;
    return reach("main_game");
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
    const bool live = ctrl->state().cart_inited == 1 && ctrl->state().boss_camera_move == 0;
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
    line.money = number(game_, "money");
    line.crystals = number(game_, "crystals");
    return line;
}

nlohmann::ordered_json CampaignPlayer::profile() const {
    const framework::FrameworkState& fw = game_.fw;
    nlohmann::ordered_json army = nlohmann::ordered_json::object();
    for (const engine::SavedValue& v : fw.user_params.list("avail_units"))
        if (v.is_string()) {
            const auto row = fw.unit_lvl_xp.find(v.string());
            const int lvl =
                row == fw.unit_lvl_xp.end() ? 0 : battle::get_unit_lvl(row->second, fw.units_xp.number(v.string(), 0));
            army[v.string()] = {fw.squads_cnt.number(v.string(), 1), lvl};
        }
    nlohmann::ordered_json items = nlohmann::ordered_json::array();
    for (const engine::SavedValue& v : fw.user_params.list("inventory"))
        if (v.is_number()) items.push_back(v.number());
    return {{"army", army},
            {"stats", {fw.sk_stats.number("health", 0), fw.sk_stats.number("damage", 0), fw.sk_stats.number("magic", 0)}},
            {"items", items},
            {"cart", {fw.user_params.number("sel_grid_w", 3), fw.user_params.number("sel_grid_h", 3)}}};
}

CampaignSummary CampaignPlayer::play(std::ostream& out) {
    CampaignSummary sum;
    engine::World& w = game_.world;
    if (!reach("menu", 3000)) {
        engine::log_error("campaign: the world map never came (scene " + scene() + ")");
        return sum;
    }
    for (int level = options_.first_level; level <= options_.last_level; ++level) {
        bool won = false;
        int attempt = 0;
        while (!won && attempt < options_.max_tries) {
            ++attempt;
            spend();
            std::optional<IdleBattle> idle;
            if (attempt == 1 && options_.idle_probe && level >= 2) idle = options_.idle_probe(level);
            const double lvl_before = number(game_, "cur_lvl");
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
            won = line.won && number(game_, "cur_lvl") > lvl_before;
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
