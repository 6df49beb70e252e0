#pragma once

// A battle scene that is ended through its controller, so the level end is made exactly as in a
// game; every saved map written from the end on is recorded in order with what it held.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/level_end/lvl_end_ctrl.h"
#include "engine/files/saved_map.h"
#include "tests/battle_ctrl/ctrl_fixture.h"

namespace leveltest {

struct SaveRecord {
    framework::Saved which;
    engine::SavedMap map;  // the map as written
};

class LevelEndTest : public ctrltest::CtrlTest {
  protected:
    void SetUp() override {
        CtrlTest::SetUp();
        watch_saves();
    }
    void watch_saves() {
        game().on_saved = [this](framework::Saved which) {
            saves.push_back({which, framework::saved_map(fw(), which)});
        };
    }

    void set_rewards(int level, double win_gold, double win_crystals, double lose_gold, int win_item) {
        framework::level_rewards& r = fw().level_settings.at(static_cast<std::size_t>(level)).rewards;
        r.win_gold = win_gold;
        r.win_crystals = win_crystals;
        r.lose_gold = lose_gold;
        r.win_item = win_item;
    }
    void set_level(int level) { fw().user_params.set("cur_lvl", level); }
    void set_list(const char* key, std::vector<std::string> values) {
        engine::SavedList list;
        for (auto& v : values) list.emplace_back(v);
        fw().user_params.set(key, list);
    }
    std::vector<std::string> strings(const char* key) const {
        std::vector<std::string> out;
        for (const auto& v : game_->fw.user_params.list(key)) out.push_back(v.string());
        return out;
    }
    double up(const char* key) const { return game_->fw.user_params.number(key, -1); }

    // Starts the battle of the current level and ends it with this pool and damage record.
    battle::lvl_end_ctrl* finish(int win, double pool, battle::DamageRecord damage) {
        battle::main_game_ctrl* ctrl = start_battle();
        EXPECT_NE(ctrl, nullptr);
        if (!ctrl) return nullptr;
        ctrl->state().xp_pool = pool;
        ctrl->state().strct_unit_damage = std::move(damage);
        saves.clear();
        world().send(ctrl->id(), win ? 0 : 1);
        return world().first<battle::lvl_end_ctrl>();
    }

    std::vector<framework::Saved> save_order() const {
        std::vector<framework::Saved> out;
        for (const auto& s : saves) out.push_back(s.which);
        return out;
    }

    std::vector<SaveRecord> saves;
};

}  // namespace leveltest
