// The campaign player between battles: the map, the screens that spend, and the army selection.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "battle/level_end/level_end_buttons.h"
#include "battle/rules/levels.h"
#include "devtools/campaign/campaign_player.h"
#include "engine/core/world.h"
#include "framework/game.h"
#include "framework/saved/saved_keys.h"
#include "framework/scenes/scenes.h"
#include "progression/army_select/go_game_btn.h"
#include "progression/army_select/sel_inv_ctrl.h"
#include "progression/cart_grid/grid_rules.h"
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
        using framework::keys::stat_damage, framework::keys::stat_health, framework::keys::stat_magic;
        for (const auto& [stat, weight] :
             {std::pair{stat_health, 2.0}, {stat_damage, 2.0}, {stat_magic, 1.0}}) {
            const double v = stat.get(game_.fw) / weight;
            if (v < lowest) {
                lowest = v;
                want = stat.name;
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
        const double money = saved(framework::keys::money);
        const double crystals = saved(framework::keys::crystals);
        const framework::touchable* best = nullptr;
        double best_price = 0;
        for (auto* b : game_.world.each<progression::sq_upgr_btn_buy>()) {
            const double p = battle::get_unit_price(b->type);
            if (p <= crystals && (!best || p < best_price) && b->touch_box()) {
                best = b;
                best_price = p;
            }
        }
        if (!best && !saving_) {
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
        if (saved(framework::keys::money) + saved(framework::keys::crystals) == before) break;
    }
    to_map();
}

// The shop: the cheapest affordable item, then its panel's Equip.
void CampaignPlayer::shop() {
    if (!tap(game_.world.first<progression::btn_shop>()) || !reach("crystal_shop")) return;
    for (int guard = 0; guard < 20; ++guard) {
        progression::shop_item_btn* best = nullptr;
        for (auto* b : game_.world.each<progression::shop_item_btn>()) {
            if (!b->can_buy() || !b->touch_box() || (saving_ && b->currency == "money")) continue;
            if (!best || b->price < best->price) best = b;
        }
        if (!best) break;
        // the lower part of the button buys
        const auto box = *best->touch_box();
        const double spent_before = saved(framework::keys::money) + saved(framework::keys::crystals);
        tap_at((box.left + box.right) / 2, box.bottom - 8);
        frames(14);
        if (saved(framework::keys::money) + saved(framework::keys::crystals) == spent_before) break;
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
    // An army left off the cart is seen to first: its cells before anything else, and money is
    // saved up for them while they cost more than there is.
    if (cart_short_ && to_army_selection()) {
        cart_short_ = !fill_cart();
        to_map();
    }
    const progression::CartLayout cart =
        progression::cart_layout({static_cast<int>(saved(framework::keys::sel_grid_w)),
                                  static_cast<int>(saved(framework::keys::sel_grid_h))});
    saving_ = cart_short_ && cart.price.has_value();
    if (progression::army_badge_flag(fw)) buy_squads();
    bool bought = false;
    if (progression::shop_badge_flag(fw)) {
        const std::size_t before = framework::keys::inventory.get(fw).size();
        shop();
        bought = framework::keys::inventory.get(fw).size() != before;
    }
    if (bought || progression::commander_badge(fw)) equip();
}

namespace {

// The first cell, column by column, where a footprint of the size lies on free cells only.
std::optional<progression::Cell> free_spot(const progression::sel_grid& cart, progression::GridSize size) {
    for (int c = 0; c < static_cast<int>(cart.grid.size()); ++c)
        for (int r = 0; r < static_cast<int>(cart.grid[static_cast<std::size_t>(c)].size()); ++r) {
            bool fits = true;
            for (int dc = 0; dc < size.width && fits; ++dc)
                for (int dr = 0; dr < size.height && fits; ++dr)
                    fits = cart.cell_at(c + dc, r + dr) == progression::kCellFree;
            if (fits) return progression::Cell{c, r};
        }
    return std::nullopt;
}

int area(const std::string& type) {
    const auto size = progression::get_unit_grid_size(type);
    return size ? size->width * size->height : 0;
}

}  // namespace

// As many owned kinds on the cart as fit, the largest first so the small ones fill the gaps; the
// reserve is scrolled for kinds out of its window, and the cart enlarged while a kind is left out.
// False when a kind stays off the cart.
bool CampaignPlayer::fill_cart() {
    engine::World& w = game_.world;
    bool scrolled = false;
    for (int guard = 0; guard < 40; ++guard) {
        progression::sel_grid* cart = w.first<progression::sel_grid>();
        if (!cart) return false;
        std::vector<progression::sel_unit_img*> waiting;
        bool hidden = false;
        for (auto* i : w.each<progression::sel_unit_img>()) {
            if (i->squad_exists()) continue;
            if (i->touch_box())
                waiting.push_back(i);
            else
                hidden = true;
        }
        if (waiting.empty() && !hidden) return true;
        std::stable_sort(waiting.begin(), waiting.end(),
                         [](const auto* a, const auto* b) { return area(a->unit_type) > area(b->unit_type); });
        bool placed = false;
        for (auto* icon : waiting) {
            const auto size = progression::get_unit_grid_size(icon->unit_type);
            const auto spot = size ? free_spot(*cart, *size) : std::nullopt;
            if (!spot) continue;
            const auto box = *icon->touch_box();
            const double cs = cart->cell_size();
            const std::size_t before = progression::placed_unit_types(w).size();
            drag((box.left + box.right) / 2, (box.top + box.bottom) / 2,
                 cart->left() + (spot->at(0) + size->width / 2.0) * cs,
                 cart->top() + (spot->at(1) + size->height / 2.0) * cs);
            placed = progression::placed_unit_types(w).size() > before;
            break;
        }
        if (placed) continue;
        if (hidden && !scrolled) {
            // the thumb to the far end of its bar shows the last rows
            if (auto* bar = w.first<progression::sel_scroll>()) {
                drag(bar->bar_x(), bar->point_y, bar->bar_x(), bar->bar_top() + bar->bar_h);
                scrolled = true;
                continue;
            }
        }
        const progression::CartLayout l = cart->layout();
        if (!l.price || *l.price > saved(framework::keys::money)) return false;
        const double strip = progression::sel_grid_size * cart->scale;
        const double money = saved(framework::keys::money);
        if (l.row_for_sale)
            tap_at(cart->left() + strip / 2, cart->top() + progression::kCartSquare - strip / 2);
        else
            tap_at(cart->left() + progression::kCartSquare - strip / 2, cart->top() + strip / 2);
        frames(progression::kCartEaseFrames + 4);
        if (saved(framework::keys::money) == money) return false;
        scrolled = false;
    }
    return false;
}

bool CampaignPlayer::to_army_selection() {
    to_map();
    return tap(game_.world.first<progression::btn_game>()) && reach("unit_sel");
}

bool CampaignPlayer::start_battle() {
    if (!to_army_selection()) return false;
    cart_short_ = !fill_cart();
    if (!tap(game_.world.first<progression::go_game_btn>())) return false;
    return reach("main_game");
}

}  // namespace devtools
