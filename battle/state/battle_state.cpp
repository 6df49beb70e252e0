/*
 * Sizes the search regions, moves the camera together with its zone, and reads view values from
 * the live view when there is one.
 */
#include "battle/state/battle_state.h"

#include <algorithm>
#include <cmath>

#include "framework/view/view.h"

namespace battle {

void BattleState::set_regions(double right_border) {
    // A border of 2000 gives 2.22, cut to 2, so 3 strips; clamping before the cast keeps huge
    // values within int.
    const double div = std::trunc(right_border / kRegionWidth);
    reg_cnt = std::isfinite(div) ? static_cast<int>(std::clamp(div + 1, 1.0, 100000.0)) : 1;
    for (auto& side : arr_regions) side.assign(static_cast<std::size_t>(reg_cnt), {});
}

void BattleState::set_camera_x(double cx) {
    camera_x = cx;
    mg_cam_beg = cx;
    mg_cam_end = cx + game_width;
    if (move_camera) move_camera(cx);
}

double BattleState::cur_view_x() const {
    return live_view ? live_view->view_x : view_x;
}
double BattleState::cur_view_y() const {
    return live_view ? live_view->view_y : view_y;
}
double BattleState::cur_game_width() const {
    return live_view ? live_view->game_width : game_width;
}

}  // namespace battle
