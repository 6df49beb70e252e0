#pragma once

#include <string_view>

namespace battle {

// Frame numbers of the commander's animations and the staff bolts' bursts; 0 for any other name.
// Hit frame of a swing, the shot of "stave_attack", or the damage frame of a bolt's "blow"
// (looked up by the bolt's type).
int get_skeleton_attack_frame(std::string_view animation);
// Frame a melee chain continues from when it switches to this swing.
int get_sk_attack_begin(std::string_view animation);
// Frame at which a swing decides whether the chain goes on.
int get_sk_attack_end(std::string_view animation);
// Frame at which a spell animation casts.
int get_skeleton_spell_frame(std::string_view animation);

// The commander's animations are told apart by their names.
inline bool is_attack_anim(std::string_view name) {
    return name.find("attack") != std::string_view::npos;
}
inline bool is_spell_anim(std::string_view name) {
    return name.find("spell") != std::string_view::npos;
}

// True on the one step whose frame window [F, F + advance) holds the frame position.
inline bool at_frame(double position, double frame, double advance) {
    const double p = position - frame;
    return p >= 0 && p < advance;
}

// The staff bolt a right-hand staff fires: its burst animation name and burst radius.
struct StaffBolt {
    std::string_view type;
    double burst_radius = 75;
};
// Nothing for an item that is no staff.
const StaffBolt* staff_bolt(int item_id);

}  // namespace battle
