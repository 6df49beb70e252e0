#pragma once

#include <string>
#include <vector>

#include "devtools/editor/preset_gen.h"
#include "engine/core/instance.h"

namespace devtools {

class ed_tower;
class ed_unit;

// Fills the edited level with generated defenders (G), and writes the balance report of all
// levels (F8). Also holds the difficulty by which the editor scales every level it applies.
class generator_ctrl final : public engine::Instance {
  public:
    int lvl_num = 1;
    double difficulty = 2;
    int seed = 0;
    int spawn_point_cnt = 10;
    std::vector<std::string> arr_units;

    void create() override;
    void step() override;
    void draw_gui() override;

    // Left/Right: the seed, wrapping within 0..99.
    void change_seed(int delta);
    // Up/Down: the level number, unbounded; the seed starts again at 0.
    void change_level(int delta);
    // G: empties the level and lays out a new one from x 1500.
    void generate();
    // F8: the report's JSON text, also logged and put on the clipboard.
    std::string report();

    GenSettings settings() const { return {lvl_num, difficulty, arr_units}; }
    // Makes the preset's editor objects from x on; returns the x after them.
    double spawn_preset(const Preset& preset, double x);

  private:
    void clear_level();
    ed_unit* spawn_unit(const std::string& type, int level, double x, double y);
    void spawn_tower(const preset_pick& pick, double x, double y);
};

}  // namespace devtools
