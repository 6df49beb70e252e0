/*
 * Answers lookups by unit type and side from one constant table, and works out the experience an
 * enemy's death is worth. The lookups share a single row search and turn a missing row into a
 * neutral value, so callers need no check of their own. The experience formulas do not touch the
 * table; they scale their inputs by a common factor.
 */
#include "battle/rules/unit_tables.h"

#include <array>
#include <cmath>
#include <string>

#include "engine/core/log.h"

namespace battle {
namespace {

struct TypeRow {
    std::string_view type;
    bool is_ally;
    int attack_cnt;
    std::array<int, 2> hit_frame;  // attack_1, attack_2
    std::optional<KnockFrames> knock;
    double height;
};

// The size is part of the type: a row added without raising 15 does not compile, and a count set
// too high leaves blank rows at the end. Type and side together form the key, and the first match
// wins.
constexpr std::array<TypeRow, 15> kRows{{
    {"swordsman", true, 1, {21, 21}, KnockFrames{7, 40}, 110},
    {"swordsman", false, 2, {27, 18}, KnockFrames{7, 47}, 135},
    {"spearman", true, 1, {20, 20}, KnockFrames{6, 40}, 110},
    {"spearman", false, 2, {24, 22}, KnockFrames{4, 17}, 130},
    {"archer", true, 1, {39, 39}, KnockFrames{4, 27}, 110},
    {"archer", false, 1, {24, 24}, KnockFrames{5, 21}, 140},
    {"mage", true, 1, {21, 21}, KnockFrames{7, 46}, 140},
    {"mage", false, 1, {28, 28}, KnockFrames{4, 28}, 150},
    {"horseman", false, 1, {23, 23}, KnockFrames{4, 40}, 190},
    {"bolshevik", true, 1, {23, 23}, KnockFrames{4, 29}, 160},
    {"sucubus", true, 1, {21, 27}, KnockFrames{4, 36}, 170},
    {"scarecrow", true, 1, {19, 19}, KnockFrames{7, 24}, 200},
    {"mud", true, 1, {37, 37}, std::nullopt, 170},
    {"rider", true, 1, {73, 73}, std::nullopt, 230},
    {"catapult", true, 1, {21, 21}, std::nullopt, 240},
}};

const TypeRow* find_row(std::string_view type, bool is_ally) {
    for (const auto& r : kRows)
        if (r.is_ally == is_ally && r.type == type) return &r;
    return nullptr;
}

}  // namespace

int get_unit_attack_cnt(std::string_view type, bool is_ally) {
    const TypeRow* r = find_row(type, is_ally);
    return r ? r->attack_cnt : 0;
}

int get_unit_attack_frame(std::string_view type, bool is_ally, std::string_view animation) {
    const TypeRow* r = find_row(type, is_ally);
    if (!r) return 0;
    if (animation == "attack_1") return r->hit_frame[0];
    // Answers even for a kind whose attack count is 1, since both hit frames are filled in each
    // row.
    if (animation == "attack_2") return r->hit_frame[1];
    return 0;
}

std::optional<KnockFrames> get_unit_knock_frames(std::string_view type, bool is_ally) {
    const TypeRow* r = find_row(type, is_ally);
    // Empty both for a missing row and for a kind that has no knock frames, such as mud.
    return r ? r->knock : std::nullopt;
}

double get_unit_height(std::string_view type, bool is_ally) {
    const TypeRow* r = find_row(type, is_ally);
    return r ? r->height : 0;
}

double wall_death_xp(double max_hp) {
    return max_hp / 6 * kDeathXpFactor;
}
double tower_death_xp(double max_hp) {
    return max_hp * 0.32 * kDeathXpFactor;
}

double unit_death_xp(double max_hp, double damage, double attack_cd_seconds) {
    // Written as a negated comparison so that a NaN cooldown is refused too.
    if (!(attack_cd_seconds > 0) || !std::isfinite(max_hp) || !std::isfinite(damage)) {
        engine::log_error("enemy unit with attack_cd " + std::to_string(attack_cd_seconds) +
                          ": it gives no experience");
        return 0;
    }
    // Health times damage per second: 100 hp, 20 damage and a 2 second pause give 10 * 10 *
    // 0.0330155 = 3.30155.
    return max_hp / 10 * (damage / attack_cd_seconds) * kDeathXpFactor;
}

}  // namespace battle
