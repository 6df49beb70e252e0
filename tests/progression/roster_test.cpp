/*
 * Runs the squad_upgrade screen in a headless game and checks what its cards offer, what a press
 * costs and what ends up in the saved maps. A test sets the saved state first and then opens the
 * screen, because the cards are built from that state. Most presses are click messages sent
 * straight to a button, with one frame run after them; the last test sends a real touch instead.
 * Results are read from the cards, from the state in memory and, for purchases, from the files on
 * disk. The rules for levels and bar fill are tested without a game.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/rules/levels.h"
#include "engine/files/saved_map.h"
#include "framework/ads/mediation.h"
#include "framework/ads/reward_ctrl.h"
#include "framework/saved/saved_state.h"
#include "platform/ads.h"
#include "platform/analytics.h"
#include "progression/currency/btnBack.h"
#include "progression/roster/card_buttons.h"
#include "progression/roster/roster_rules.h"
#include "progression/roster/sq_upgr_btn.h"
#include "progression/roster/sq_upgr_ctrl.h"
#include "tests/progression/progression_fixture.h"

namespace {

using progression::sq_upgr_btn;
using State = progression::sq_upgr_btn::State;
using Saved = framework::Saved;

class RosterTest : public progtest::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        framework::create_persistent<framework::reward_ctrl>(world());
    }
    // Restarting an open screen builds its cards again from the saved state, so changes made
    // through up() show. Card and button pointers taken before the call must not be used after it.
    progression::sq_upgr_ctrl* open() {
        if (world().scene_name() == "squad_upgrade") {
            world().restart_scene();
            frames();
        } else {
            enter("squad_upgrade");
        }
        return world().first<progression::sq_upgr_ctrl>();
    }
    std::vector<sq_upgr_btn*> cards() { return world().each<sq_upgr_btn>(); }
    // Empty cards have an empty type, so card("") would give the first of them.
    sq_upgr_btn* card(const std::string& type) {
        for (auto* c : cards())
            if (c->type == type) return c;
        return nullptr;
    }
    // Null means that the card does not offer this button, which the tests check as often as its
    // presence.
    template <class B>
    B* button(const std::string& type) {
        for (auto* b : world().each<B>())
            if (b->type == type) return b;
        return nullptr;
    }
    // The press may remove the button or change its card, so callers look both up again
    // afterwards. A null button fails here, but the calling test carries on after the return.
    void click(engine::Instance* b) {
        ASSERT_NE(b, nullptr);
        world().send(b->id(), framework::kClickMessage);
        frames();
    }
    engine::SavedMap& up() { return fw().user_params; }
    // The saved map as it is on disk now.
    engine::SavedMap on_disk(Saved which) {
        // Reads the file anew each time, so a purchase that changed only the memory is caught.
        return engine::load_saved_map(game->paths.save_path(framework::saved_file(which))).map;
    }
    std::vector<std::string> names(const char* key) {
        std::vector<std::string> out;
        for (const auto& v : up().list(key)) out.push_back(v.string());
        return out;
    }
};

TEST(RosterRules, BoughtLevelAndBarFill) {
    // The rows fit (n + 1) / 5 in whole numbers, held between 0 and 10: 3 gives 0, 4 gives 1, 9
    // gives 2, while 80 would give 16 and stays at 10.
    const int rows[][2] = {{0, 0}, {3, 0}, {4, 1}, {9, 2}, {49, 10}, {50, 10}, {80, 10}, {-3, 0}};
    for (const auto& r : rows) EXPECT_EQ(progression::bought_level(r[0]), r[1]) << r[0];
    const std::vector<double> row = framework::make_unit_lvl_xp().at("swordsman");
    // 200 lies between the thresholds 82 and 326, so the bar is filled to 118 / 244, about 0.48.
    EXPECT_NEAR(progression::level_progress(row, 200), (200 - 82) / (326.0 - 82), 1e-9);
    EXPECT_EQ(progression::level_progress(row, 0), 0);
    // From 11208 on there is no next level to fill towards, and the bar reads 0, not 1.
    EXPECT_EQ(progression::level_progress(row, 11208), 0);
    EXPECT_EQ(progression::level_progress(row, 50000), 0);
}

TEST_F(RosterTest, NewProfileShowsOneOwnedKindTwoGrantedByProgressAndSevenForSale) {
    // A raised badge, so the checks at the end can show that opening the screen clears it, in
    // memory and on disk.
    fw().mark_new.set("unit", 1);
    open();
    ASSERT_EQ(cards().size(), 12u);
    for (auto* c : cards()) {
        // BUY and TRY must exist on a card that is for sale and on no other, so one flag decides
        // both checks.
        const bool sale = c->state() == State::for_sale;
        EXPECT_EQ(button<progression::sq_upgr_btn_buy>(c->type) != nullptr, sale) << c->type;
        EXPECT_EQ(button<progression::sq_upgr_btn_try>(c->type) != nullptr, sale) << c->type;
        // For sale unless a line below says otherwise: of 12 cards, 1 is owned, 2 are blocked and
        // 2 are empty, which leaves 7.
        State want = State::for_sale;
        if (c->type == "swordsman") want = State::owned;
        if (c->type == "archer" || c->type == "spearman") want = State::blocked;
        if (c->type.empty()) want = State::empty;
        EXPECT_EQ(c->state(), want) << c->type;
    }
    EXPECT_EQ(cards()[10]->state(), State::empty);
    EXPECT_EQ(cards()[11]->state(), State::empty);
    // The view's centre is (512, 287.5). Columns are 235 apart, and the first is 1.5 steps left of
    // the centre, at 159.5.
    EXPECT_DOUBLE_EQ(cards()[0]->x, 512 - 1.5 * 235);
    EXPECT_DOUBLE_EQ(cards()[5]->y, 287.5 + 35.5);
    sq_upgr_btn* sword = card("swordsman");
    EXPECT_EQ(sword->shown_level(), 0);
    EXPECT_EQ(sword->squad_cnt, 1);
    auto* upgr = button<progression::sq_upgr_btn_upgr>("swordsman");
    ASSERT_NE(upgr, nullptr);
    EXPECT_DOUBLE_EQ(upgr->price, battle::get_squad_price("swordsman", 1));
    EXPECT_EQ(fw().unit_reward_cnt.number("mage", 0), 1);
    EXPECT_EQ(fw().mark_new.number("unit", 1), 0);
    EXPECT_EQ(on_disk(Saved::mark_new).number("unit", 1), 0);
    EXPECT_NE(world().first<progression::btnBack>(), nullptr);
}

TEST_F(RosterTest, SquadGrowsForMoneyUntilItsMaximumAndBlinksWhenShort) {
    open();
    const double first = battle::get_squad_price("swordsman", 1);
    // One short of the price: the press must blink the money counter and leave both squad and
    // money as they were.
    up().set("money", first - 1);
    auto* ctrl = world().first<progression::sq_upgr_ctrl>();
    click(button<progression::sq_upgr_btn_upgr>("swordsman"));
    EXPECT_EQ(ctrl->bar.money_blink_cntr, progression::kBlinkFrames - 1);  // one draw since
    EXPECT_EQ(fw().squads_cnt.number("swordsman", 1), 1);
    EXPECT_EQ(up().number("money", 0), first - 1);

    up().set("money", 1e9);
    const int max = battle::get_max_squad_cnt("swordsman");
    double spent = 0;
    // Growing from 1 to max takes max - 1 purchases. The button is looked up on each turn, and its
    // price must follow the size reached so far.
    for (int size = 1; size < max; ++size) {
        auto* b = button<progression::sq_upgr_btn_upgr>("swordsman");
        ASSERT_NE(b, nullptr) << size;
        EXPECT_DOUBLE_EQ(b->price, battle::get_squad_price("swordsman", size));
        spent += b->price;
        click(b);
        EXPECT_EQ(card("swordsman")->squad_cnt, size + 1);
    }
    EXPECT_EQ(button<progression::sq_upgr_btn_upgr>("swordsman"), nullptr);
    // The card must drop its reference as well, or it would still name a button that is gone.
    EXPECT_EQ(card("swordsman")->btn_upgr, engine::none);
    EXPECT_EQ(up().number("money", 0), 1e9 - spent);
    EXPECT_EQ(on_disk(Saved::squads_cnt).number("swordsman", 0), max);
    EXPECT_EQ(on_disk(Saved::user_params).number("money", 0), 1e9 - spent);
    EXPECT_EQ(ctrl->bar.money_cnt, 1e9 - spent);

    // Kinds whose squad cannot grow never offer it.
    up().set("avail_units", engine::SavedList{"swordsman", "rider", "catapult"});
    open();
    EXPECT_EQ(card("rider")->state(), State::owned);
    EXPECT_EQ(button<progression::sq_upgr_btn_upgr>("rider"), nullptr);
    EXPECT_EQ(button<progression::sq_upgr_btn_upgr>("catapult"), nullptr);
}

TEST_F(RosterTest, BuyingForCrystalsOwnsTheKindAtTheShownLevelAndChargesOnce) {
    // Level 4 gives a bought level of 1, the level the card shows before the purchase and must
    // still show after it.
    up().set("cur_lvl", 4);
    up().set("trial_units", engine::SavedList{"mage"});
    const double price = battle::get_unit_price("mage");
    up().set("crystals", price - 1);
    auto* ctrl = open();
    EXPECT_EQ(card("mage")->state(), State::on_trial);
    EXPECT_EQ(card("mage")->shown_level(), 1);
    EXPECT_EQ(button<progression::sq_upgr_btn_try>("mage"), nullptr);
    auto* buy = button<progression::sq_upgr_btn_buy>("mage");
    click(buy);
    EXPECT_GT(ctrl->bar.crystal_blink_cntr, 0);
    EXPECT_EQ(names("avail_units"), std::vector<std::string>{"swordsman"});

    up().set("crystals", price + 5);
    buy = button<progression::sq_upgr_btn_buy>("mage");
    // The id is kept instead of the pointer, because the first message may destroy the button.
    // Both messages go out before a frame runs, like a double press. A second charge would leave 5
    // - price crystals, not 5.
    const engine::InstanceId id = buy->id();
    world().send(id, framework::kClickMessage);
    world().send(id, framework::kClickMessage);
    frames();
    EXPECT_EQ(up().number("crystals", 0), 5);
    EXPECT_EQ(names("avail_units"), (std::vector<std::string>{"swordsman", "mage"}));
    EXPECT_TRUE(names("trial_units").empty());
    // 120 is where level 1 starts for the mage: the card below shows level 1 with an empty bar.
    EXPECT_EQ(fw().units_xp.number("mage", -1), 120);
    EXPECT_EQ(on_disk(Saved::units_xp).number("mage", -1), 120);
    EXPECT_EQ(on_disk(Saved::user_params).number("crystals", 0), 5);
    EXPECT_EQ(ctrl->bar.crystal_cnt, 5);
    sq_upgr_btn* mage = card("mage");
    EXPECT_EQ(mage->state(), State::owned);
    EXPECT_EQ(mage->shown_level(), 1);
    EXPECT_EQ(mage->lvl_prog, 0);
    EXPECT_EQ(button<progression::sq_upgr_btn_buy>("mage"), nullptr);
    EXPECT_NE(button<progression::sq_upgr_btn_upgr>("mage"), nullptr);
}

TEST_F(RosterTest, ExperienceEarnedOnTrialsIsKeptWhenTheKindIsBought) {
    // More than the 120 at which level 1 starts. A purchase that wrote the starting experience
    // over it would lose what the trials earned.
    fw().units_xp.set("mage", 300);
    up().set("crystals", 1e6);
    open();
    click(button<progression::sq_upgr_btn_buy>("mage"));
    EXPECT_EQ(fw().units_xp.number("mage", 0), 300);
    EXPECT_EQ(card("mage")->shown_level(), 1);
}

// No video is shown on the desktop, and none is counted, while a video is there to be had.
TEST_F(RosterTest, DesktopTrialIsGrantedAtOnceAndLaterTrialsCostMoreVideos) {
    auto a = std::make_unique<platform::ScriptedAds>();
    // The game takes ownership below; this pointer stays good only while game->ads is not
    // replaced. The same holds for events.
    platform::ScriptedAds* ads = a.get();
    game->ads = std::move(a);
    auto recording = std::make_unique<platform::RecordingAnalytics>();
    platform::RecordingAnalytics* events = recording.get();
    game->analytics = std::move(recording);
    framework::create_persistent<framework::mediation>(world());
    up().set("cur_lvl", 4);
    open();
    click(button<progression::sq_upgr_btn_try>("scarecrow"));
    EXPECT_EQ(ads->reward_shows, 0);
    EXPECT_TRUE(events->named("ads_counter").empty());
    EXPECT_EQ(card("scarecrow")->state(), State::on_trial);
    EXPECT_EQ(names("trial_units"), std::vector<std::string>{"scarecrow"});
    // A trial sets the starting experience just as a purchase does, here 58 for level 1.
    EXPECT_EQ(fw().units_xp.number("scarecrow", -1), 58);
    EXPECT_EQ(fw().unit_trial_cnt.number("scarecrow", 0), 1);
    EXPECT_EQ(fw().unit_reward_cnt.number("scarecrow", 0), 2);
    EXPECT_NE(button<progression::sq_upgr_btn_buy>("scarecrow"), nullptr);
    EXPECT_EQ(button<progression::sq_upgr_btn_try>("scarecrow"), nullptr);

    // Videos per trial: 1 (above), then 2, 3, 3.
    for (int videos : {2, 3, 3}) {
        // Ends the trial by hand, so the reopened card is for sale and has its TRY button again.
        up().set("trial_units", engine::SavedList{});
        open();
        // The presses before the last only count down. With 3 videos, the first leaves 2 and the
        // second leaves 1; the press after this loop grants the trial.
        for (int v = 1; v < videos; ++v) {
            const engine::InstanceId card_id = card("scarecrow")->id();
            click(button<progression::sq_upgr_btn_try>("scarecrow"));
            // The same id shows that counting down keeps the card and does not build a new one.
            EXPECT_EQ(card("scarecrow")->id(), card_id);
            EXPECT_EQ(card("scarecrow")->state(), State::for_sale) << videos;
            EXPECT_EQ(fw().unit_reward_cnt.number("scarecrow", 0), videos - v);
        }
        click(button<progression::sq_upgr_btn_try>("scarecrow"));
        EXPECT_EQ(card("scarecrow")->state(), State::on_trial) << videos;
    }
    EXPECT_EQ(fw().unit_reward_cnt.number("scarecrow", 0), 3);
    EXPECT_EQ(ads->reward_shows, 0);
}

// Offline on the desktop TRY was drawn grey with a spinner while its press granted the trial.
TEST_F(RosterTest, TryLooksReadyExactlyWhenItsPressWillPay) {
    struct Case {
        platform::System system;
        bool video;
        bool pays;
    } cases[] = {{platform::System::desktop, false, true},
                 {platform::System::android, false, false},
                 {platform::System::android, true, true}};
    up().set("cur_lvl", 9);
    for (const Case& c : cases) {
        game->device.system = c.system;
        auto ads = std::make_unique<platform::ScriptedAds>();
        ads->rewarded = c.video;
        game->ads = std::move(ads);
        // The desktop case grants the trial at once, and a card on trial has no TRY button for the
        // next case to find.
        up().set("trial_units", engine::SavedList{});
        open();
        auto* try_btn = button<progression::sq_upgr_btn_try>("mud");
        ASSERT_NE(try_btn, nullptr);
        // Stays empty if the button is never drawn, which the assertion below tells apart from a
        // wrong colour.
        std::optional<std::uint32_t> tint;
        engine::Renderer& gfx = runtime->gfx();
        gfx.on_draw = [&](const engine::DrawnImage& d) {
            if (d.id == try_btn->sprite_index) tint = d.rgb;
        };
        world().draw_phases();
        // The callback holds references to tint and try_btn, so it has to go before they do.
        gfx.on_draw = nullptr;
        ASSERT_TRUE(tint);
        EXPECT_EQ(*tint == engine::kWhite, c.pays) << static_cast<int>(c.system) << " video " << c.video;
        click(try_btn);
        // Payment shows in two ways: the desktop puts the card on trial at once, while a phone
        // with a video names the reward and waits. reward_ctrl outlives the scene, so the case
        // that fills reward_type comes last.
        const bool paid = card("mud")->state() == State::on_trial ||
                          !world().first<framework::reward_ctrl>()->reward_type.empty();
        EXPECT_EQ(paid, c.pays) << static_cast<int>(c.system) << " video " << c.video;
    }
}

TEST_F(RosterTest, PhoneTryWithoutAVideoDoesNothing) {
    up().set("cur_lvl", 9);
    game->device.system = platform::System::android;
    auto ads = std::make_unique<platform::ScriptedAds>();
    ads->rewarded = false;
    platform::ScriptedAds* scripted = ads.get();
    game->ads = std::move(ads);
    open();
    click(button<progression::sq_upgr_btn_try>("mud"));
    EXPECT_EQ(card("mud")->state(), State::for_sale);
    EXPECT_EQ(fw().units_xp.number("mud", -1), 0);
    EXPECT_TRUE(world().first<framework::reward_ctrl>()->reward_type.empty());

    // Changes the ads object the game already holds, so the same open screen must react to a video
    // that has become available.
    scripted->rewarded = true;
    click(button<progression::sq_upgr_btn_try>("mud"));
    EXPECT_EQ(world().first<framework::reward_ctrl>()->reward_type, "trial_mud");
    // The experience is set by the press itself, before the video is over; only the trial waits
    // for the reward.
    EXPECT_EQ(fw().units_xp.number("mud", 0), 394);
    EXPECT_EQ(card("mud")->state(), State::for_sale);  // paid when the video has been watched
}

TEST_F(RosterTest, AnUnknownKindInTheDataGetsAnEmptyCard) {
    // Replaces one kind with a name that the game does not know. The card must drop the name too,
    // not just look empty.
    fw().all_ally_units[3] = "../../etc";
    open();
    EXPECT_TRUE(cards()[3]->type.empty());
    EXPECT_EQ(cards()[3]->state(), State::empty);
}

// The badge once sat over the last digits of the price ("311" read "31").
TEST_F(RosterTest, TheBadgeOfAnAffordablePurchaseLeavesTheButtonTextsReadable) {
    // Enough of both currencies for each purchase on offer, since the badge marks those the player
    // can afford.
    up().set("money", 100000);
    up().set("crystals", 100000);
    open();
    frames(2);
    // Boxes overlap only if they share more than 1 pixel in both directions: a right edge at 50
    // against a left edge at 49 still passes.
    auto overlap = [](const framework::Box& a, const framework::Box& b) {
        return std::min(a.right, b.right) - std::max(a.left, b.left) > 1 &&
               std::min(a.bottom, b.bottom) - std::max(a.top, b.top) > 1;
    };
    std::vector<progression::sq_upgr_card_btn*> buttons;
    for (auto* b : world().each<progression::sq_upgr_btn_upgr>()) buttons.push_back(b);
    for (auto* b : world().each<progression::sq_upgr_btn_buy>()) buttons.push_back(b);
    // Seven BUY buttons and the swordsman's upgrade button make 8; fewer would mean that some went
    // unchecked.
    ASSERT_GE(buttons.size(), 8u);
    for (const progression::sq_upgr_card_btn* b : buttons) {
        const std::optional<framework::Box> badge = b->badge_box();
        ASSERT_TRUE(badge) << b->type;
        const std::vector<framework::Box> texts = b->text_boxes();
        ASSERT_FALSE(texts.empty());
        for (const framework::Box& t : texts) {
            // A box without width could never overlap the badge, so the check after this one would
            // pass without a text.
            EXPECT_GT(t.right - t.left, 5) << b->type;
            EXPECT_FALSE(overlap(*badge, t)) << b->type;
        }
    }
}

TEST_F(RosterTest, ATapOnTheAddSquadButtonBuysAndTheScreenIsLeftClean) {
    up().set("money", 1e6);
    open();
    frames(2);
    auto* b = button<progression::sq_upgr_btn_upgr>("swordsman");
    ASSERT_NE(b, nullptr);
    // Goes through the input and the touch pool at the button's position, so it also covers the
    // hit area that click() bypasses. The button is not used after this, as the purchase may
    // remove it.
    tap(b->x, b->y);
    frames(12);
    EXPECT_EQ(fw().squads_cnt.number("swordsman", 1), 2);
    // The cards belong to the scene: none may live on in the menu.
    enter("menu");
    EXPECT_EQ(world().count<sq_upgr_btn>(), 0);
}

}  // namespace
