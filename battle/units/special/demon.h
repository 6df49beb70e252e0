#pragma once

#include "battle/sound/battle_sounds.h"
#include "engine/core/instance.h"

namespace battle {

struct BattleState;

// The rider's and the catapult's blast creature: no health, never a target. A walking one goes
// for the nearest enemy or construction; a thrown one flies along a curve and blasts where it lands.
// Sent by the catapult once the demon's target and damage are set: it flies off.
inline constexpr int kDemonLaunchMessage = 0;

class demon final : public engine::Instance {
  public:
    enum class State : unsigned char { search, move, attack };

    explicit demon(BattleState& state);

    void create() override;
    // The launch message: toward the target.
    void user(int message) override;
    void step() override;
    void animation_end(int track) override;
    void draw() override;

    double vision_radius = 500;
    double damage = 50;
    double move_speed = 10;
    int is_ally = 1;
    engine::InstanceId target = engine::none;
    int target_obj_id = 0;
    double targ_x = 0;
    double targ_y = 0;
    int catapulted = 0;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0;
    double t = 0;
    double inc = 0;
    int inited = 0;
    int removed = 0;
    State action = State::search;
    double start_y = 0;
    double blast_dealt = 0;  // total of the last blast, for tests and credit

    const std::string& anim_name() const;

  private:
    void walk_step();
    void flight_step();
    void search();
    void move();
    void attack();
    void step_toward(double px, double py);
    void blast();
    void movement_sound();
    void set_anim(const char* name, bool loop, double start_frame = 0);
    bool passed(double frame) const;
    void remove();

    BattleState* state_;
    double x_prev_ = 0;
    SoundId move_sound_ = kNoSound;
    const char* move_sound_name_ = nullptr;
    bool blasted_ = false;
};

}  // namespace battle
