#pragma once

#include "engine/core/instance.h"

namespace engine {
class World;
}

namespace battle {

struct BattleState;

// One drawn layer of the war cart. Its roll-in starts the battle; every 30 frames it checks whether
// the front has moved far enough on for the cart to follow.
class cart final : public engine::Instance {
  public:
    explicit cart(BattleState& state) : state_(&state) {}

    void create() override;
    void step() override;
    void animation_end(int track) override;
    void draw() override;

    // Arrival: idle from now on, and the battle starts.
    void arrive();
    // The advance check of one layer: moves both layers (and the cart's place in the battle state).
    // Returns whether the cart moved.
    bool check_advance();

    int check_counter = 30;
    int spawner = 0;  // 1 for the front layer
    bool arrived = false;

  private:
    bool needs_arrival_ = false;
    BattleState* state_;
};

// Distances from the cart used by the advance check.
struct CartDistances {
    double commander = 0;  // commander x - cart x, 0 without a commander
    double ally = 0;       // nearest ally standing, 999999999 when none
    double enemy = 0;      // nearest enemy standing (garrisons too), 999999999 when none
};
CartDistances cart_distances(const engine::World& world, const BattleState& s, double cart_x);

}  // namespace battle
