/*
 * Drives the reward controller the way a finished video would: a test sets the reward type, sends
 * the grant message and checks what was paid. Results are compared both in the game's in-memory
 * maps and in the files read back from disk, so a payout that was not saved fails. Small card and
 * level-end objects in the world record the messages the controller sends them.
 */
#include <filesystem>

#include "framework/ads/reward_ctrl.h"
#include "services_fixture.h"

namespace {

using framework::reward_ctrl;
using framework::Saved;

struct Card final : engine::Instance, framework::unit_card_target {
    explicit Card(std::string t) : type(std::move(t)) {}
    std::string type;
    int rebuilds = 0;
    std::string_view card_unit_type() const override { return type; }
    // Counts message 0 alone as a rebuild: the comparison adds 1 for it and 0 for other messages.
    void user(int m) override { rebuilds += m == 0; }
};

struct LevelEnd final : engine::Instance, framework::reward_multiplier_target {
    std::vector<int> got;
    void user(int m) override { got.push_back(m); }
};

class RewardTest : public svctest::ServicesTest {
  protected:
    void SetUp() override {
        ServicesTest::SetUp();
        pay = g->world.create<reward_ctrl>(1, 1);
    }
    void grant(const std::string& type) {
        // The type has to be set before the message goes out. It must be empty afterwards even
        // when nothing was paid, so a later grant cannot pay the old type again.
        pay->reward_type = type;
        g->world.send(pay->id(), reward_ctrl::kGrant);
        EXPECT_TRUE(pay->reward_type.empty()) << type;
    }
    // Removing a file that does not exist is no error, so this may run before anything was saved.
    void remove_payout_files() {
        for (Saved s : {Saved::user_params, Saved::unit_trial_cnt, Saved::unit_reward_cnt})
            std::filesystem::remove(g->paths.save_path(framework::saved_file(s)));
    }
    reward_ctrl* pay = nullptr;
};

// The n-th trial of a type costs min(n, 3) videos; every video saves the three files.
TEST_F(RewardTest, TrialsCostOneThenTwoThenThreeVideos) {
    auto* mage = g->world.create<Card>(0, 0, 0, "mage");
    auto* archer = g->world.create<Card>(0, 0, 0, "archer");
    struct After {
        double reward_cnt;
        double trial_cnt;
        int rebuilds;
    };
    // Video 1 pays the first trial and sets the next price to 2. Video 2 lowers that to 1, video 3
    // pays the second trial and sets the price to 3, and videos 4 to 6 repeat this with three
    // steps.
    const After table[] = {{2, 1, 1}, {1, 1, 1}, {3, 2, 2}, {2, 2, 2}, {1, 2, 2}, {3, 3, 3}, {2, 3, 3}};
    int video = 0;
    for (const After& want : table) {
        SCOPED_TRACE("video " + std::to_string(++video));
        // With the old files gone, the values read below can come only from this video's save.
        remove_payout_files();
        grant("trial_mage");
        EXPECT_EQ(g->fw.unit_reward_cnt.number("mage", 0), want.reward_cnt);
        EXPECT_EQ(g->fw.unit_trial_cnt.number("mage", 0), want.trial_cnt);
        EXPECT_EQ(mage->rebuilds, want.rebuilds);
        EXPECT_EQ(on_disk(Saved::unit_reward_cnt).number("mage", 0), want.reward_cnt);
        EXPECT_EQ(on_disk(Saved::unit_trial_cnt).number("mage", 0), want.trial_cnt);
        EXPECT_TRUE(file_exists(Saved::user_params));
    }
    EXPECT_EQ(archer->rebuilds, 0);
    // The default of -1 tells a stored 0 apart from a missing entry.
    EXPECT_EQ(g->fw.unit_trial_cnt.number("archer", -1), 0);
    // Listed once however many trials were granted before a battle cleared the list.
    EXPECT_EQ(on_disk(Saved::user_params).list("trial_units"), engine::SavedList{"mage"});
}

TEST_F(RewardTest, CrystalPackAddsFifteenAndSavesEachTime) {
    g->fw.user_params.set("crystals", 4);
    grant("diamondss_15");
    EXPECT_EQ(on_disk(Saved::user_params).number("crystals", 0), 19);
    grant("diamondss_15");
    EXPECT_EQ(g->fw.user_params.number("crystals", 0), 34);
    EXPECT_EQ(on_disk(Saved::user_params).number("crystals", 0), 34);
}

TEST_F(RewardTest, MultiplierReachesTheLevelEnd) {
    auto* end = g->world.create<LevelEnd>(0, 0);
    grant("reward_multiplier");
    EXPECT_EQ(end->got, std::vector<int>{2});
    grant("reward_multiplier");  // a second video, a second payout
    EXPECT_EQ(end->got, (std::vector<int>{2, 2}));
}

TEST_F(RewardTest, MissingOrUnknownRewardsPayNothingAndWriteNothing) {
    // Full copies, so the comparison at the end notices a change to entries the test does not
    // name.
    const auto before = g->fw.user_params;
    const auto trials = g->fw.unit_trial_cnt;
    remove_payout_files();
    for (const char* type : {"", "trial_foo", "gold_100"}) {
        SCOPED_TRACE(type);
        grant(type);
        EXPECT_FALSE(file_exists(Saved::user_params));
        EXPECT_FALSE(file_exists(Saved::unit_trial_cnt));
        EXPECT_FALSE(file_exists(Saved::unit_reward_cnt));
    }
    EXPECT_EQ(g->fw.user_params, before);
    EXPECT_EQ(g->fw.unit_trial_cnt, trials);
    g->world.send(pay->id(), 1);  // not the grant
    EXPECT_FALSE(file_exists(Saved::user_params));
}

}  // namespace
