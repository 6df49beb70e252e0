// A run killed at any one write, fsync or rename of a purchase or an upgrade, then started again:
// the player is as before, or has what was bought (with or without its price), never the price
// paid without it, nor a "new" badge without its item.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "battle/rules/levels.h"
#include "engine/files/saved_map.h"
#include "framework/ads/reward_ctrl.h"
#include "progression/roster/card_buttons.h"
#include "progression/shop/shop_item_btn.h"
#include "progression/stats/stats_upgr_ctrl.h"
#include "tests/progression/progression_fixture.h"
#include "tests/support/kill_at_step.h"

namespace {

namespace fs = std::filesystem;
using framework::Saved;

// What a purchase gives and what it costs, as the next start reads them.
struct Holdings {
    // The entries of goods may lie in different saved maps, so the test checks them one at a time;
    // price is compared as a whole.
    std::vector<double> goods, price;
    double badge = 0;  // the item badge
    // The badge is left out, so goods that came without their badge still equal a finished
    // purchase. The test checks the badge on its own.
    bool operator==(const Holdings& o) const { return goods == o.goods && price == o.price; }
};

std::string shown(const Holdings& h) {
    std::string s = "goods";
    for (double g : h.goods) s += " " + std::to_string(g);
    s += ", price";
    for (double p : h.price) s += " " + std::to_string(p);
    return s + ", badge " + std::to_string(h.badge);
}

bool owns(const framework::FrameworkState& fw, const std::string& type) {
    const engine::SavedList owned = fw.user_params.list("avail_units");
    return std::find(owned.begin(), owned.end(), engine::SavedValue(type)) != owned.end();
}

// One row of the test. buy runs again for each killed step, so it looks its button up anew, and
// read turns the loaded saved state into Holdings. The callbacks capture by reference and must not
// outlive the test body.
struct Purchase {
    const char* name;
    const char* scene;  // "" for none
    std::function<void(framework::FrameworkState&)> prepare;
    std::function<void()> buy;
    std::function<Holdings(const framework::FrameworkState&)> read;
};

class PurchaseKillTest : public progtest::GameFixture {
  protected:
    fs::path save_dir() const { return dir / "save"; }

