#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "battle/commander/commander_stats.h"
#include "battle/equipment/equipment.h"
#include "battle/target/battle_target.h"
#include "framework/data/game_data.h"

namespace engine {
class SavedMap;
class SkeletonInstance;
}  // namespace engine
namespace framework {
struct FrameworkState;
}

namespace battle {

// What the commander is made from: the saved stats and worn items, and the item pool.
struct CommanderInputs {
    const engine::SavedMap& user_params;
    const engine::SavedMap& sk_stats;
    const std::vector<framework::item_record>& item_pool;
};

inline constexpr const char* kCommanderRig = "main_game/skeleton/skeleton.json";
inline constexpr const char* kCommanderRigName = "spr_skeleton";
inline constexpr double kCommanderStartX = 340;
inline constexpr double kCommanderStartY = 350;
inline constexpr int kCommanderDepth = -2000;

// The player's hero in the battle: walks the line he is given, strikes in combos or fires staff
// bolts, casts the spells his items grant, takes hits and dies, and drives the camera. He walks in
// from off-screen while the cart rolls in.
class skeleton final : public BattleTarget {
  public:
    skeleton(BattleState& state, const CommanderInputs& inputs);

    void create() override;
    void step() override;
    // kDeathMessage: death (at no health, or when the battle's time runs out).
    void user(int message) override;
    void animation_end(int track) override;
    void draw() override;

    // The one way he loses health; he takes no crits, so crit is ignored.
    void take_damage(double amount, bool crit = false) override;
    // The melee swing or the staff bolt, at the hit frame of his attack animation.
    void attack();

    // Track 0 at once, or blended over 0.4 s.
    void set_anim(std::string_view name, bool loop);
    void mix_anim(std::string_view name, bool loop = true);
    const std::string& anim_name() const;
    double anim_frame() const;
    double anim_speed() const;
    // His pose; named so because the kind's own name hides the inherited field.
    engine::SkeletonInstance* rig() const { return Instance::skeleton.get(); }
    double facing() const { return mirror_x < 0 ? -1 : 1; }

    // Red hit-flash saturation (0..255, hue 0, full value) and the health bar's fill width.
    double red_saturation() const { return red_cntr > 0 ? 150.0 * red_cntr / 15 : 0; }
    double bar_width() const;

    double move_speed = 15;
    double attack_radius = 250;
    double damage = 40;  // the saved base of the damage and magic stats
    equip_params eq_params_map;
    commander_stats stats;
    std::string attack_type = "melee";
    int right_hand = framework::kNone;
    double move_direction_x = 0;
    double cur_direction_x = 0;
    double cam_dist_x = -340;
    int combo_cnt = 0;
    int freeze_cntr = 0;
    int red_cntr = 0;
    double walk_in_x = kCommanderStartX;

    // The attack button's combo window is open (its combo counter above 0).
    std::function<bool()> combo_window_open;
    // Casts the spell named by the animation, at its cast frame.
    std::function<void(skeleton&, std::string_view spell)> do_spell;

  private:
    void walk_in();
    void walk(const std::string& start_anim);
    void attack_frames();
    void follow_camera();
    void dev_keys();
    void melee_strike();
    void ranged_strike();
    bool blocked_at(double px, double py) const;
    void play_once(const std::string& name);

    const CommanderInputs* inputs_;  // for create() only
    int cur_tenths_ = 0;             // the speed factor in exact tenths
};

// The commander at his creation point, recorded as the battle's commander.
skeleton* create_commander(engine::World& world, BattleState& state, const CommanderInputs& inputs);
skeleton* create_commander(engine::World& world, BattleState& state, const framework::FrameworkState& fw);

}  // namespace battle
