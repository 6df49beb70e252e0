#pragma once

#include "engine/core/instance.h"
#include "engine/gfx/skeleton_gfx.h"

namespace engine {
class World;
}

namespace battle {

// The closing splash: it plays until its hold frame, where an interstitial may run, and then
// goes on to the world map while its animation plays out. Its part images are its own, loaded
// with it and freed with it, never left in the shared cache.
class win_end final : public engine::Instance {
  public:
    static constexpr int kGoOn = 1;
    static constexpr int kHoldFrame = 38;

    void create() override;
    void step() override;
    void draw() override;
    void user(int message) override;
    void on_alarm(int index) override;
    void animation_end(int track) override;
    void destroy() override;
    void clean_up() override;

    bool held = false;
    const engine::PartImages& images() const { return images_; }

  private:
    void decide();
    void free_images();
    bool gone_on_ = false;
    engine::PartImages images_;
};

// The intro comic: it plays once, with the scene music stopped, then opens the world map.
class comics final : public engine::Instance {
  public:
    void create() override;
    void room_start() override;
    void draw() override;
    void animation_end(int track) override;
};

// The scenes that hold them: the comic on the way from the loading scene to the first world map of
// a first start, the splash on the way from a level end's Home or Leave to the world map.
void register_end_splash_scenes(engine::World& world);

}  // namespace battle
