#include "devtools/editor/generator_ctrl.h"

#include "devtools/editor/editor_env.h"

namespace devtools {

namespace {

int floor_div(int a, int b) {
    const int q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

double level_difficulty(int n) {
    return 2.0 * n - 5.0 * floor_div(n - 1, 5);
}

void generator_ctrl::create() {
    lvl_num = current_level(world()) + 1;
    difficulty = level_difficulty(lvl_num);
}

}  // namespace devtools
