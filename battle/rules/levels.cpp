/*
 * Finds levels from experience thresholds, and squad limits and prices from a fixed table of ally
 * kinds. The commander and unit functions share the same two threshold helpers, so both treat the
 * ends of a table alike. The price functions share one search by kind and choose their own
 * fallback when it finds nothing.
 */
#include "battle/rules/levels.h"

#include <array>
#include <cmath>

namespace battle {
namespace {

struct KindPrices {
    std::string_view type;
    int max_squad;
    std::array<double, 5> squad_price;  // by current count; index 0 is never asked for
    double unit_price;
};

// Prices left out of a shorter row are filled with zeros; the max_squad check in get_squad_price
// keeps those from being returned as a free squad member.
constexpr std::array<KindPrices, 10> kPrices{{
    {"swordsman", 5, {0, 311, 697, 988, 1309}, 61},
    {"archer", 5, {0, 163, 366, 518, 687}, 32},
    {"spearman", 5, {0, 326, 731, 1036, 1374}, 64},
    {"scarecrow", 3, {0, 395, 886}, 31},
    {"sucubus", 3, {0, 828, 1857}, 65},
    {"mud", 2, {0, 943}, 74},
    {"mage", 3, {0, 459, 1028}, 90},
    {"bolshevik", 3, {0, 326, 732}, 105},
    {"rider", 1, {0}, 143},
    {"catapult", 1, {0}, 152},
}};

const KindPrices* find_kind(std::string_view type) {
    for (const auto& k : kPrices)
        if (k.type == type) return &k;
    return nullptr;
}

}  // namespace

int level_for_xp(const std::vector<double>& t, double xp) {
    const int n = static_cast<int>(t.size());
    if (n == 0) return 0;
    // With thresholds 0, 100, 250, an xp of 100 gives level 1, as the lower bound is inclusive;
    // 250 matches no interval and falls through to the top level, 2.
    for (int i = 0; i + 1 < n; ++i)
        if (t[static_cast<std::size_t>(i)] <= xp && xp < t[static_cast<std::size_t>(i) + 1]) return i;
    // Below the first threshold (never with a 0 start) or a NaN falls to the bottom, not the top.
    if (!(xp >= t.front())) return 0;
    return n - 1;
}

double threshold_at(const std::vector<double>& t, int level) {
    if (level < 0 || level >= static_cast<int>(t.size())) return 0;
    return t[static_cast<std::size_t>(level)];
}

int get_skeleton_lvl(const std::vector<double>& table, double xp) {
    return level_for_xp(table, xp);
}
double get_sk_lvl_xp(const std::vector<double>& table, int level) {
    return threshold_at(table, level);
}
int get_unit_lvl(const std::vector<double>& row, double xp) {
    return level_for_xp(row, xp);
}
double get_unit_lvl_xp(const std::vector<double>& row, int level) {
    return threshold_at(row, level);
}

int get_max_squad_cnt(std::string_view type) {
    const KindPrices* k = find_kind(type);
    return k ? k->max_squad : 0;
}

double get_squad_price(std::string_view type, int squads_cnt) {
    const KindPrices* k = find_kind(type);
    // For a maximum of 3, a count of 2 still has a price and a count of 3 is full.
    if (!k || squads_cnt < 0 || squads_cnt >= k->max_squad) return kNoPrice;
    return k->squad_price[static_cast<std::size_t>(squads_cnt)];
}

double get_unit_price(std::string_view type) {
    const KindPrices* k = find_kind(type);
    return k ? k->unit_price : kNoPrice;
}

}  // namespace battle
