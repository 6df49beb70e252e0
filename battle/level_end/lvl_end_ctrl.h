#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "battle/level_end/level_end_rules.h"
#include "battle/level_end/screen_draw.h"
#include "engine/core/instance.h"
#include "framework/ads/reward_ctrl.h"

namespace framework {
struct Game;
struct level_rewards;
}  // namespace framework

namespace battle {

struct battle_result;

inline constexpr int kLevelEndDepth = -11000;

// Turns the outcome of a battle into progress and shows it. Made once per battle by the battle
// controller; on creation it clears the battlefield, message 1 pays and saves the results and
// builds the screen, message 2 pays the level's money and crystals twice more (the rewarded video).
class lvl_end_ctrl final : public engine::Instance, public framework::reward_multiplier_target {
  public:
    static constexpr int kResults = 1;
    static constexpr int kTripleReward = 2;

    void create() override;
    void user(int message) override;
    void animation_end(int track) override;
    void draw() override;
    void room_end() override;
    void clean_up() override;

    int win = 0;
    DamageRecord strct_unit_damage;
    double xp_pool = 0;
    double add_xp = 0;  // kept with its fraction, shown rounded
    double add_gold = 0;
    double add_crystals = 0;
    int idx_item = -1;
    int inited = 0;
    double unit_xstart = 0;
    double icon_scale = 1;  // of the unit icons, below 1 when the row would not fit

    OwnedText title;
    OwnedText lvl_text;
    OwnedText rewards_text;
    OwnedText money_text;
    OwnedText crystals_text;
    OwnedText exp_text;
    OwnedText new_item_text;

    engine::InstanceId reward_btn = engine::none;

  private:
    void results(framework::Game& game);
    void victory(framework::Game& game, int cur_lvl, const framework::level_rewards& rewards);
    void defeat(framework::Game& game, int cur_lvl, const framework::level_rewards& rewards);
    void grant_unit(framework::Game& game, const std::string& type);
    void pay_units(framework::Game& game, double total);
    void end_trials(framework::Game& game);
    void save_results(framework::Game& game);
    void camera_home();
    void triple_reward(framework::Game& game);
    void make_amount_lines(double gold, double crystals, bool always);
    void make_exp_line();
    void draw_victory(engine::Renderer& r, const framework::Game& game);
    void draw_defeat(engine::Renderer& r, const framework::Game& game);

    bool badge_ = false;  // a gain set a "new" badge, so mark_new is saved
    bool paid_ = false;
    bool tripled_ = false;
};

// The level end after a battle: made at the scene centre with the battle's result, which it pays
// at once.
lvl_end_ctrl* open_level_end(engine::World& world, const battle_result& result);

// "+" and an amount, as the reward lines show it.
std::string amount_line(double amount);

}  // namespace battle
