#pragma once

#include <array>

#include "framework/touch/touchable.h"
#include "progression/currency/currency_bar.h"
#include "progression/world_map/map_points.h"

namespace progression {

inline constexpr int kGlideFrames = 20;
inline constexpr double kMaxFling = 80;
inline constexpr double kFlingDrag = 3;

// The world map: a landscape scrolled by the finger, fifty level points with their tokens, the
// current level's shield, the currency bar and the buttons around them. It hears every press.
class menu_ctrl final : public framework::touchable {
  public:
    void create() override;
    void step() override;
    void draw() override;
    void on_alarm(int index) override;
    void global_press() override;
    void global_release() override;
    void clean_up() override;

    // The bounds of map_x for the current view, and the position that centres a level.
    double min_map_x() const;
    double max_map_x() const;
    double centred_on(int level) const;
    // A level's point in scene coordinates at the current scroll.
    double point_x(int level) const;
    double point_y(int level) const;

    double map_x = 0;
    int pressed = 0;
    double pres_x = 0;
    double pres2_x = 0;
    double pres2_y = 0;
    double pulse = 0;
    int move = -1;
    double start_move = 0;
    double finish_move = 0;
    std::array<MapPoint, kMapLevels> arr_point_cords{};
    int undead_stage = 0;
    currency_bar bar;

  private:
    void load_pictures();
    void reload_levels();
    void grant_units();
    void open_game_end();
    void tap(double px, double py);
    void developer_keys();
    bool finger(double& fx, double& fy) const;
    bool on_button(double px, double py) const;
    void draw_level(int i, bool shield) const;  // its token and flag, or its shield

    // The touch that holds the map: another finger neither moves it nor ends the hold.
    int hold_touch_ = framework::kNoTouch;
    bool has_press_point_ = false;
};

}  // namespace progression
