#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/instance.h"
#include "framework/touch/btn.h"
#include "progression/stats/stat_values.h"

namespace engine {
class World;
}
namespace framework {
struct FrameworkState;
struct Game;
}  // namespace framework

namespace progression {

// Controller message: every number on the screen is made again.
inline constexpr int kStatsRefreshMessage = 2;
inline constexpr int kStatsDepth = -100;
inline constexpr int kStatsButtonDepth = -1000;
inline constexpr int kStatsBackDepth = -13000;

// The three trained stats, in the screen's row order.
inline constexpr std::array<const char*, 3> kTrainedStats{"health", "damage", "magic"};
// The four derived values, left to right.
inline constexpr std::array<const char*, 4> kDerivedStats{"health", "distance", "damage", "magic"};

// Unspent upgrade points; only whole points can be spent.
double upgr_points(const framework::FrameworkState& fw);
bool can_spend_point(const framework::FrameworkState& fw);
// One point into a trained stat: sk_stats saved first, then user_params. False, changing nothing,
// when no whole point is left or the key is no trained stat.
bool spend_point(framework::Game& game, const std::string& stat);

class stats_upgr_ctrl final : public engine::Instance {
  public:
    struct StatRow {
        std::int64_t label = -1;
        std::int64_t value = -1;
    };
    struct DerivedIcon {
        std::int64_t icon = -1;
        std::int64_t label = -1;
        std::int64_t value = -1;
    };

    void create() override;
    void destroy() override { free_texts(); }
    void clean_up() override { free_texts(); }
    void user(int message) override;
    void draw() override;

    double left_x() const;
    double right_x() const;
    double plate_y() const;

    // Where the right plate's parts stand, for the layout checks.
    struct RightPlate {
        std::optional<framework::Box> base, title, set_up, message;
    };
    RightPlate right_plate() const;
    // A spell card's texts and divider as drawn: the image, its centre and scale.
    struct Placed {
        std::int64_t image = -1;
        double x = 0, y = 0, scale = 1;
    };
    std::vector<Placed> card_texts(const skill_card& c, double cy) const;
    std::optional<framework::Box> placed_box(const Placed& p) const;
    double card_y(std::size_t i) const;  // the centre of the i-th card
    // A card's height: two fit under the title, their texts at the size the screen's others are.
    static constexpr double kCardHeight = 192;

    std::array<StatRow, 3> stat_rows;
    std::array<DerivedIcon, 4> derived;
    std::vector<skill_card> cards;
    std::int64_t title_stats = -1;
    std::int64_t title_spells = -1;
    std::int64_t points_label = -1;
    std::int64_t points_value = -1;

  private:
    void make_numbers();
    void free_numbers();
    void free_texts();
    void draw_card(const skill_card& c, double cy) const;
    void draw_set_up() const;
};

// Trains the stat named by `stat`; hidden and inert while no point is left.
class stats_plus_btn final : public framework::btn {
  public:
    void create() override;
    void press() override;
    void user(int message) override;
    void draw() override;
    std::string stat;
};

// Without spells: to the equipment screen ("inventory") or the shop ("shop").
class stats_set_up_btn final : public framework::btn {
  public:
    void create() override;
    void destroy() override;
    void clean_up() override;
    void user(int message) override;
    void draw() override;
    std::string type;
    std::int64_t spr_text = -1;
};

// The stats button of the equipment screen, with the new badge while points wait to be spent.
class btn_stats final : public framework::btn {
  public:
    void create() override;
    void user(int message) override;
    void draw() override;
};

// Scene `sk_stats_upgr` with its controller.
void register_stats_scene(engine::World& world);

}  // namespace progression
