/*
 * Plans generated levels as plain data and sums up the strength of existing ones. A level number
 * gives the settings; plan_level seeds one GenRandom and, for each spawn point, draws a budget,
 * lets generate_preset spend it on units, a wall and towers, and has layout_preset turn the picks
 * into positions whose end decides where the next point starts. The steps share that one
 * generator, so the number and order of draws are part of the result: a draw added, dropped or
 * moved changes what comes after it. balance_report works apart from this, on level records.
 */
#include "devtools/editor/preset_gen.h"

#include <algorithm>
#include <cmath>

#include "battle/rules/unit_tables.h"
#include "engine/core/log.h"

namespace devtools {

namespace {

constexpr double kFirstPointX = 1500;
constexpr double kColumnStep = 100;
constexpr int kColumnSize = 3;
constexpr double kBandTop = 260;
constexpr double kBandHeight = 160;
constexpr double kConstructionY = 310;
constexpr double kLowTowerTopY = 286;
constexpr double kLowTowerBottomY = 420;

// C++ division rounds towards zero; this rounds down, which matters for level numbers below 1. For
// -1 and 5, q is 0 with remainder -1 and the signs differ, so the result is -1.
int floor_div(int a, int b) {
    const int q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

bool is_ranged(std::string_view type) {
    return type == "archer" || type == "mage";
}

// A candidate is offered only when it costs something and fits: a cost of 0 would be picked
// forever, and a root of a negative level gives NaN, which never fits.
bool affordable(double cost, double budget) {
    return cost > 0 && cost <= budget;
}

// Offers the type at three levels around d, its cost growing with the root of the level. An archer
// at d = 2 costs 1, 1.41 or 1.73 for levels 1 to 3. At d = 1 the level-0 entry costs 0 and is
// dropped.
void add_unit_candidates(std::vector<preset_pick>& out, const std::string& type, int d, double budget) {
    for (int l = d - 1; l <= d + 1; ++l) {
        const double cost = get_unit_weight(type, 0) * std::sqrt(static_cast<double>(l));
        if (affordable(cost, budget)) out.push_back({type, cost, l, {}});
    }
}

// Fills the tower's slots in order until no garrison unit fits; the budget pays for each.
void fill_garrison(preset_pick& tower, const GenSettings& s, int d, double& budget, GenRandom& rng) {
    // Slots fill from the front and the first one nothing fits ends the loop, so the filled slots
    // form a prefix. generate_preset relies on this when it tests only the first slot.
    const int slots = get_tower_slot_cnt(tower.lvl);
    tower.garrison.assign(static_cast<std::size_t>(std::max(slots, 0)), std::nullopt);
    for (int k = 0; k < slots; ++k) {
        std::vector<preset_pick> options;
        add_unit_candidates(options, "archer", d, budget);
        if (s.lvl_num > 10) add_unit_candidates(options, "mage", d, budget);
        if (options.empty()) return;
        const preset_pick& g =
            options[static_cast<std::size_t>(rng.integer(static_cast<int>(options.size()) - 1))];
        budget -= g.weight;
        tower.garrison[static_cast<std::size_t>(k)] = garrison_pick{g.type, g.lvl};
    }
}

// Columns of three in pick order, each evenly spaced down the ground band.
double lay_columns(const std::vector<std::size_t>& group, double x, std::vector<PlacedPick>& out) {
    for (std::size_t first = 0; first < group.size(); first += kColumnSize) {
        const std::size_t m = std::min<std::size_t>(kColumnSize, group.size() - first);
        x += kColumnStep;
        for (std::size_t k = 0; k < m; ++k) {
            // m picks split the band into m + 1 equal gaps: three stand at 300, 340 and 380, a
            // single one at 340.
            const double y = kBandTop + kBandHeight / static_cast<double>(m + 1) * static_cast<double>(k + 1);
            out.push_back({group[first + k], x, y});
        }
        // A step before and one after each column puts neighbours 200 apart. Four picks from x =
        // 1500 stand at 1600 and 1800, and the group ends at 1900; an empty group leaves x
        // unchanged.
        x += kColumnStep;
    }
    return x;
}

}  // namespace

// GenRandom -----------------------------------------------------------------------------------

std::uint64_t GenRandom::next_u64() {
    // The state is only a counter that wraps at 2^64; the mixing below works on a copy and never
    // feeds back into it.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// real() and integer() both draw through this virtual call, so an override steers both.
std::uint32_t GenRandom::next_u32() {
    return static_cast<std::uint32_t>(next_u64() >> 32);
}

double GenRandom::real(double hi) {
    return hi * (static_cast<double>(next_u32()) / 4294967296.0);
}

int GenRandom::integer(int max) {
    // Drawn before the range check, so a call with nothing to choose still advances the sequence
    // by one.
    const std::uint32_t u = next_u32();
    if (max < 1) return 0;
    return static_cast<int>(u % (static_cast<std::uint32_t>(max) + 1u));
}

// Rules by level number ---------------------------------------------------------------------

double level_difficulty(int n) {
    // Climbs by 2 within each group of five and drops back by 3 between groups: level 5 gives 10,
    // level 6 gives 12 - 5 = 7.
    return 2.0 * n - 5.0 * floor_div(n - 1, 5);
}

int spawn_point_count(int n) {
    // Levels 1 to 3 give 3, 4 and 5 points; at level 4 the division steps up to 1 and the count
    // falls back to 3.
    return n + 2 - 3 * floor_div(n + 1, 5);
}

int wall_level_for(int n) {
    return n < 10 ? 0 : 1;
}

int tower_level_for(int n) {
    return floor_div(n, 15);
}

std::vector<std::string> unit_types_for(int n) {
    std::vector<std::string> types{"swordsman", "archer"};
    if (n > 5) types.emplace_back("spearman");
    if (n > 10) types.emplace_back("mage");
    if (n > 15) types.emplace_back("horseman");
    return types;
}

GenSettings settings_for(int n) {
    return {n, level_difficulty(n), unit_types_for(n)};
}

double get_unit_weight(std::string_view type, int level) {
    if (type == "swordsman") return 0.8;
    if (type == "archer") return 1;
    if (type == "spearman") return 1.3;
    if (type == "mage") return 2.1;
    if (type == "horseman") return 3.1;
    if (type == "wall") return level == 0 ? 1.5 : 2.3;
    if (type == "tower") {
        static constexpr double kTower[] = {0.3, 1.5, 2.5, 3.5};
        // From level number 60 on, tower_level_for returns 4 or more. The huge weight then prices
        // the tower out of the budgets plan_level hands out, so it is not offered.
        return level >= 0 && level <= 3 ? kTower[level] : 9999999;
    }
    engine::log_once(engine::LogLevel::warning, "generator: no weight for type " + std::string(type));
    return 1;
}

int get_tower_slot_cnt(int level) {
    static constexpr int kSlots[] = {1, 3, 4, 5};
    return level >= 0 && level <= 3 ? kSlots[level] : 0;
}

std::array<double, 2> get_wall_width(int level) {
    return level == 0 ? std::array<double, 2>{116, 116} : std::array<double, 2>{91, 135};
}

std::array<double, 2> get_tower_width(int level) {
    static constexpr std::array<double, 2> kWidths[] = {{84, 93}, {272, 244}, {360, 350}, {540, 480}};
    return kWidths[std::clamp(level, 0, 3)];
}

// Picking -------------------------------------------------------------------------------------

PresetResult generate_preset(const GenSettings& s, double budget, GenRandom& rng) {
    // Each round rebuilds the candidates for the money left and draws one with equal chance. The
    // loop ends because a pick that stays costs more than 0, and a tower handed back still counts
    // towards the tower limits.
    PresetResult out;
    const int d = static_cast<int>(std::lround(s.difficulty));
    const double root_d = std::sqrt(s.difficulty);
    const int wall_lvl = wall_level_for(s.lvl_num);
    const int tower_lvl = tower_level_for(s.lvl_num);
    bool wall_taken = false;
    bool high_tower = false;
    for (;;) {
        std::vector<preset_pick> cands;
        // The draw is an index into this list, so the order of the types and of the wall and tower
        // entries decides what a seed produces.
        for (const std::string& t : s.arr_units) add_unit_candidates(cands, t, d, budget);
        if (!wall_taken) {
            const double cost = get_unit_weight("wall", wall_lvl) * root_d;
            if (affordable(cost, budget)) cands.push_back({"wall", cost, wall_lvl, {}});
        }
        if (!high_tower && out.low_towers < 2) {
            const double cost = get_unit_weight("tower", tower_lvl) * root_d;
            if (affordable(cost, budget)) cands.push_back({"tower", cost, tower_lvl, {}});
        }
        if (cands.empty()) break;
        preset_pick pick = cands[static_cast<std::size_t>(rng.integer(static_cast<int>(cands.size()) - 1))];
        budget -= pick.weight;
        if (pick.type == "wall") wall_taken = true;
        if (pick.type == "tower") {
            if (pick.lvl > 0)
                high_tower = true;
            else
                ++out.low_towers;
            // The tower's garrison stands in for the free shooters taken so far.
            std::erase_if(out.picks, [&](const preset_pick& p) {
                // The predicate also refunds, which works because erase_if applies it exactly once
                // to each pick. Melee units, the wall and earlier towers with their garrisons
                // stay.
                if (!is_ranged(p.type)) return false;
                budget += p.weight;
                return true;
            });
            // Runs after the refund, so the money of the removed shooters can pay for the
            // garrison.
            fill_garrison(pick, s, d, budget, rng);
            // An empty first slot means nobody was placed or paid for, so only the tower's own
            // weight goes back. The shooters removed above stay removed, their cost back in the
            // budget. If the tower was the sole candidate, picking ends here.
            if (pick.garrison.empty() || !pick.garrison.front()) {
                budget += pick.weight;
                if (cands.size() == 1) break;
                continue;
            }
        }
        out.picks.push_back(std::move(pick));
    }
    out.budget_left = budget;
    return out;
}

// The result refers to picks by index, so it is valid only with the preset it was made from, in
// the same order.
PresetLayout layout_preset(const Preset& preset, double x) {
    PresetLayout out;
    std::vector<std::size_t> melee, ranged;
    std::vector<std::size_t> walls, towers;
    for (std::size_t i = 0; i < preset.size(); ++i) {
        const std::string& t = preset[i].type;
        if (t == "wall")
            walls.push_back(i);
        else if (t == "tower")
            towers.push_back(i);
        else if (is_ranged(t))
            ranged.push_back(i);
        else
            melee.push_back(i);
    }
    x = lay_columns(melee, x, out.melee);
    for (std::size_t i : walls) {
        const auto w = get_wall_width(preset[i].lvl);
        // The two widths are the room before and after the wall's own x: a level-0 wall entered at
        // 1900 stands at 2016 and ends at 2132.
        x += w[0];
        out.walls.push_back({i, x, kConstructionY});
        x += w[1];
    }
    x = lay_columns(ranged, x, out.ranged);
    if (!towers.empty()) {
        // Towers share one x, so their width is added once, not per tower. Level-0 towers are told
        // apart by y: the first takes the upper place, later ones the lower.
        x += get_tower_width(preset[towers.front()].lvl)[0];
        int low = 0;
        for (std::size_t i : towers) {
            double y = kConstructionY;
            if (preset[i].lvl == 0) y = low++ == 0 ? kLowTowerTopY : kLowTowerBottomY;
            out.towers.push_back({i, x, y});
        }
        x += get_tower_width(preset[towers.back()].lvl)[1];
    }
    out.end_x = x;
    return out;
}

std::vector<SpawnPoint> plan_level(const GenSettings& s, int spawn_point_cnt, int seed) {
    // Wrapping unsigned product: the signed one for every reachable level, never an overflow.
    const auto d = static_cast<std::uint64_t>(std::llround(s.difficulty));
    GenRandom rng(static_cast<std::uint64_t>(seed) * d * static_cast<std::uint64_t>(s.lvl_num));
    std::vector<SpawnPoint> points;
    double x = kFirstPointX;
    for (int i = 0; i < spawn_point_cnt; ++i) {
        const double r = rng.real(4);
        SpawnPoint p;
        // The random extra weighs more at later points. With difficulty 2, three points and r = 3
        // each time, the budgets are 3, 4 and 5.
        p.budget = s.difficulty + r * (i + 1) / spawn_point_cnt;
        p.x = x;
        // What generate_preset leaves of the budget is not carried to the next point.
        p.preset = generate_preset(s, p.budget, rng).picks;
        x = layout_preset(p.preset, x).end_x;
        // A gap of 50 to 150 px, both ends possible. It is drawn after the last point too.
        x += 50 + rng.integer(100);
        points.push_back(std::move(p));
    }
    return points;
}

nlohmann::json preset_to_json(const Preset& preset) {
    nlohmann::json out = nlohmann::json::array();
    for (const preset_pick& p : preset) {
        // The weight is the tower's own, without its garrison. A tower gets a fourth element, a
        // list with [type, level] per filled slot and kNone per empty one.
        nlohmann::json pick = {p.type, p.weight, p.lvl};
        if (p.type == "tower") {
            nlohmann::json g = nlohmann::json::array();
            for (const auto& slot : p.garrison)
                g.push_back(slot ? nlohmann::json{slot->type, slot->lvl} : nlohmann::json(framework::kNone));
            pick.push_back(std::move(g));
        }
        out.push_back(std::move(pick));
    }
    return out;
}

// Balance report ------------------------------------------------------------------------------

namespace {

struct Totals {
    double hp = 0;
    double dps = 0;
    double xp = 0;
};

// A unit's damage per second, or nothing (logged) when its attack pause cannot divide.
std::optional<double> unit_dps(const framework::placement_entry& e, std::size_t level) {
    const double cd = e.params.attack_cd;
    // Written as !(cd > 0) so that NaN is rejected along with zero and negatives; infinity needs
    // the second test.
    if (!(cd > 0) || !std::isfinite(cd)) {
        engine::log_warning("balance report: level " + std::to_string(level) + ": " + e.type + " at x " +
                            std::to_string(e.xx) + " has attack_cd " + std::to_string(cd) +
                            "; it adds no DPS or XP");
        return std::nullopt;
    }
    return e.params.damage / cd;
}

Totals level_totals(const framework::level_record& r, std::size_t level) {
    Totals t;
    for (const framework::placement_entry& e : r.units) {
        // An entry without parameters adds nothing to the totals.
        if (!e.has_params) continue;
        const double hp = e.params.health_point;
        t.hp += hp;
        if (e.type == "wall") {
            t.xp += battle::wall_death_xp(hp);
        } else if (e.type == "tower") {
            t.xp += battle::tower_death_xp(hp);
            // Garrison units add hit points and DPS; the XP comes from the tower's own hit points
            // alone.
            for (const auto& c : e.childs) {
                if (!c || !c->has_params) continue;
                t.hp += c->params.health_point;
                if (auto dps = unit_dps(*c, level)) t.dps += *dps;
            }
        } else if (auto dps = unit_dps(e, level)) {
            t.dps += *dps;
            t.xp += battle::unit_death_xp(hp, e.params.damage, e.params.attack_cd);
        }
    }
    return t;
}

}  // namespace

nlohmann::json balance_report(const std::vector<framework::level_record>& levels) {
    nlohmann::json out = nlohmann::json::object();
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const Totals t = level_totals(levels[i], i);
        // Keys are table indices from 0, kept as strings, so the object sorts them as text: "10"
        // comes before "2".
        out[std::to_string(i)] = {{"HP", t.hp}, {"DPS", t.dps}, {"XP", t.xp}};
    }
    return out;
}

}  // namespace devtools
