/*
 * Checks when the update service asks the player to update. The prompt is requested on the
 * eleventh frame in the world map, provided the saved count of closes and the time of the last one
 * allow it. Tests move that saved time into the past instead of waiting, and write it to disk
 * because the service goes by the file. Store answers are fed in through the scripted prompt.
 */
#include "framework/services/upd.h"

#include <chrono>
#include <filesystem>

#include "framework/global/global_ctrl.h"
#include "framework/scenes/scenes.h"
#include "framework/services/promo.h"
#include "services_fixture.h"

namespace {

using framework::Saved;

double now_seconds() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

class UpdTest : public svctest::ServicesTest {
  protected:
    void SetUp() override {
        ServicesTest::SetUp();
        g->world.add_scene({"menu", framework::room::menu, 1024, 575, framework::place_menu_services});
        g->world.start("crystal_shop");
        g->world.create<framework::global_ctrl>(1, 1);
    }
    // Enters the world map and reports how many prompts it asked for.
    std::size_t visit_menu() {
        // The request list keeps growing, so a visit is measured by the difference.
        const std::size_t before = prompt->requests.size();
        g->world.goto_scene(framework::room::menu);
        run(11);
        const std::size_t asked = prompt->requests.size() - before;
        // Leaves the map again so that the next visit enters it afresh.
        g->world.goto_scene(framework::room::crystal_shop);
        run(1);
        return asked;
    }
};

TEST_F(UpdTest, FirstRunOffersTheFlexiblePromptTenFramesIntoTheWorldMapAtMostTwice) {
    g->world.goto_scene(framework::room::menu);
    run(10);
    EXPECT_TRUE(prompt->requests.empty());
    run(1);
    EXPECT_EQ(prompt->requests, std::vector<int>{platform::kFlexibleUpdate});

    // Two closes, each long enough after the one before: then never again.
    prompt->deliver("Flexible_close");
    run(1);
    EXPECT_EQ(on_disk(Saved::updMap).number("flexible_start", 0), 1);
    EXPECT_EQ(visit_menu(), 0u);  // closed just now
    // Three days ago is beyond the two-day gap, so one close still permits a second prompt.
    g->fw.updMap.set("last_showFlex", engine::DateTime{now_seconds() - 3 * 86400});
    EXPECT_EQ(framework::save(*g, Saved::updMap), true);
    EXPECT_EQ(visit_menu(), 1u);
    prompt->deliver("Flexible_close");
    run(1);
    // Thirty days rule out the gap as the reason for silence: two closes have used up the offers.
    g->fw.updMap.set("last_showFlex", engine::DateTime{now_seconds() - 30 * 86400});
    framework::save(*g, Saved::updMap);
    EXPECT_EQ(visit_menu(), 0u);

    // A store that reports the latest version resets the count.
    prompt->deliver("Last_ver");
    run(1);
    EXPECT_EQ(visit_menu(), 1u);
}

TEST_F(UpdTest, TheGapMustExceedTwoDays) {
    // The limit is 172800 seconds: 1.9 days make 164160 and stay silent, 2.1 days make 181440 and
    // ask.
    for (const auto& [days_ago, asked] : {std::pair{1.9, 0u}, std::pair{2.1, 1u}}) {
        SCOPED_TRACE(days_ago);
        g->fw.updMap.set("flexible_start", 1);
        g->fw.updMap.set("last_showFlex", engine::DateTime{now_seconds() - days_ago * 86400});
        framework::save(*g, Saved::updMap);
        EXPECT_EQ(visit_menu(), asked);
    }
}

TEST_F(UpdTest, MadeWithoutItsFileItWritesTheDefaults) {
    std::filesystem::remove(g->paths.save_path(framework::saved_file(Saved::updMap)));
    g->fw.updMap.set("flexible_start", 5);  // only the file counts
    g->world.goto_scene(framework::room::menu);
    run(11);
    EXPECT_EQ(on_disk(Saved::updMap).number("flexible_start", -1), 0);
    EXPECT_EQ(on_disk(Saved::updMap).get("last_showFlex")->date(), framework::kLastShowFlexDefault);
    EXPECT_EQ(prompt->requests.size(), 1u);
}

}  // namespace
