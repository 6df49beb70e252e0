#pragma once

#include "engine/core/instance.h"

namespace devtools {

// Difficulty of level number n (1-based): 2n, less 5 for every five levels before it.
double level_difficulty(int n);

// The preset generator's state that the editor reads: the level number and its difficulty, by
// which every level the editor applies is scaled.
class generator_ctrl : public engine::Instance {
  public:
    int lvl_num = 1;
    double difficulty = 2;

    void create() override;
};

}  // namespace devtools
