/*
 * Turns plain arguments into the numbers a battle runs on: cooldowns, card positions, squad
 * formations, clock text, the cart's go-ahead and the boss kind. Nothing here changes battle
 * state; the kind overload of the cooldown factor reads the squad count from the framework state
 * and hands it to the arithmetic one. That factor is meant to be fed into the frame count, while
 * the row fitting starts from the plain card positions and alters them only when they overrun the
 * edges.
 */
#include "battle/rules/battle_rules.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "battle/rules/levels.h"
#include "engine/core/time.h"
#include "framework/saved/saved_keys.h"
#include "framework/state.h"

namespace battle {

double get_unit_cd_factor(int squads_cnt, int max_squad_cnt) {
    // The divisor is held at 1 or more, so a maximum of 0 or 1 cannot divide by zero. Three of
    // five gives 1 + 2/4 = 1.5.
    return 1.0 + static_cast<double>(squads_cnt - 1) / std::max(1, max_squad_cnt - 1);
}

double get_unit_cd_factor(const framework::FrameworkState& fw, std::string_view type) {
    const int cnt = static_cast<int>(framework::keys::squads_cnt.get(fw, type));
    return get_unit_cd_factor(cnt, get_max_squad_cnt(type));
}

int card_cooldown_frames(double seconds, double factor) {
    const double f = seconds * engine::kFps * factor;
    // NaN, infinite and non-positive products mean no wait; the cap below keeps the rounded value
    // inside an int.
    if (!std::isfinite(f) || f <= 0) return 0;
    return static_cast<int>(std::lround(std::min(f, 1e9)));
}

double spawn_card_x(double centre_x, int n, int i) {
    // The row's middle stands 37 right of centre_x; cards a width and their badge's overhang apart.
    return centre_x + 37 - (n - 1) * kCardSpacing / 2 + kCardSpacing * i;
}

CardRow fit_card_row(double centre_x, int n, double card_w, double left, double right) {
    CardRow row{spawn_card_x(centre_x, n, 0), kCardSpacing, 1};
    if (n <= 0) return row;
    const double last = spawn_card_x(centre_x, n, n - 1);
    if (row.first_x - card_w / 2 >= left && last + card_w / 2 <= right) return row;
    // Closer first, down to a card and a little air (a badge may then reach over its neighbour's
    // corner), then smaller, so that a long row keeps its cards as large as it can.
    const double room = std::max(0.0, right - left);
    // The widest spacing that still fits: five cards of 110 in 600 get (600 - 110) / 4 = 122.5, at
    // full size. A single card has no gap to divide by, so it is only slid.
    const double close = n > 1 ? (room - card_w) / (n - 1) : kCardSpacing;
    if (close >= kCardCloseSpacing) {
        row.spacing = std::min(kCardSpacing, close);
    } else {
        // Spacing shrinks with the cards: seven cards of 110 in 800 need 6 * 116 + 110 = 806, so
        // the scale is about 0.993.
        row.scale = std::clamp(room / ((n - 1) * kCardCloseSpacing + card_w), 0.0, 1.0);
        row.spacing = kCardCloseSpacing * row.scale;
    }
    const double half = card_w * row.scale / 2;
    const double span = (n - 1) * row.spacing;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires.
    row.first_x = std::clamp(row.first_x, left + half, std::max(left + half, right - half - span));
    return row;
}

const std::vector<Offset>& squad_offsets(int n) {
    static const std::array<std::vector<Offset>, 10> table = {{
        {},
        {{0, 0}},
        {{0, -40}, {0, 40}},
        {{0, 0}, {0, -40}, {0, 40}},
        {{-150, 0}, {-150, -40}, {-150, 40}, {0, 0}},
        {{-150, 0}, {-150, -40}, {-150, 40}, {0, 25}, {0, -25}},
        {{-150, 0}, {-150, -40}, {-150, 40}, {0, 0}, {0, -40}, {0, 40}},
        {{-300, 0}, {-300, -40}, {-300, 40}, {-150, 0}, {-150, -40}, {-150, 40}, {0, 0}},
        {{-300, 0}, {-300, -40}, {-300, 40}, {-150, 0}, {-150, -40}, {-150, 40}, {0, -25}, {0, 25}},
        {{-300, 0}, {-300, -40}, {-300, 40}, {-150, 0}, {-150, -40}, {-150, 40}, {0, -40}, {0, 40}, {0, 0}},
    }};
    if (n < 1 || n > 9) return table[0];
    return table[static_cast<std::size_t>(n)];
}

std::string format_timer(int seconds) {
    const int t = std::max(0, seconds);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d", t / 60, t % 60);
    return buf;
}

double clamp_ordered(double v, double a, double b) {
    return std::max(std::min(a, b), std::min(std::max(a, b), v));
}

bool cart_may_advance(double commander_ahead, double nearest_ally, double nearest_enemy) {
    return commander_ahead > 1200 && nearest_ally > 500 && nearest_enemy > 1700;
}

std::string boss_kind(int cur_lvl) {
    // Division truncates toward zero, so without the test levels -19 to -1 would land in case 0.
    switch (cur_lvl < 0 ? -1 : cur_lvl / 20) {
        case 0:
            return "sergant";
        case 1:
            return "leiutenant";
        case 2:
            return "nobleman";
        default:
            return "";
    }
}

}  // namespace battle
