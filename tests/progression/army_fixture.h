#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/files/text_file.h"
#include "framework/sound/sound_out.h"
#include "progression/army_select/go_game_btn.h"
#include "progression/army_select/sel_inv_ctrl.h"
#include "progression/army_select/selector_ctrl.h"
#include "progression/cart_grid/cart_placement.h"
#include "progression/cart_grid/sel_grid.h"
#include "progression/cart_grid/sel_unit.h"
#include "tests/progression/progression_fixture.h"

namespace progtest {

// The army selection screen on a 1024 x 575 view: cart square at (91, 94.5)-(467, 470.5), reserve
// window at (615.5, 107)-(966.5, 458), reserve icon k centred at (674 + 117 (k mod 3), 165.5 + 117 (k div
// 3)).
inline constexpr double kCartLeft = 91;
inline constexpr double kCartTop = 94.5;

class ArmyFixture : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        progression::register_unit_sel_scene(world());
        auto out = std::make_unique<framework::MemorySoundOut>();
        sound = out.get();
        fw().sm.attach(std::move(out), &fw().sound_settings);
    }

    // Enters the screen, or builds it again when it is already open.
    progression::selector_ctrl* open() {
        if (world().scene_name() == "unit_sel") {
            world().restart_scene();
            frames();
        } else {
            enter("unit_sel");
        }
        return world().first<progression::selector_ctrl>();
    }
    progression::sel_grid* cart() { return world().first<progression::sel_grid>(); }
    progression::sel_inv_ctrl* reserve() { return world().first<progression::sel_inv_ctrl>(); }
    std::vector<progression::sel_unit*> squads() { return world().each<progression::sel_unit>(); }
    progression::sel_unit* squad(const std::string& type) {
        for (auto* s : squads())
            if (s->unit_type == type) return s;
        return nullptr;
    }
    progression::sel_unit_img* icon(const std::string& type) {
        for (auto* i : world().each<progression::sel_unit_img>())
            if (i->unit_type == type) return i;
        return nullptr;
    }
    int clicks() const {
        int n = 0;
        for (const auto& s : sound->started()) n += s == "click" ? 1 : 0;
        return n;
    }

    void own(const std::vector<std::string>& types, const std::vector<std::string>& trial = {}) {
        engine::SavedList a, t;
        for (const auto& s : types) a.emplace_back(s);
        for (const auto& s : trial) t.emplace_back(s);
        fw().user_params.set("avail_units", a);
        fw().user_params.set("trial_units", t);
    }
    void bought(int w, int h) {
        fw().user_params.set("sel_grid_w", w);
        fw().user_params.set("sel_grid_h", h);
    }

    // Press at `from`, move there in a few frames, release.
    void drag(double fx, double fy, double tx, double ty, int steps = 5) {
        down(fx, fy);
        for (int i = 1; i <= steps; ++i) move(fx + (tx - fx) * i / steps, fy + (ty - fy) * i / steps);
        up();
    }
    // Icon k's centre in the unscrolled reserve.
    static double icon_x(int k) { return 674 + 117 * (k % 3); }
    static double icon_y(int k) { return 165.5 + 117 * (k / 3); }
    // Where a footprint of w x h cells with its top-left on cell (c, r) has its centre, cells of `cs` px.
    static double centre_x(int c, int w, double cs = 94) { return kCartLeft + (c + w / 2.0) * cs; }
    static double centre_y(int r, int h, double cs = 94) { return kCartTop + (r + h / 2.0) * cs; }

    std::filesystem::path placement_file() { return game->paths.save_path(progression::kPlacementFile); }
    void write_placement(const std::string& text) {
        ASSERT_TRUE(engine::write_text_file(placement_file(), text));
    }
    nlohmann::json read_placement() {
        auto text = engine::read_text_file(placement_file());
        return text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    }

    framework::MemorySoundOut* sound = nullptr;
};

}  // namespace progtest
