// A run killed at any one write, fsync or rename of a won battle's level end, then started again:
// the level is still to play with the old purse, or won with all its pay; every saved map reads;
// no temporary file outlives the start.

#include <gtest/gtest.h>
#include <signal.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

#include "engine/files/saved_map.h"
#include "engine/files/text_file.h"
#include "tests/level_end/level_end_fixture.h"
#include "tests/support/kill_at_step.h"

namespace {

namespace fs = std::filesystem;
using framework::Saved;
using leveltest::LevelEndTest;

struct Profile {
    double cur_lvl, money, crystals, skeleton_xp, upgr_points;
    std::size_t inventory;
    double item_badge = 0;  // not compared: a badge may lag behind its gain, never run ahead of it
};

Profile profile_of(const framework::FrameworkState& fw) {
    const engine::SavedMap& up = fw.user_params;
    return {up.number("cur_lvl", -1),      up.number("money", -1),       up.number("crystals", -1),
            up.number("skeleton_xp", -1),  up.number("upgr_points", -1), up.list("inventory").size(),
            fw.mark_new.number("item", -1)};
}

bool same(const Profile& a, const Profile& b) {
    return a.cur_lvl == b.cur_lvl && a.money == b.money && a.crystals == b.crystals &&
           a.skeleton_xp == b.skeleton_xp && a.upgr_points == b.upgr_points && a.inventory == b.inventory;
}

std::string shown(const Profile& p) {
    return "cur_lvl " + std::to_string(p.cur_lvl) + ", money " + std::to_string(p.money) + ", crystals " +
           std::to_string(p.crystals) + ", skeleton_xp " + std::to_string(p.skeleton_xp) + ", points " +
           std::to_string(p.upgr_points) + ", items " + std::to_string(p.inventory);
}

class LevelEndKillTest : public LevelEndTest {
  protected:
    int level_end_in_child(int kill_at) {
        return test_support::run_killed_at(kill_at,
                                           [&] { world().send(battle::battle_ctrl(world())->id(), 0); });
    }

