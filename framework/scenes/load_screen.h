#pragma once

#include "engine/core/instance.h"
#include "framework/sprites/sprite_cache.h"
#include "framework/touch/touchable.h"

namespace framework {

// The loading scene: its picture for two seconds, then the world map.
class load_screen final : public engine::Instance {
public:
    int counter = 0;

    void create() override;
    void step() override;
    void draw() override;

private:
    Sprite bg_;
    Sprite logo_;
};

// Persistent background of the parents' and language scenes; lowest-priority back-key owner.
class bg final : public engine::Instance, public BackKeyOwner {
public:
    void create() override;
    void room_start() override;
    void draw() override;
    void back_key() override;
};

}  // namespace framework
