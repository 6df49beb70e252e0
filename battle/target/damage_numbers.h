#pragma once

#include <cstdint>
#include <string>

#include "engine/core/instance.h"

namespace engine {
class World;
}

namespace battle {

// The floating "- 12" over a hit: rises 5 px and fades 0.05 a frame, gone after its 20th frame.
class damage_numbers final : public engine::Instance {
  public:
    // At (x, y), depth -15000: size 32 and red on a crit, else 20; its text image is made here.
    static damage_numbers* spawn(engine::World& world, double x, double y, double amount, bool crit);

    void step() override;
    void draw() override;
    void clean_up() override;

    std::string text;
    int size = 20;
    bool red = false;
    std::int64_t image = -1;

  private:
    int age_ = 0;
};

}  // namespace battle
