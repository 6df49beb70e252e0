#pragma once

#include "framework/touch/touchable.h"
#include "progression/currency/currency_bar.h"
#include "progression/roster/sq_upgr_btn.h"

namespace engine {
class World;
}

namespace progression {

inline constexpr int kRenderCounters = 2;
inline constexpr int kCardCount = 12;
inline constexpr double kCardStepX = 235;
inline constexpr double kCardStepY = 145;
inline constexpr double kCardsBelowCentre = 35.5;

// The army screen's controller: twelve unit cards, the currency bar and back. Takes every press
// as global for the crystal tap.
class sq_upgr_ctrl final : public framework::touchable {
  public:
    void create() override;
    void destroy() override { close(); }
    void clean_up() override { close(); }
    void user(int message) override;
    void draw() override;
    void draw_end() override;
    void global_press() override;
    void on_alarm(int index) override;

    currency_bar bar;
    RosterTexts texts;

  private:
    void close();
};

// Scene `squad_upgrade` with its controller.
void register_squad_upgrade_scene(engine::World& world);

}  // namespace progression