    // Every map on disk reads as it is; the next start takes no temporary file along.
    Holdings restart(const Purchase& p, const std::string& label) {
        // These reads come before the reload, so they see the files just as the kill left them. A
        // map without a file is passed over; one with a file has to decode.
        for (int i = 0; i < framework::kSavedMapCount; ++i) {
            const fs::path file = save_dir() / framework::saved_file(static_cast<Saved>(i));
            if (!fs::exists(file)) continue;
            const auto bytes = engine::read_text_file(file);
            EXPECT_TRUE(bytes && engine::decode_saved_map(*bytes)) << label << ": " << file;
        }
        // Loads the maps into fw() again, which makes p.read below report the disk and not what
        // the test had in memory. Temporary files may exist before this call but must be gone
        // after it.
        framework::get_setting(*game);
        for (const auto& e : fs::directory_iterator(save_dir()))
            EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << label;
        return p.read(fw());
    }
    void back_to(const fs::path& snapshot) {
        test_support::copy_folder(snapshot, save_dir());
        framework::get_setting(*game);
    }
};

TEST_F(PurchaseKillTest, AKillAtAnyStepNeverLeavesThePricePaidWithoutTheGoods) {
    framework::create_persistent<framework::reward_ctrl>(world());
    // ASSERT_NE returns from this lambda only: a null button fails the test and skips the send,
    // but the caller goes on.
    const auto send_to = [](auto* b, int message) {
        ASSERT_NE(b, nullptr);
        b->world().send(b->id(), message);
    };
    const Purchase purchases[] = {
        {"squad upgrade", "squad_upgrade",
         [](framework::FrameworkState& fw) { fw.user_params.set("money", 20000); },
         [&] {
             for (auto* b : world().each<progression::sq_upgr_btn_upgr>())
                 if (b->type == "swordsman") send_to(b, framework::kClickMessage);
         },
         [](const framework::FrameworkState& fw) {
             return Holdings{{fw.squads_cnt.number("swordsman", -1)}, {fw.user_params.number("money", -1)}};
         }},
        {"unit buy", "squad_upgrade",
         [](framework::FrameworkState& fw) {
             fw.user_params.set("cur_lvl", 4);
             fw.user_params.set("crystals", 500);
         },
         [&] {
             for (auto* b : world().each<progression::sq_upgr_btn_buy>())
                 if (b->type == "mage") send_to(b, framework::kClickMessage);
         },
         [](const framework::FrameworkState& fw) {
             // Ownership is saved in user_params and experience in units_xp, so a kill between the
             // two saves can leave one new and the other old.
             return Holdings{{owns(fw, "mage") ? 1.0 : 0.0, fw.units_xp.number("mage", -1)},
                             {fw.user_params.number("crystals", -1)}};
         }},
        {"stat upgrade", "", [](framework::FrameworkState& fw) { fw.user_params.set("upgr_points", 2); },
         [&] { EXPECT_TRUE(progression::spend_point(*game, "health")); },
         [](const framework::FrameworkState& fw) {
             return Holdings{{fw.sk_stats.number("health", -1)}, {fw.user_params.number("upgr_points", -1)}};
         }},
        {"shop purchase", "crystal_shop",
         [](framework::FrameworkState& fw) {
             fw.user_params.set("money", 20000);
             fw.user_params.set("crystals", 500);
             // Starts the badge at a known 0, so that a rise can be told from a badge that was
             // already there.
             fw.mark_new.set("item", 0);
         },
         [&] {
             auto buttons = world().each<progression::shop_item_btn>();
             ASSERT_FALSE(buttons.empty());
             send_to(buttons.front(), progression::shop_item_btn::kBuy);
         },
         [](const framework::FrameworkState& fw) {
             Holdings h{{static_cast<double>(fw.user_params.list("inventory").size())},
                        {fw.user_params.number("money", -1), fw.user_params.number("crystals", -1)}};
             h.badge = fw.mark_new.number("item", -1);
             return h;
         }},
    };
    for (const Purchase& p : purchases) {
        p.prepare(fw());
        for (int i = 0; i < framework::kSavedMapCount; ++i) ASSERT_TRUE(framework::save(*game, Saved(i)));
        if (*p.scene) enter(p.scene);
        // Read and copied after the scene is entered, because entering can itself save:
        // squad_upgrade clears its unit badge on disk, for instance.
        const Holdings before = p.read(fw());
        const fs::path snapshot = dir / "before";
        test_support::copy_folder(save_dir(), snapshot);

        // With 0 nothing is killed: the purchase runs to its end and the number of its steps comes
        // back.
        const int steps = test_support::run_killed_at(0, [&] { p.buy(); });
        const Holdings bought = restart(p, p.name);
        ASSERT_GE(steps, 8) << p.name << " saves two maps";
        // If the purchase did nothing, before and bought would be equal and the comparisons in the
        // loop would prove nothing.
        ASSERT_NE(bought.goods, before.goods) << p.name;
        ASSERT_NE(bought.price, before.price) << p.name;
        for (int n = 1; n <= steps; ++n) {
            back_to(snapshot);
            const std::string label =
                std::string(p.name) + " killed at step " + std::to_string(n) + " of " + std::to_string(steps);
            // A run that ended before step n would be a finished purchase, so anything but the
            // kill itself stops the test.
            ASSERT_EQ(test_support::run_killed_at(n, [&] { p.buy(); }), -SIGKILL) << label;
            const Holdings after = restart(p, label);
            // With mage goods of {0, 0} before and {1, 120} bought, {0, 120} passes, as each entry
            // may be old or new by itself; {0, 60} fails.
            for (std::size_t i = 0; i < after.goods.size(); ++i)
                EXPECT_TRUE(after.goods[i] == before.goods[i] || after.goods[i] == bought.goods[i]) << label;
            // With the old price, the goods may be old, new or mixed. Once the price differs,
            // goods and price must both match the finished purchase, so money taken without the
            // crystals fails too.
            EXPECT_TRUE(after.price == before.price || after == bought)
                << label << ": " << shown(after) << "\n  before: " << shown(before)
                << "\n  bought: " << shown(bought);
            EXPECT_TRUE(after.badge <= before.badge || after.goods == bought.goods)
                << label << ": a badge, no item";
        }
        // Gives the next purchase the state from before this one, and frees the path that its
        // snapshot will use.
        back_to(snapshot);
        fs::remove_all(snapshot);
    }
}

}  // namespace
