#pragma once

namespace engine {
class World;
}

namespace battle {

// The level end takes the battle off the screen: units of every kind and side, walls and towers
// (the boss palisade too), the commander, his controls and staff bolts, the arrows, the flying
// skull, the cards, the timer, the pause button, the cart and the boss. Magic balls, demons, boss
// shots and damage numbers stay and end by themselves.
void clear_battlefield(engine::World& world);

}  // namespace battle
