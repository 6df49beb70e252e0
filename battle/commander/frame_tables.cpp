/*
 * Answers timing and bolt questions from small constant tables, keyed by animation name or staff
 * item id. A name that is not found gives 0, which at_frame takes as the first frame, so an
 * unknown attack name would strike as it starts.
 */
#include "battle/commander/frame_tables.h"

#include <array>

#include "battle/equipment/equipment.h"

namespace battle {
namespace {

struct FrameRow {
    std::string_view name;
    int hit;
    int begin;
    int end;
};

// Chain frames matter for the two melee swings alone: attack_frames returns before it reads begin
// or end for another name.
constexpr std::array<FrameRow, 7> kFrames{{
    {"attack_1", 13, 7, 15},
    {"attack_2", 7, 3, 11},
    {"stave_attack", 15, 0, 0},
    {"hell_effect", 9, 0, 0},
    {"druid_effect", 2, 0, 0},
    {"dark_effect", 10, 0, 0},
    {"madman_effect", 2, 0, 0},
}};

const FrameRow* row(std::string_view name) {
    for (const FrameRow& r : kFrames)
        if (r.name == name) return &r;
    return nullptr;
}

// Indexed by item id minus kFirstStaffItem, so the order must follow the staff ids and there must
// be a row for each id is_staff accepts.
constexpr std::array<StaffBolt, 4> kBolts{{
    {"hell_effect", 130},
    {"druid_effect", 75},
    {"dark_effect", 75},
    {"madman_effect", 75},
}};

}  // namespace

int get_skeleton_attack_frame(std::string_view animation) {
    const FrameRow* r = row(animation);
    return r ? r->hit : 0;
}

int get_sk_attack_begin(std::string_view animation) {
    const FrameRow* r = row(animation);
    return r ? r->begin : 0;
}

int get_sk_attack_end(std::string_view animation) {
    const FrameRow* r = row(animation);
    return r ? r->end : 0;
}

int get_skeleton_spell_frame(std::string_view animation) {
    if (animation == "heal_spell") return 57;
    if (animation == "laugh_radius_spell") return 7;
    if (animation == "tovask_skull_spell") return 10;
    return 0;
}

const StaffBolt* staff_bolt(int item_id) {
    if (!is_staff(item_id)) return nullptr;
    return &kBolts[static_cast<std::size_t>(item_id - kFirstStaffItem)];
}

}  // namespace battle
