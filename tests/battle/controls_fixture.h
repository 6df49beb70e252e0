#pragma once

// The commander on the battle harness with his controls: touches go through a touch pool, keys
// through an input of their own, and the spell rigs are art-free stand-ins.

#include <gtest/gtest.h>

#include "battle/controls/battle_controls.h"
#include "battle/controls/joystick2.h"
#include "battle/controls/skelet_attack_btn.h"
#include "battle/controls/skeleton_skill_btn.h"
#include "battle/spells/spells.h"
#include "battle/spells/tovask_skull.h"
#include "commander_fixture.h"
#include "engine/input/input.h"
#include "framework/touch/mtPool.h"

namespace battle_test {

class ControlsFixture : public CommanderFixture {
  public:
    ControlsFixture() {
        auto base = h.state.load_rig;
        skull_rig = engine::parse_skeleton_data(
            {{"bones", {{{"name", "root"}}}},
             {"animations", {{"tovask_skull_spell", {{"frames", 30}}}, {"blow", {{"frames", 24}}}}}},
            battle::kSkullRig, ".");
        h.state.load_rig = [this, base](std::string_view path, std::string_view name) {
            return path == battle::kSkullRig ? skull_rig : base(path, name);
        };
        pool = h.world.create<framework::mtPool>(0, 0, 0);
        h.world.hooks.input = [this] { pool->dispatch(touches); };
    }

    // The commander standing at (x, 350), wired to the controls. He walks on the spot and holds
    // the camera where it is, so the controls stay where the test put its fingers.
    battle::skeleton* commander_at(double x) {
        battle::skeleton* c = make();
        c->x = x;
        c->move_speed = 0;
        c->cam_dist_x = h.state.camera_x - x;
        battle::connect_commander(h.world, *c, sk);
        return c;
    }

    template <class T>
    T* keyed(T* control) {
        control->input = &keys;
        control->desktop_keys = true;
        return control;
    }

    void touch_down(int i, double x, double y) {
        auto& t = touches.touch[static_cast<std::size_t>(i)];
        t = {true, true, false, x, y};
    }
    void touch_move(int i, double x, double y) {
        auto& t = touches.touch[static_cast<std::size_t>(i)];
        t.x = x;
        t.y = y;
    }
    void touch_up(int i, double x, double y) {
        auto& t = touches.touch[static_cast<std::size_t>(i)];
        t = {false, false, true, x, y};
    }

    // Frames with touch and key edges lasting one frame each.
    void run(int frames) {
        for (int i = 0; i < frames; ++i) {
            h.world.run_frame();
            for (auto& t : touches.touch) t.pressed = t.released = false;
            keys.begin_frame();
        }
    }

    // Gives a unit health enough to measure any hit by.
    static battle::unit* sturdy(battle::unit* u) {
        u->max_hp = u->cur_hp = 1e6;
        return u;
    }

    framework::mtPool* pool = nullptr;
    framework::TouchFrame touches{};
    engine::Input keys;
    std::shared_ptr<const engine::SkeletonData> skull_rig;
};

}  // namespace battle_test
