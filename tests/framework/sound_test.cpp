/*
 * Runs the sound layer inside a real game world and checks it against an in-memory output that
 * remembers what was started and at what gain. One fixture supplies the game, the output and scene
 * changes; the tests on it cover gains by type, stopping, stacking, the copy cap and music across
 * scenes. A second fixture builds on it and feeds touches through the world's input hook, so a
 * volume slider changes settings, playing sounds and the saved file the way a drag would. State
 * lives in the game object, which is made anew for each test in its own temporary directory.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/files/saved_map.h"
#include "framework/saved/saved_state.h"
#include "framework/scenes/scenes.h"
#include "framework/sound/sm.h"
#include "framework/sound/sound_manager.h"
#include "framework/sound/volume_slider.h"
#include "framework/text/localisation.h"
#include "framework/touch/mtPool.h"
#include "game_fixture.h"

namespace {

using framework::MemorySoundOut;
using framework::SoundRecord;
namespace snd_type = framework::snd_type;
namespace room = framework::room;

class SoundTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g = fwtest::make_game(dir.path());
        g->world.create<framework::sound_manager>(1, 1);
    }
    SoundRecord& sm() { return g->fw.sm; }
    // The cast is to a reference, so a game built with another kind of output throws std::bad_cast
    // here instead of yielding null.
    MemorySoundOut& out() { return dynamic_cast<MemorySoundOut&>(g->fw.sm.output()); }
    // Counts starts, not sounds now playing: a copy that has ended still counts, so the number
    // only grows during a test.
    int started(const std::string& name) {
        const auto& s = out().started();
        return static_cast<int>(std::count(s.begin(), s.end(), name));
    }
    // A scene change may take several frames, so this runs the world until the name matches,
    // giving up after 60. The ASSERT leaves only this helper; the calling test carries on after a
    // failure.
    void settle(const std::string& scene) {
        for (int i = 0; i < 60 && g->world.scene_name() != scene; ++i) g->world.run_frame();
        ASSERT_EQ(g->world.scene_name(), scene);
    }
    void go(int room, int clear = 1) {
        framework::room_goto_ext(g->world, room, framework::kTransitionCut, clear);
        settle(g->world.find_scene(room)->name);
    }
    fwtest::TempDir dir;
    std::unique_ptr<framework::Game> g;
};

TEST_F(SoundTest, EachTypeStartsAtItsVolumeOrSilentWhenSwitchedOff) {
    auto& s = g->fw.sound_settings;
    s.set("effect_gain", 0.5);
    s.set("music_gain", 0.25);
    s.set("effect_on", 1);
    s.set("music_on", 1);
    struct Case {
        int type;
        const char* off_key;
        double gain;
    };
    // Types share switches: both kinds of music obey music_on, both kinds of effect obey
    // effect_on. A switched-off type must still return a playing sound at gain 0, so that it can
    // be made audible later.
    for (const Case& c :
         {Case{snd_type::effect, "effect_on", 0.5}, Case{snd_type::music, "music_on", 0.25},
          Case{snd_type::scene_music, "music_on", 0.25}, Case{snd_type::lasting_effect, "effect_on", 0.5}}) {
        s.set(c.off_key, 1);
        EXPECT_DOUBLE_EQ(out().gain(sm().play("a", 1, c.type)), c.gain) << c.type;
        s.set(c.off_key, 0);
        const auto silent = sm().play("a", 1, c.type);
        EXPECT_TRUE(out().is_playing(silent)) << "a switched-off type still plays";
        EXPECT_DOUBLE_EQ(out().gain(silent), 0) << c.type;
        EXPECT_EQ(sm().sound_type_to_check_enable(c.type), 0);
        s.set(c.off_key, 1);
    }
}

TEST_F(SoundTest, VolumeChangeSkipsKeptGainsAndOtherTypes) {
    const auto a = sm().play("a");
    // The last argument marks this sound as keeping its own gain, so the change to 0.3 below must
    // pass it by although its type matches.
    const auto kept = sm().play("b", 1, snd_type::effect, 0, 0, 10, 1);
    const auto lasting = sm().play("c", 1, snd_type::lasting_effect);
    sm().chnage_volume_with_type(snd_type::effect, 0.3, 500);
    EXPECT_DOUBLE_EQ(out().gain(a), 0.3);
    EXPECT_DOUBLE_EQ(out().gain(kept), 1);
    EXPECT_DOUBLE_EQ(out().gain(lasting), 1);
}

TEST_F(SoundTest, StopAllEndsEffectsAndMusicButNotSceneMusicOrLastingEffects) {
    std::array<framework::SoundId, 4> ids{};
    // The loop index serves as the type number, and list_all_sounds is indexed by the same number:
    // 0 effect, 1 music, 2 scene music, 3 lasting effect.
    for (int t = 0; t < 4; ++t) ids[static_cast<std::size_t>(t)] = sm().play("s" + std::to_string(t), 1, t);
    sm().stop_all();
    EXPECT_FALSE(out().is_playing(ids[0]));
    EXPECT_FALSE(out().is_playing(ids[1]));
    EXPECT_TRUE(out().is_playing(ids[2]));
    EXPECT_TRUE(out().is_playing(ids[3]));
    EXPECT_TRUE(sm().list_all_sounds[0].empty());
    EXPECT_TRUE(sm().list_all_sounds[1].empty());
    EXPECT_EQ(sm().list_all_sounds[2].size(), 1u);
    EXPECT_EQ(sm().get_play_cnt("s0"), 0) << "stopped sounds leave the counts at once";
    EXPECT_EQ(sm().get_play_cnt("s2"), 1);

    // With 0 as the second argument the sound is streamed: its id is kept in the record's stream
    // field and the output gets the name with .ogg added.
    const auto stream = sm().play("intro", 0, snd_type::music);
    EXPECT_EQ(sm().list_all_sounds[1].back().stream, stream);
    EXPECT_TRUE(out().find(stream)->stream);
    EXPECT_EQ(out().find(stream)->name, "intro.ogg");
}

TEST_F(SoundTest, NoStackOfAPlayingSoundStartsNothingAndCountsNothing) {
    const auto first = sm().play("snd_impact_attack_1");
    EXPECT_EQ(sm().play("snd_impact_attack_1", 1, 0, 0, 1), engine::none);
    EXPECT_EQ(sm().get_play_cnt("snd_impact_attack_1"), 1);
    EXPECT_EQ(started("snd_impact_attack_1"), 1);
    EXPECT_FALSE(sm().stack_check("snd_impact_attack_1", 1).has_value());
    EXPECT_EQ(sm().stack_check("snd_impact_attack_1", 0), "snd_impact_attack_1");
    // No frame runs between the end of the first copy and the next play, so the no-stack check
    // must notice the ending by itself.
    out().finish(first);
    EXPECT_NE(sm().play("snd_impact_attack_1", 1, 0, 0, 1), engine::none);
}

// Plays its sound six times a frame, as many battle objects at once would, under the copy cap.
struct Crowd : engine::Instance {
    void step() override {
        auto& sm = framework::game_of(*this).fw.sm;
        // The count is asked again before each play, so copies started earlier in the same frame
        // already take up room: the first five tries start a sound and the sixth finds the cap
        // reached.
        for (int i = 0; i < 6; ++i)
            if (sm.get_play_cnt("snd_ally_swordsman_death") < framework::kMaxSoundCopies)
                sm.play("snd_ally_swordsman_death");
    }
};

TEST_F(SoundTest, SixBattlePlaysInAFrameStartFiveAndEndedCopiesMakeRoom) {
    g->world.create<Crowd>(0, 0);
    g->world.run_frame();
    EXPECT_EQ(started("snd_ally_swordsman_death"), 5);
    g->world.run_frame();
    EXPECT_EQ(started("snd_ally_swordsman_death"), 5);
    // Two of five copies end, leaving three. The next frame's six tries can add just two, so total
    // starts go from 5 to 7 while the count and the list return to 5.
    out().finish(sm().list_all_sounds[0][0].sound);
    out().finish(sm().list_all_sounds[0][1].sound);
    g->world.run_frame();
    EXPECT_EQ(started("snd_ally_swordsman_death"), 7);
    EXPECT_EQ(sm().get_play_cnt("snd_ally_swordsman_death"), 5);
    EXPECT_EQ(sm().list_all_sounds[0].size(), 5u);
}

TEST_F(SoundTest, SceneMusicRunsOnAcrossScreensAndThePauseKeepsTheBattleSounds) {
    g->world.start("loading");
    EXPECT_EQ(started("snd_main_menu"), 1);
    go(room::menu);
    go(room::crystal_shop);
    EXPECT_EQ(started("snd_main_menu"), 1) << "the world map and screens after it do not restart the music";
    // The id is copied now because entering the battle puts the battle's music in
    // background_sound.
    const auto menu_music = g->fw.background_sound;
    EXPECT_TRUE(out().is_playing(menu_music));

    go(room::main_game);
    EXPECT_FALSE(out().is_playing(menu_music));
    EXPECT_EQ(started("snd_level"), 1);
    const auto effect = sm().play("snd_cart");
    const auto music = sm().play("victory_sound", 1, snd_type::music);
    const auto lasting = sm().play("snd_attack_wand_move_26", 1, snd_type::lasting_effect, 1);

    // Going to the pause with clear 0 leaves all four sounds running. It is the way back that ends
    // the plain effect and the music, while the lasting effect and the battle's scene music go on.
    go(room::pause, 0);
    for (auto id : {effect, music, lasting, g->fw.background_sound}) EXPECT_TRUE(out().is_playing(id));

    go(room::main_game, 0);
    EXPECT_FALSE(out().is_playing(effect));
    EXPECT_FALSE(out().is_playing(music));
    EXPECT_TRUE(out().is_playing(lasting));
    EXPECT_EQ(started("snd_level"), 1) << "a return to the battle keeps its music";

    go(room::menu);
    EXPECT_EQ(started("snd_main_menu"), 2);
    EXPECT_EQ(out().count_playing("snd_level"), 0);
}

class SliderTest : public SoundTest {
  protected:
    void SetUp() override {
        // The base set-up must come first, since it makes the game that the lines below use.
        SoundTest::SetUp();
        framework::init_loc_text(*g);
        pool = g->world.create<framework::mtPool>(0, 0);
        g->world.hooks.input = [this] {
            pool->dispatch(frame);
            // Press and release are cleared once dispatched, so each is seen in one frame only;
            // down stays set, which lets a held touch continue as a drag.
            for (auto& t : frame.touch) t.pressed = t.released = false;
        };
    }
    // Press and release are worked out from the previous down state, so they must be set before
    // down is overwritten. Two calls with down true give a press and then a drag, and each call
    // runs one frame.
    void touch(bool down, double x, double y) {
        auto& t = frame.touch[0];
        t.pressed = down && !t.down;
        t.released = !down && t.down;
        t.down = down;
        t.x = x;
        t.y = y;
        g->world.run_frame();
    }
    // The type has to be set before user(1), which picks the sound types and the starting value
    // from it.
    template <class T>
    T* slider(int type) {
        auto* s = g->world.create<T>(500, 300, 0);
        s->type = type;
        s->user(1);
        return s;
    }
    framework::mtPool* pool = nullptr;
    framework::TouchFrame frame{};
};

TEST_F(SliderTest, DraggingSetsTheVolumeOnTheTrackAndSavesOnceAtTheRelease) {
    auto* s = slider<framework::sett_Volume_slider>(0);
    EXPECT_EQ(s->arr_sound_types, (std::array<int, 2>{1, 2}));
    EXPECT_DOUBLE_EQ(s->value, 1);
    const auto music = sm().play("victory_sound", 1, snd_type::music);
    const auto scene_music = sm().play("snd_main_menu", 1, snd_type::scene_music, 1);
    const auto effect = sm().play("snd_cart");
    const auto file = g->paths.save_path(framework::saved_file(framework::Saved::sound_settings));

    touch(true, 500, 300);
    EXPECT_EQ(s->pressed, 1);
    EXPECT_EQ(started("click"), 1);
    EXPECT_DOUBLE_EQ(s->value, 0.5);
    // The track is 280 wide around x 500, so it starts at 360; x 310 lies before it and the value
    // is held at 0. Reaching 0 also switches music_on off.
    touch(true, 360 - 50, 300);  // past the left end, and off the zone: the drag goes on
    EXPECT_DOUBLE_EQ(s->value, 0);
    EXPECT_EQ(g->fw.sound_settings.number("music_on", 1), 0);
    EXPECT_DOUBLE_EQ(out().gain(music), 0);
    EXPECT_DOUBLE_EQ(out().gain(scene_music), 0);
    EXPECT_DOUBLE_EQ(out().gain(effect), 1);
    EXPECT_FALSE(std::filesystem::exists(file)) << "nothing is saved during the drag";
    EXPECT_DOUBLE_EQ(out().gain(sm().play("victory_sound", 1, snd_type::music)), 0)
        << "new music starts silent";

    touch(false, 310, 300);
    EXPECT_EQ(s->pressed, 0);
    auto saved = engine::load_saved_map(file);
    ASSERT_EQ(saved.status, engine::LoadStatus::ok);
    EXPECT_EQ(saved.map.number("music_gain", -1), 0);
    EXPECT_EQ(saved.map.number("music_on", -1), 0);

    // 70 right of the centre on a 280 track gives 0.5 + 70 / 280 = 0.75. A value above 0 switches
    // music_on back on, and the music that kept playing at gain 0 is heard again.
    touch(true, 500 + 140 * 0.5, 300);
    touch(false, 500 + 140 * 0.5, 300);
    EXPECT_DOUBLE_EQ(s->value, 0.75);
    EXPECT_EQ(g->fw.sound_settings.number("music_on", 0), 1);
    EXPECT_DOUBLE_EQ(out().gain(music), 0.75) << "raising the slider makes playing music audible";
}

TEST_F(SliderTest, EffectsSliderOnThePauseTrackAndAnUnknownTypeRemovesItself) {
    // Set before the slider is made, because the slider takes its starting value from the stored
    // gain.
    g->fw.sound_settings.set("effect_gain", 0.4);
    auto* s = slider<framework::pVolume_slider>(1);
    EXPECT_EQ(s->arr_sound_types, (std::array<int, 2>{0, 3}));
    EXPECT_DOUBLE_EQ(s->value, 0.4);
    const auto lasting = sm().play("snd_attack_wand_move_26", 1, snd_type::lasting_effect, 1);
    // This track is 254 wide and starts at 500 - 127 = 373, so x 436.5 is a quarter of the way
    // along.
    touch(true, 500 - 127 + 254 * 0.25, 300);
    EXPECT_DOUBLE_EQ(s->value, 0.25);
    EXPECT_DOUBLE_EQ(g->fw.sound_settings.number("effect_gain", 0), 0.25);
    EXPECT_DOUBLE_EQ(out().gain(lasting), 0.25);
    // The touch must be lifted here, or the next one would count as a continued drag and not as a
    // new press.
    touch(false, 0, 0);

    touch(true, 500, 300 + 40);  // below the zone: no press
    EXPECT_EQ(s->pressed, 0);
    touch(false, 500, 340);

    auto* bad = slider<framework::sett_Volume_slider>(-1);
    // The removal happens within user(1), with no frame run, and the pointer is used afterwards
    // just to ask whether the object is alive.
    EXPECT_FALSE(bad->alive());
}

}  // namespace