    // What the next start finds, after checking that every saved map on disk reads as it is.
    Profile restart(const std::string& label) {
        for (int i = 0; i < framework::kSavedMapCount; ++i) {
            const fs::path file = dir_ / framework::saved_file(static_cast<Saved>(i));
            if (!fs::exists(file)) continue;
            const auto bytes = engine::read_text_file(file);
            EXPECT_TRUE(bytes && engine::decode_saved_map(*bytes)) << label << ": " << file;
        }
        auto next = make_game(3);
        for (const auto& e : fs::directory_iterator(dir_)) {
            const std::string name = e.path().filename().string();
            EXPECT_EQ(name.find(".tmp-"), std::string::npos) << label << ": " << name;
            EXPECT_EQ(name.find(".unreadable-"), std::string::npos) << label << ": " << name;
        }
        return profile_of(next->fw);
    }
};

TEST_F(LevelEndKillTest, AKillAtAnyWriteFsyncOrRenameLeavesTheLevelUnwonOrWonWithAllItsPay) {
    set_level(3);
    set_rewards(3, 200, 3, 10, 2);
    fw().user_params.set("money", 50);
    fw().user_params.set("crystals", 7);
    ASSERT_TRUE(framework::save(game(), Saved::user_params));
    ASSERT_NE(start_battle(), nullptr);
    // A pool big enough to lift the commander a level, so the win pays points as well.
    battle::main_game_ctrl* ctrl = battle::battle_ctrl(world());
    ctrl->state().xp_pool = 5000;
    ctrl->state().strct_unit_damage = {{"skeleton", 1}, {"swordsman", 1}};
    fw().mark_new.set("item", 0);
    ASSERT_TRUE(framework::save(game(), Saved::mark_new));
    const Profile before = profile_of(fw());

    const fs::path snapshot = dir_.string() + "-before";
    test_support::copy_folder(dir_, snapshot);
    const int steps = level_end_in_child(0);
    const Profile won = restart("no kill");
    ASSERT_GE(steps, 12) << "the level end saves at least three maps";
    ASSERT_EQ(won.cur_lvl, before.cur_lvl + 1);
    ASSERT_EQ(won.money, before.money + 200);
    ASSERT_EQ(won.crystals, before.crystals + 3);
    ASSERT_GT(won.skeleton_xp, before.skeleton_xp);
    ASSERT_GT(won.upgr_points, before.upgr_points);

    for (int n = 1; n <= steps; ++n) {
        test_support::copy_folder(snapshot, dir_);
        const std::string label = "killed at step " + std::to_string(n) + " of " + std::to_string(steps);
        ASSERT_EQ(level_end_in_child(n), -SIGKILL) << label;
        const Profile after = restart(label);
        EXPECT_TRUE(same(after, before) || same(after, won))
            << label << ": " << shown(after) << "\n  before: " << shown(before) << "\n  won: " << shown(won);
        EXPECT_TRUE(after.item_badge == 0 || after.inventory > before.inventory)
            << label << ": a badge, no item";
    }
    fs::remove_all(snapshot);
}

// A save whose checksum is right but whose values no play could make: the battle after it pays
// onto the defaults, and what it saves is sane.
TEST_F(LevelEndTest, AfterASaveWithImpossibleValuesAWinSavesOnlySaneOnes) {
    const double inf = std::numeric_limits<double>::infinity();
    engine::SavedMap bad;
    bad.set("cur_lvl", 3);
    bad.set("money", std::nan(""));
    bad.set("crystals", inf);
    bad.set("skeleton_xp", -inf);
    bad.set("upgr_points", -1e9);
    bad.set("head", 1e9);
    bad.set("sel_grid_w", std::nan(""));
    ASSERT_TRUE(engine::save_saved_map(dir_ / "user_params.json", bad));
    game_ = make_game(8);
    set_rewards(3, 200, 3, 10, -1);
    ASSERT_NE(finish(1, 10, {{"skeleton", 1}, {"swordsman", 1}}), nullptr);

    const engine::LoadResult saved = engine::load_saved_map(dir_ / "user_params.json");
    ASSERT_EQ(saved.status, engine::LoadStatus::ok);
    const engine::SavedMap& up = saved.map;
    EXPECT_EQ(up.number("cur_lvl", -1), 4);
    EXPECT_EQ(up.number("money", -1), 200);
    EXPECT_EQ(up.number("crystals", -1), 3);
    EXPECT_EQ(up.number("skeleton_xp", -1), 10);
    EXPECT_EQ(up.number("upgr_points", -1), 0);
    EXPECT_EQ(up.number("head", 0), framework::kNone);
    EXPECT_EQ(up.number("sel_grid_w", 0), 3);
    for (const auto& [key, value] : up.entries())
        if (value.is_number()) {
            EXPECT_TRUE(std::isfinite(value.number())) << key;
        }
}

}  // namespace

namespace {

// A purse near its bounds and a win with its reward tripled: the pay stops at the bound, and the
// next start keeps every value the game saved.
TEST_F(LevelEndTest, PayNearTheBoundsStopsThereAndTheNextStartKeepsIt) {
    const double near = framework::kMaxAmount - 100;
    set_level(3);
    set_rewards(3, 200, 300, 10, -1);
    for (const char* key : {"money", "crystals", "skeleton_xp"}) fw().user_params.set(key, near);
    fw().units_xp.set("swordsman", near);
    battle::lvl_end_ctrl* end = finish(1, 5000, {{"skeleton", 1}, {"swordsman", 1}});
    ASSERT_NE(end, nullptr);
    world().send(end->id(), battle::lvl_end_ctrl::kTripleReward);

    ctrltest::LogLines log;
    auto next = make_game(4);
    for (const char* key : {"money", "crystals", "skeleton_xp"})
        EXPECT_EQ(next->fw.user_params.number(key, -1), framework::kMaxAmount) << key;
    EXPECT_EQ(next->fw.units_xp.number("swordsman", -1), framework::kMaxAmount);
    EXPECT_EQ(next->fw.user_params.number("cur_lvl", -1), 4);
    EXPECT_FALSE(log.any(" holds ")) << "the start changed a value the game saved";
}

}  // namespace
