#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "framework/touch/touchable.h"

namespace progression {

class sel_grid;

inline constexpr int kSquadRestDepth = -11000;
inline constexpr int kSquadDragDepth = -14500;
inline constexpr int kSendBackMessage = 0;
inline constexpr int kFreeCellsMessage = 1;
inline constexpr int kSnapMessage = 3;
inline constexpr double kBadgeInsetX = 20;
inline constexpr double kBadgeInsetY = 25;

using Cell = std::array<int, 2>;
inline constexpr Cell kNoCell = {-1, -1};

// A squad on the cart: one per unit type, covering a rectangle of cells fixed by its type. It takes
// every press and release as global ones; being sent back to the reserve destroys it.
class sel_unit final : public framework::touchable {
  public:
    void create() override;
    void step() override;
    void draw() override;
    void user(int message) override;
    void global_press() override;
    void global_release() override;
    std::optional<framework::Box> touch_box() const override { return std::nullopt; }

    // Type, footprint and picture; the badge stays the reserve icon's, which frees it.
    void setup(const std::string& type, std::int64_t badge);
    // Starts a drag by `touch` pressed at (px, py), if the point lies on the footprint.
    void pick_up(int touch, double px, double py);
    // Puts the footprint's top-left on a cell at the current scale (the snap then judges it).
    void place_at(Cell c);

    std::string unit_type;
    int width = 1;
    int height = 1;
    Cell cell = kNoCell;
    int pressed = 0;
    double dx = 0;
    double dy = 0;
    std::int64_t spr_squad_cnt = -1;
    std::int64_t picture = -1;

    double cell_px() const;
    bool resting() const { return cell != kNoCell && pressed == 0; }

  private:
    sel_grid* cart() const;
    void send_back();
    void free_cells();
    void snap();
    void drop();
    void follow_finger();
    // The cell a footprint with its centre here would take.
    Cell would_take() const;
    bool footprint_fits(Cell c) const;

    int drag_touch_ = framework::kNoTouch;
};

}  // namespace progression
