#pragma once

#include <string>
#include <string_view>

#include "battle/sound/battle_sounds.h"
#include "engine/core/instance.h"

namespace engine {
class World;
}

namespace battle {

struct BattleState;

// The hit frame of a boss kind's "attack_1"; 0 for any other name.
int get_boss_attack_frame(std::string_view type);

// The enemy commander at the level's right end. He cannot be hurt: he shoots at whatever of the
// player's comes within reach, and once his palisade falls he runs off to the right, which wins
// the battle. The kinds choose the damage and the shot.
// User messages of the boss.
inline constexpr int kBossRunMessage = 1;
inline constexpr int kBossSetUpMessage = 2;  // builds his palisade

class boss : public engine::Instance {
  public:
    boss(BattleState& state, int cur_lvl) : state_(&state), cur_lvl_(cur_lvl) {}

    void create() override;
    void user(int message) override;
    void step() override;
    void animation_end(int track) override;
    void draw() override;

    BattleState& state() const { return *state_; }
    int cur_lvl() const { return cur_lvl_; }
    const std::string& anim_name() const;
    // A living ally unit, or the commander (dead or alive), within 1000 px either side.
    bool something_in_reach() const;

    double damage = 0;
    int attack_cd = 0;
    std::string type;
    double move_speed = 0;
    int cur_cd = 0;
    int running = 0;
    SoundId idle_sound = kNoSound;
    double mirror_x = 1;
    engine::InstanceId palisade = engine::none;

  protected:
    // The kind's shot, at the hit frame of "attack_1".
    virtual void make_attack() = 0;
    // Sets the four kind fields; called by each kind's create after the base's.
    void set_kind(std::string_view kind, double damage_base);
    bool in_camera_zone() const;
    void play_in_zone(const std::string& name);

  private:
    void defend();
    void run_off();
    void set_anim(std::string_view name, bool loop);
    void mix_anim(std::string_view name, bool loop);

    BattleState* state_;
    int cur_lvl_;
};

// Levels 1 to 20: a rain of 40 arrows left of him.
class sergant final : public boss {
  public:
    using boss::boss;
    void create() override;

  protected:
    void make_attack() override;
};

// Levels 21 to 40: one arrow along the ground, bursting.
class leiutenant final : public boss {
  public:
    using boss::boss;
    void create() override;

  protected:
    void make_attack() override;
};

// Levels 41 to 60: a bomb thrown at the nearest target.
class nobleman final : public boss {
  public:
    using boss::boss;
    void create() override;

  protected:
    void make_attack() override;
};

// The boss of the kind the level's index gives, set up with its palisade; null (with the debug line
// "error boss type!!!") when no kind fits.
boss* create_boss(engine::World& world, BattleState& state, double x, double y, int cur_lvl);

}  // namespace battle
