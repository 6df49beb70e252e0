#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "battle/sound/battle_sounds.h"
#include "battle/target/battle_target.h"

namespace battle {

class construction;

enum class UnitState : std::uint8_t { go_from_cart, move_find_target, move_to_target, attack };

// What the draw pass shows of a unit this frame.
struct UnitLook {
    bool drawn = false;
    double hop = 0;             // px drawn higher
    double red_saturation = 0;  // 0..255, hue 0, full value
    bool health_bar = false;
    double bar_width = 0;  // of the 79 px fill
    std::uint32_t bar_color = 0;
};

// A soldier on the battlefield: the player's squads and the level's enemies. Kinds derive from it
// and replace the state methods they need.
class unit : public BattleTarget {
  public:
    explicit unit(BattleState& state);

    void create() override;
    void step() override;
    void on_alarm(int index) override;
    void user(int message) override;
    void animation_end(int track) override;
    void draw() override;

    void take_damage(double amount, bool crit = false) override;
    // Lands 1 to 5 frames later; a second call before then replaces the amount.
    void take_damage_final(double amount);
    // A knock-back away from the source point over the reach, then the hit. aim_dy moves the
    // point the direction is taken to above the feet (the skull aims 100 px up).
    void knockback(double src_x, double src_y, double reach, double amount, bool crit, double aim_dy = 0);

    // State methods, replaceable by kinds.
    virtual void go_from_cart();
    virtual void move_find_target();
    virtual void move_to_target();
    virtual void attack();
    virtual void make_attack();

    // Animation of track 0; the names change at once.
    void set_anim(std::string_view name, bool loop = true, double start_frame = 0);
    // Idle and run blend in the camera zone and switch at once outside it.
    void switch_move_anim(std::string_view name);
    const std::string& anim_name() const;
    double anim_frame() const;
    double anim_speed() const;

    BattleTarget* target_instance() const;
    engine::PointD standing_point() const;
    bool has_parent() const;
    double damage_ratio_for(std::string_view target_type) const;
    UnitLook look() const;

    int lvl = 0;
    double scale = 1;
    double base_img_speed = 1;
    double move_speed = 4;
    double max_move_speed = 0;
    int attack_cd = 30;  // frames
    int cur_cd = 0;
    double attack_dist = 100;
    double damage = 10;
    std::map<std::string, double, std::less<>> damage_ratio;
    std::optional<slot_target> target;
    int retarget_cnt;
    std::optional<engine::PointD> knockback_pnt;
    double knockback_speed = 0;
    double knockback_dec = 0;
    int knockback_frames = 0;  // movement frames left
    double future_damage = 0;
    double unit_height = 0;
    int red_cntr = 0;
    int damage_move_cnt = 4;
    double x_prev = 0;
    SoundId walk_sound = kNoSound;
    double death_xp = 0;
    int in_cart = 0;
    int in_camera = 0;
    UnitState action = UnitState::go_from_cart;
    double start_x = 0;
    double start_y = 0;

    // Sound names fixed by type and side, built once the type is known.
    void build_sound_names();

  protected:
    // Claims slot `k` of `t` and walks to the point (dx, dy) from it.
    void head_for(BattleTarget& t, int k, double dx, double dy);
    void clear_target();
    // The target while it stands; otherwise the unit lets it go and searches again (null).
    BattleTarget* target_or_search_again();
    // An enemy without a target walks back to where it was placed, at vy a frame up or down, and
    // idles there facing its own way.
    void walk_back_to_start(double vy);
    void release_target_slot();
    void face_movement();
    void drift_into_band();
    construction* probe_construction(double px, double py, bool solid_towers) const;
    void knockback_step();
    void play_own(const std::string& name);
    // Attack `n`'s sound, a different take than this unit's last one.
    void play_attack_sound(int n);
    // The rig, its flash and hop, and the health bar, as the look says.
    void render(const UnitLook& l);

    std::string snd_walk_;
    std::string snd_death_;
    std::string snd_attack_;  // + the attack number
    int sound_take_ = 0;
};

}  // namespace battle
