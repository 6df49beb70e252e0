#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/controller/main_game_ctrl.h"
#include "battle/level_end/end_splash.h"
#include "battle/level_end/level_end_buttons.h"
#include "battle/level_end/level_end_screen.h"
#include "battle/level_end/lvl_end_ctrl.h"
#include "engine/core/world.h"
#include "engine/skeleton/skeleton_instance.h"
#include "framework/ads/mediation.h"
#include "framework/ads/reward_ctrl.h"
#include "framework/touch/modal_backdrop.h"
#include "platform/ads.h"
#include "platform/desktop_ads.h"
#include "tests/progression/progression_fixture.h"

namespace {

using battle::lvl_end_ctrl;

// A started game with the battle scene, the ad mediator and its payout over a scripted ad
// service; battles are ended through their controller, and the level-end screen is used by touch.
class LevelEndScreen : public progtest::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        auto a = std::make_unique<platform::ScriptedAds>();
        ads = a.get();
        game->ads = std::move(a);
        framework::create_persistent<framework::mediation>(world());
        framework::create_persistent<framework::reward_ctrl>(world());
        battle::register_battle_scene(world());
    }

    // A battle of the level with this army, ended at once.
    lvl_end_ctrl* end_battle(int win, int level, std::vector<std::string> army) {
        fw().user_params.set("cur_lvl", level);
        fw().selected_units = std::move(army);
        enter("main_game");
        battle::main_game_ctrl* ctrl = battle::battle_ctrl(world());
        EXPECT_NE(ctrl, nullptr);
        if (!ctrl) return nullptr;
        world().send(ctrl->id(), win ? 0 : 1);
        frames();
        return world().first<lvl_end_ctrl>();
    }
    void own(std::vector<std::string> kinds) {
        engine::SavedList list;
        for (auto& k : kinds) list.emplace_back(k);
        fw().user_params.set("avail_units", list);
    }
    template <class T>
    T* button() {
        return world().first<T>();
    }
    // A tap on the instance, then the press pulse until its click.
    void press(const engine::Instance* inst) {
        ASSERT_NE(inst, nullptr);
        tap(inst->x, inst->y);
        frames(10);
    }
    // The scene a tap on the instance leads to once its pulse has run, "" for none.
    std::string leads_to(const engine::Instance* inst) {
        if (!inst) return "no button";
        tap(inst->x, inst->y);
        return heading_within(12);
    }
    // The scene a change asked for within n frames leads to, "" for none.
    std::string heading_within(int n) {
        for (int i = 0; i < n; ++i) {
            if (!heading_to().empty()) return heading_to();
            frames();
        }
        return heading_to();
    }
    int levels() const { return static_cast<int>(game->fw.level_settings.size()); }

    platform::ScriptedAds* ads = nullptr;
};

TEST(LevelEndRoutes, WhereTheWaysOnLead) {
    framework::FrameworkState fw;
    fw.level_settings.resize(50);
    struct Case {
        int cur_lvl;
        std::vector<std::string> army;
        int next, restart, army_btn;
    };
    namespace room = framework::room;
    const Case cases[] = {
        {50, {"swordsman"}, room::menu, room::main_game, room::menu},  // the last level was won
        {7, {"swordsman"}, room::main_game, room::main_game, room::unit_sel},
        {7, {}, room::unit_sel, room::unit_sel, room::unit_sel},  // the army was all trials
    };
    for (const Case& c : cases) {
        fw.user_params.set("cur_lvl", c.cur_lvl);
        fw.selected_units = c.army;
        EXPECT_EQ(battle::next_target(fw), c.next) << c.cur_lvl << " " << c.army.size();
        EXPECT_EQ(battle::restart_target(fw), c.restart) << c.cur_lvl << " " << c.army.size();
        EXPECT_EQ(battle::army_target(fw), c.army_btn) << c.cur_lvl << " " << c.army.size();
    }
}

