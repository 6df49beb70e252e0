#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/level/load_level.h"
#include "battle/state/battle_state.h"
#include "engine/core/instance.h"
#include "framework/global/global_ctrl.h"

namespace framework {
struct Game;
}

namespace battle {

class RecordSounds;
class RigTextures;
class spawn_btn;

// What a battle hands to the level end.
struct battle_result {
    int win = 0;
    std::map<std::string, double, std::less<>> strct_unit_damage;
    double xp_pool = 0;
    std::int64_t frame = 0;  // the frame the battle ended in
};

// The battle scene's one controller: it builds the battle, refills the search regions every frame,
// draws the background strip, pans to the fleeing boss and ends the battle once. It owns the
// battle's state, which every unit, construction, card and cart layer of the battle refers to, so
// it is made first and removed last.
class main_game_ctrl final : public engine::Instance, public framework::after_resume_target {
  public:
    main_game_ctrl();
    ~main_game_ctrl() override;

    void create() override;
    void begin_step() override;
    void step() override;
    void draw() override;
    void draw_end() override;
    // 0 win, 1 defeat (the first acts), 3 boss pan, 4 end of the pan.
    void user(int message) override;
    // Frame timer 0: the pause on resume.
    void on_alarm(int index) override;
    void after_resume() override { alarm[0] = 1; }
    // Every scene starts with the plain view; back from the pause, the battle takes its camera again.
    void room_start() override;
    void room_end() override;
    void clean_up() override;

    BattleState& state() { return *state_; }
    const BattleState& state() const { return *state_; }

    // The camera's left edge in scene units; controls that keep their screen place follow it.
    double camera_x() const { return camera_x_; }
    double camera_width() const;
    void set_camera_x(double x);
    // A control made at creation x keeps its screen place: camera x + (creation x - view_x).
    double screen_fixed_x(double creation_x) const;
    double view_x() const;
    double view_y() const;
    double game_width() const;
    double game_height() const;

    // Squads of the kind at the cart, in their formation.
    void spawn_squad(const std::string& type);
    // A card for the kind at (x, y); null when the kind has none.
    spawn_btn* create_spawn_btn(double x, double y, const std::string& type);

    RigTextures* rigs() { return rigs_.get(); }

    bool game_ended = false;
    bool level_end = false;
    double pan_start = -1;
    double pan_end = -1;
    int pan_counter = -1;
    std::vector<std::string> ally_kinds;
    std::vector<std::string> backgrounds;
    double right_border = 0;
    LevelBuild level;
    std::optional<battle_result> result;
    engine::InstanceId cart_back = engine::none;
    engine::InstanceId cart_front = engine::none;
    engine::InstanceId timer = engine::none;

  private:
    struct Background {
        std::int64_t back = -1;
        std::int64_t front = -1;
        double width = 0;
        double front_width = 0;
    };
    bool set_up(framework::Game& game);
    void choose_ally_kinds(framework::Game& game);
    void load_backgrounds(framework::Game& game);
    void make_cart(framework::Game& game);
    void fill_state(framework::Game& game);
    void pan_step();
    void end_battle(int win);
    void leave_broken(const std::string& why);

    std::unique_ptr<BattleState> state_;
    std::unique_ptr<RecordSounds> sounds_;
    std::unique_ptr<RigTextures> rigs_;
    std::map<std::string, Background, std::less<>> bg_images_;
    std::int64_t level_label_ = -1;
    double camera_x_ = 0;
    bool built_ = false;
    bool leave_ = false;
};

// The battle's controller, if a battle runs.
main_game_ctrl* battle_ctrl(const engine::World& world);

// The battle scene (scene 5) places its controller at the scene centre.
void register_battle_scene(engine::World& world);

}  // namespace battle
