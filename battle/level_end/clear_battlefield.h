#pragma once

namespace engine {
class World;
}

namespace battle {

// The level end takes the battle off the screen: units of every kind and side, walls and towers,
// the commander and his staff bolts, the arrows, the cards, the timer and the cart. Magic balls, demons and
// damage numbers stay and end by themselves.
void clear_battlefield(engine::World& world);

}  // namespace battle