TEST_F(LevelEndScreen, ButtonsOfEachOutcome) {
    struct Case {
        int win, level;
        int next, home, shield, reward, army, restart;
    };
    const int last = levels() - 1;
    const Case cases[] = {
        {1, 3, 1, 1, 1, 1, 1, 0},
        {1, last, 1, 1, 1, 1, 0, 0},  // no army button after the last level
        {0, 3, 0, 1, 0, 0, 1, 1},
        {0, last, 0, 1, 0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        own({"swordsman", "archer", "spearman"});
        ASSERT_NE(end_battle(c.win, c.level, {"swordsman"}), nullptr);
        const std::string what = std::to_string(c.win) + " " + std::to_string(c.level);
        EXPECT_EQ(world().count<battle::lvl_end_next_btn>(), c.next) << what;
        EXPECT_EQ(world().count<battle::lvl_end_back_btn>(), c.home) << what;
        EXPECT_EQ(world().count<battle::lvl_end_shield>(), c.shield) << what;
        EXPECT_EQ(world().count<battle::lvl_end_reward>(), c.reward) << what;
        EXPECT_EQ(world().count<battle::lvl_end_army_btn>(), c.army) << what;
        EXPECT_EQ(world().count<battle::lvl_end_restart_btn>(), c.restart) << what;
        EXPECT_EQ(world().count<battle::lvl_end_win_panel>(), c.win) << what;
        EXPECT_EQ(world().first<battle::lvl_end_back_btn>()->win, c.win) << what;
        // Both looks have their picture, and the leave look its label.
        const auto* back = world().first<battle::lvl_end_back_btn>();
        EXPECT_TRUE(runtime->gfx().image_exists(back->sprite_index)) << what;
        EXPECT_EQ(back->label.image >= 0, c.win == 0) << what;
        EXPECT_TRUE(runtime->gfx().image_exists(world().first<lvl_end_ctrl>()->title.image)) << what;
    }
}

// Every button of a victory, and the army button's "new" badge past its corner, is drawn inside the
// screen.
TEST_F(LevelEndScreen, TheVictoryButtonsAndTheArmyBadgeLieInsideTheScreen) {
    own({"swordsman"});
    ASSERT_NE(end_battle(1, 3, {"swordsman"}), nullptr);
    ASSERT_EQ(fw().mark_new.number("unit", 0), 1);  // the badge is up
    engine::Renderer& r = runtime->gfx();
    auto inside = [&](double left, double top, double right, double bottom, const char* what) {
        EXPECT_GE(left, 0) << what;
        EXPECT_GE(top, 0) << what;
        EXPECT_LE(right, fw().view.game_width) << what;
        EXPECT_LE(bottom, fw().view.game_height) << what;
    };
    auto box = [&](const framework::btn* b, const char* what) {
        ASSERT_NE(b, nullptr) << what;
        ASSERT_TRUE(r.image_exists(b->sprite_index)) << what;
        const engine::PointD o = r.origin(b->sprite_index);
        inside(b->x - o.x * b->image_xscale, b->y - o.y * b->image_yscale,
               b->x + (r.image_width(b->sprite_index) - o.x) * b->image_xscale,
               b->y + (r.image_height(b->sprite_index) - o.y) * b->image_yscale, what);
    };
    box(button<battle::lvl_end_next_btn>(), "next");
    box(button<battle::lvl_end_back_btn>(), "home");
    box(button<battle::lvl_end_shield>(), "shield");
    const auto* army = button<battle::lvl_end_army_btn>();
    box(army, "army");
    const std::int64_t badge = fw().sprites.image("spr_new");
    ASSERT_TRUE(r.image_exists(badge));
    const double s = army->image_xscale;
    const double corner = army->x + (r.image_width(army->sprite_index) - r.origin(army->sprite_index).x) * s;
    const double badge_right = corner - 10 * s + r.image_width(badge) * s / 2;
    EXPECT_LE(badge_right, fw().view.game_width);
}

TEST_F(LevelEndScreen, NextAndHomeAfterAVictory) {
    own({"swordsman", "archer", "spearman"});
    ASSERT_NE(end_battle(1, 3, {"swordsman"}), nullptr);
    EXPECT_EQ(leads_to(button<battle::lvl_end_next_btn>()), "main_game");  // level 5 with the same army
    EXPECT_DOUBLE_EQ(fw().user_params.number("cur_lvl", -1), 4);

    ASSERT_NE(end_battle(1, 3, {"swordsman"}), nullptr);
    EXPECT_EQ(leads_to(button<battle::lvl_end_shield>()), "sk_stats_upgr");

    ASSERT_NE(end_battle(1, 3, {"swordsman"}), nullptr);
    EXPECT_EQ(leads_to(button<battle::lvl_end_back_btn>()), "end_splash");

    ASSERT_NE(end_battle(1, 3, {"swordsman"}), nullptr);
    EXPECT_EQ(leads_to(button<battle::lvl_end_army_btn>()), "unit_sel");
}

TEST_F(LevelEndScreen, WinningTheLastLevelLeadsToTheWorldMap) {
    own({"swordsman", "archer", "spearman"});
    ASSERT_NE(end_battle(1, levels() - 1, {"swordsman"}), nullptr);
    EXPECT_DOUBLE_EQ(fw().user_params.number("cur_lvl", -1), levels());
    EXPECT_EQ(leads_to(button<battle::lvl_end_next_btn>()), "menu");
}

TEST_F(LevelEndScreen, AnArmyOfTrialsOnlyGoesToArmySelection) {
    own({"swordsman", "archer", "spearman"});
    engine::SavedList trial{"mage"};
    fw().user_params.set("trial_units", trial);
    ASSERT_NE(end_battle(0, 3, {"mage"}), nullptr);
    EXPECT_TRUE(fw().selected_units.empty());
    EXPECT_EQ(leads_to(button<battle::lvl_end_restart_btn>()), "unit_sel");

    ASSERT_NE(end_battle(0, 3, {"swordsman"}), nullptr);
    EXPECT_EQ(leads_to(button<battle::lvl_end_restart_btn>()), "main_game");  // the same level again
    EXPECT_DOUBLE_EQ(fw().user_params.number("cur_lvl", -1), 3);
    ASSERT_TRUE(reach("main_game"));
    EXPECT_NE(battle::battle_ctrl(world()), nullptr);
    EXPECT_FALSE(battle::battle_ctrl(world())->level_end);
    EXPECT_EQ(world().count<lvl_end_ctrl>(), 0);
    EXPECT_EQ(world().count<battle::lvl_end_back_btn>(), 0);
}

TEST_F(LevelEndScreen, PopupsCloseOnePerTapAndTheBackKeyLeaves) {
    own({"swordsman"});
    ASSERT_NE(end_battle(1, 3, {"swordsman"}), nullptr);
    ASSERT_EQ(world().count<battle::lvl_end_new_unit>(), 2);
    ASSERT_EQ(world().count<framework::modal_backdrop>(), 2);
    // A tap on the OK seen closes the popup drawn on top: the one made last.
    const auto popups = world().each<battle::lvl_end_new_unit>();
    const engine::InstanceId first = popups[0]->id();
    const auto oks = world().each<battle::lvl_end_ok_btn>();
    ASSERT_EQ(oks.size(), 2u);
    press(oks[1]);
    EXPECT_EQ(world().count<battle::lvl_end_new_unit>(), 1);
    EXPECT_TRUE(world().exists(first)) << "the OK under the top popup took the tap";
    EXPECT_EQ(world().count<battle::lvl_end_ok_btn>(), 1);
    // Next lies under the backdrop: the tap closes the popup and goes nowhere.
    press(button<battle::lvl_end_next_btn>());
    EXPECT_EQ(world().count<battle::lvl_end_new_unit>(), 0);
    EXPECT_EQ(world().count<framework::modal_backdrop>(), 0);
    EXPECT_EQ(heading_to(), "");

    ASSERT_NE(end_battle(1, 3, {"swordsman"}), nullptr);
    ASSERT_EQ(world().count<battle::lvl_end_new_unit>(), 0);  // both kinds are owned now
    own({"swordsman"});
    ASSERT_NE(end_battle(1, 3, {"swordsman"}), nullptr);
    ASSERT_EQ(world().count<battle::lvl_end_new_unit>(), 2);
    back_key();
    EXPECT_EQ(heading_to(), "end_splash");  // at once, without the pulse
}

TEST_F(LevelEndScreen, AnOkWithNowhereToAnswerRemovesItself) {
    own({"swordsman", "archer", "spearman"});
    ASSERT_NE(end_battle(1, 3, {"swordsman"}), nullptr);
    for (int ev : {-1, 0}) {
        auto* ok = world().create<battle::lvl_end_ok_btn>(100, 100, -20000);
        ok->ev = ev;
        ok->obj = ev < 0 ? world().first<lvl_end_ctrl>()->id() : engine::InstanceId{999999};
        const engine::InstanceId id = ok->id();
        world().send(id, framework::kClickMessage);
        frames();
        EXPECT_FALSE(world().exists(id)) << ev;
    }
    EXPECT_EQ(world().count<lvl_end_ctrl>(), 1);
}

TEST_F(LevelEndScreen, TripleRewardThroughTheVideo) {
    own({"swordsman", "archer", "spearman"});
    fw().level_settings.at(3).rewards.win_gold = 100;
    fw().level_settings.at(3).rewards.win_crystals = 0;
    fw().user_params.set("money", 0);
    fw().user_params.set("crystals", 0);
    ads->rewarded = false;
    lvl_end_ctrl* end = end_battle(1, 3, {"swordsman"});
    ASSERT_NE(end, nullptr);
    ASSERT_EQ(world().count<battle::lvl_end_reward>(), 1);  // shown on the desktop anyway
    EXPECT_EQ(end->crystals_text.image, -1);
    // No video: the tap does nothing and the button stays.
    press(button<battle::lvl_end_reward>());
    EXPECT_EQ(ads->reward_shows, 0);
    EXPECT_EQ(world().count<battle::lvl_end_reward>(), 1);

    ads->rewarded = true;
    press(button<battle::lvl_end_reward>());
    EXPECT_EQ(ads->reward_shows, 1);
    EXPECT_EQ(world().first<framework::reward_ctrl>()->reward_type, "reward_multiplier");
    ads->deliver("reward", "congrat", 1);
    frames(2);
    EXPECT_DOUBLE_EQ(fw().user_params.number("money", -1), 300);
    EXPECT_EQ(world().count<battle::lvl_end_reward>(), 0);
    // Both lines are shown now, a level without crystals with "+0".
    EXPECT_TRUE(runtime->gfx().image_exists(end->money_text.image));
    EXPECT_TRUE(runtime->gfx().image_exists(end->crystals_text.image));
}

// The end splash: when it reaches its hold frame it goes on at once, or after the interstitial,
// or after 5 seconds when the interstitial never answers.
class EndSplash : public LevelEndScreen {
  protected:
    battle::win_end* place() {
        enter("end_splash");
        return world().first<battle::win_end>();
    }
    // Frames until the splash holds at its frame.
    void hold(battle::win_end* s) {
        for (int i = 0; i < 100 && !s->held; ++i) frames();
        ASSERT_TRUE(s->held);
    }
    // Frames until a scene change is asked for: the splash's animation frame then, -1 for none.
    double frame_when_leaving(engine::InstanceId splash) {
        double last = -1;
        for (int i = 0; i < 100; ++i) {
            if (const auto* s = world().get<battle::win_end>(splash); s && s->skeleton)
                last = s->skeleton->frame(0);
            if (!heading_to().empty()) return last;
            frames();
        }
        return -1;
    }
    framework::mediation* mediator() { return world().first<framework::mediation>(); }
};

TEST_F(EndSplash, WithoutAnInterstitialItGoesOnAtItsHoldFrame) {
    struct Case {
        int ad, time_inter, int_load;
        bool reload;
    };
    const Case cases[] = {{0, 1, 1, false}, {1, 1, 0, true}, {1, 0, 1, false}};
    for (const Case& c : cases) {
        battle::win_end* s = place();
        fw().ad = c.ad;
        mediator()->time_inter = c.time_inter;
        mediator()->int_load = c.int_load;
        mediator()->alarm[framework::mediation::kLoadTimer] = -1;
        EXPECT_EQ(s->depth, -99999);
        const double at = frame_when_leaving(s->id());
        EXPECT_GE(at, battle::win_end::kHoldFrame) << c.ad << c.time_inter << c.int_load;
        EXPECT_LE(at, battle::win_end::kHoldFrame + 1) << c.ad << c.time_inter << c.int_load;
        EXPECT_EQ(heading_to(), "menu") << c.ad << c.time_inter << c.int_load;
        EXPECT_EQ(ads->inter_shows, 0);
        EXPECT_EQ(mediator()->alarm[framework::mediation::kLoadTimer] > 0, c.reload);
        settle();
    }
}

TEST_F(EndSplash, WaitsForTheInterstitialOrFiveSeconds) {
    for (bool answered : {true, false}) {
        battle::win_end* s = place();
        fw().ad = 1;
        mediator()->time_inter = 1;
        mediator()->int_load = 1;
        hold(s);
        EXPECT_EQ(ads->inter_shows, answered ? 1 : 2);
        EXPECT_EQ(mediator()->cb_obj, s->id());
        EXPECT_EQ(s->skeleton->speed(0), 0);
        EXPECT_DOUBLE_EQ(s->skeleton->frame(0), battle::win_end::kHoldFrame);
        EXPECT_TRUE(mediator()->audio_paused());
        frames(60);
        EXPECT_EQ(heading_to(), "");
        if (answered) {
            ads->deliver("inter", "close", 1);
            EXPECT_EQ(heading_within(3), "menu");
        } else {
            frames(5 * 60 - 62);
            EXPECT_EQ(heading_to(), "");
            EXPECT_EQ(heading_within(3), "menu");
            EXPECT_EQ(mediator()->cb_obj, engine::none);
            // The show paused the sound; giving up on it brings the sound back.
            EXPECT_FALSE(mediator()->audio_paused());
            // A close after the splash went on answers nobody.
            ads->deliver("inter", "close", 1);
        }
        settle();
        EXPECT_EQ(world().scene_name(), "menu");
        EXPECT_EQ(world().count<battle::win_end>(), 0);
    }
}

TEST_F(EndSplash, TheIntroComicPlaysOnceInSilenceThenOpensTheWorldMap) {
    enter("menu");
    settle();
    ASSERT_TRUE(fw().sm.is_playing("snd_main_menu"));
    framework::room_goto_ext(world(), framework::room::intro);
    ASSERT_TRUE(reach("intro"));
    auto* comic = world().first<battle::comics>();
    ASSERT_NE(comic, nullptr);
    ASSERT_TRUE(comic->skeleton);
    EXPECT_EQ(comic->skeleton->animation_name(0), "action");
    EXPECT_FALSE(fw().sm.is_playing("snd_main_menu"));
    const int length = static_cast<int>(comic->skeleton->animation_length(0));
    frames(length - static_cast<int>(comic->skeleton->frame(0)) - 2);
    EXPECT_EQ(heading_to(), "");
    EXPECT_EQ(heading_within(4), "menu");
    ASSERT_TRUE(reach("menu"));
    EXPECT_TRUE(fw().sm.is_playing("snd_main_menu"));
}

// Home after a victory and Leave after a defeat pass the splash on their way to the world map.
TEST_F(EndSplash, HomeAndLeavePassTheSplashOnTheWayToTheWorldMap) {
    for (int win : {1, 0}) {
        own({"swordsman", "archer", "spearman"});
        fw().ad = 0;
        ASSERT_NE(end_battle(win, 3, {"swordsman"}), nullptr);
        EXPECT_EQ(leads_to(button<battle::lvl_end_back_btn>()), "end_splash") << win;
        ASSERT_TRUE(reach("end_splash")) << win;
        EXPECT_EQ(world().count<battle::win_end>(), 1) << win;
        EXPECT_TRUE(reach("menu")) << win;
    }
}

// The splash's part images are its own: never in the shared cache, and gone with the splash.
TEST_F(EndSplash, ItsImagesAreItsOwnAndFreedWithIt) {
    const std::size_t cached = fw().sprites.load_res_size();
    battle::win_end* s = place();
    ASSERT_NE(s, nullptr);
    ASSERT_FALSE(s->images().empty());
    EXPECT_EQ(fw().sprites.load_res_size(), cached);
    const engine::PartImages images = s->images();
    for (const auto& [path, image] : images) {
        EXPECT_TRUE(fw().sprites.get(path).empty()) << path;
        EXPECT_TRUE(runtime->gfx().image_exists(image)) << path;
    }
    fw().ad = 0;
    ASSERT_TRUE(reach("menu"));
    for (const auto& [path, image] : images) EXPECT_FALSE(runtime->gfx().image_exists(image)) << path;
}

// The desktop's own ad service: a won battle left by Home later than 30 s into the run shows the
// stand-in interstitial over the splash, and the world map opens once it closes, with its music.
class DesktopInterstitial : public progtest::GameFixture {
  protected:
    struct MenuEntries final : engine::Instance {
        int* count = nullptr;
        void room_start() override { *count += world().scene_name() == "menu"; }
    };
    void SetUp() override {
        GameFixture::SetUp();
        auto a = std::make_unique<platform::DesktopAds>(game->network, [this] { return runtime.get(); });
        ads = a.get();
        game->ads = std::move(a);
        framework::create_persistent<framework::mediation>(world());
        framework::create_persistent<framework::reward_ctrl>(world());
        battle::register_battle_scene(world());
        auto* probe = world().create<MenuEntries>(0, 0, 0);
        probe->persistent = true;
        probe->count = &menu_entries;
    }
    platform::DesktopAds* ads = nullptr;
    int menu_entries = 0;
};

TEST_F(DesktopInterstitial, HomeAfterThirtySecondsShowsTheStandInAndTheMapOpensOnceWithSound) {
    progtest::LogCapture log;
    enter("menu");
    // Thirty seconds on: the mediator's first load.
    world().first<framework::mediation>()->alarm[framework::mediation::kLoadTimer] = 1;
    frames(2);
    ASSERT_EQ(world().first<framework::mediation>()->int_load, 1);
    fw().user_params.set("avail_units", engine::SavedList{"swordsman", "archer", "spearman"});
    fw().user_params.set("cur_lvl", 3);
    fw().selected_units = {"swordsman"};
    enter("main_game");
    world().send(battle::battle_ctrl(world())->id(), 0);
    frames();
    const auto* home = world().first<battle::lvl_end_back_btn>();
    ASSERT_NE(home, nullptr);
    tap(home->x, home->y);
    ASSERT_TRUE(reach("end_splash"));
    for (int i = 0; i < 100 && !ads->screen(); ++i) frames();
    ASSERT_NE(ads->screen(), nullptr);
    EXPECT_TRUE(log.has("ads: interstitial shown"));
    EXPECT_TRUE(world().first<framework::mediation>()->audio_paused());
    const int before = menu_entries;
    frames(platform::DesktopAds::kInterstitialFrames);
    ASSERT_TRUE(ads->press_close());
    ASSERT_TRUE(reach("menu"));
    frames(2 * 60);
    EXPECT_EQ(menu_entries - before, 1);
    EXPECT_FALSE(world().first<framework::mediation>()->audio_paused());
    EXPECT_TRUE(fw().sm.is_playing("snd_main_menu"));
    EXPECT_FALSE(runtime->audio().is_paused(fw().background_sound));
}

// The bar: the gain in green after the former progress, untinted; the glow only after a level-up.
TEST_F(EndSplash, UnitIconBarShowsTheGainInGreen) {
    place()->alarm.fill(-1);
    settle();
    for (auto* s : world().each<battle::win_end>()) world().destroy(s);
    auto* icon = world().create<battle::lvl_end_unit_icon>(300, 300, 0);
    icon->spr_unit = fw().sprites.loadSprite("main_game/UI/win/swordsman.png", "win_icon_swordsman").image;
    icon->lvl_prog = 0.6;
    icon->lvl_prog_old = 0.3;
    frames();
    const engine::PixelBuffer shot = runtime->gfx().read_window();
    const int bar_y = 300 + 42 - 1;  // a row inside the 4 px fill
    const engine::Rgba old_part = shot.at(300 - 46 + 10, bar_y);
    const engine::Rgba gain = shot.at(300 - 46 + 45, bar_y);
    const engine::Rgba beyond = shot.at(300 - 46 + 80, bar_y);
    EXPECT_EQ(old_part, (engine::Rgba{255, 255, 255, 255}));
    EXPECT_EQ(gain, (engine::Rgba{34, 248, 11, 255}));
    EXPECT_NE(beyond, gain);
    EXPECT_NE(beyond, old_part);
}

}  // namespace
