/*
 * Plays short generated sounds through engine::Audio on its null device and checks which voices
 * still run after a counted number of frames. Time passes for the player through update(), so a
 * test moves the clock exactly as far as it wants. The fixture writes its WAV files to a temporary
 * folder, registers that folder for lookup by name and removes it again afterwards. Voices are
 * followed by the handle play() returns or by sound name, and both views must agree.
 */
#include "engine/audio/audio.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "engine/core/time.h"
#include "media_fixture.h"

namespace {

namespace fs = std::filesystem;

// Writes mono 16-bit PCM: two bytes per sample, so 0.1 s gives 2205 samples, 4410 data bytes and a
// RIFF size of 4446. The integers go out in host byte order, which matches the format on a
// little-endian machine.
void write_wav(const fs::path& file, double seconds) {
    const std::uint32_t rate = 22050;
    const auto samples = static_cast<std::uint32_t>(seconds * rate);
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out << "RIFF";
    u32(36 + samples * 2);
    out << "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out << "data";
    u32(samples * 2);
    for (std::uint32_t i = 0; i < samples; ++i) u16(static_cast<std::uint16_t>((i % 50) * 600));
}

class AudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's folder.
        dir = fs::temp_directory_path() / ("media_audio_" + std::to_string(::getpid()));
        fs::create_directories(dir / "sound");
        write_wav(dir / "sound" / "click.wav", 0.1);
        write_wav(dir / "snd_level.wav", 2.0);
        audio = std::make_unique<engine::Audio>(true);
        audio->add_search_dir(dir);
    }
    void TearDown() override {
        // The player goes first, so it can hold none of the files open while the folder is
        // deleted.
        audio.reset();
        fs::remove_all(dir);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) audio->update();
    }
    fs::path dir;
    std::unique_ptr<engine::Audio> audio;
};

TEST_F(AudioTest, CountsCopiesOfANameAndForgetsWhatEnded) {
    ASSERT_TRUE(audio->null_device());
    EXPECT_EQ(audio->length_frames("click"), engine::frames(0.1));
    const auto a = audio->play("click");
    const auto b = audio->play("click");
    const auto music = audio->play("snd_level", 0.5, true);
    ASSERT_NE(a, engine::kNoVoice);
    EXPECT_EQ(audio->count_playing("click"), 2);
    EXPECT_TRUE(audio->is_playing("snd_level"));
    audio->stop(a);
    EXPECT_EQ(audio->count_playing("click"), 1);
    EXPECT_FALSE(audio->is_playing(a));
    // No update ran between the two plays and the stop, so b still has its full length ahead: it
    // must survive one frame less than that and end on the next.
    frames(engine::frames(0.1) - 1);
    EXPECT_TRUE(audio->is_playing(b));
    frames(1);
    EXPECT_FALSE(audio->is_playing(b));  // ended
    EXPECT_EQ(audio->count_playing("click"), 0);
    frames(600);
    EXPECT_TRUE(audio->is_playing(music));  // looped
    // The position of a looped voice keeps adding up past the 2 s file instead of wrapping to its
    // start.
    EXPECT_NEAR(audio->seconds_played(music), (engine::frames(0.1) + 600.0) / engine::kFps, 1e-9);
    audio->stop_name("snd_level");
    EXPECT_FALSE(audio->is_playing("snd_level"));
}

TEST_F(AudioTest, ResumeAllResumesOnlyWhatPauseAllPaused) {
    const auto a = audio->play("click");
    audio->pause_all();
    EXPECT_TRUE(audio->is_paused(a));
    frames(100);
    EXPECT_TRUE(audio->is_playing(a));  // paused sounds do not run out
    const auto later = audio->play("click");
    EXPECT_FALSE(audio->is_paused(later));
    audio->resume_all();
    EXPECT_FALSE(audio->is_paused(a));
    // The 100 paused frames used up nothing, so a still needs its whole length to end.
    frames(engine::frames(0.1));
    EXPECT_FALSE(audio->is_playing(a));
    audio->resume_all();  // nothing left to resume; harmless
    EXPECT_EQ(audio->count_playing("click"), 0);
}

TEST_F(AudioTest, GainRampsOverFrames) {
    const auto v = audio->play("snd_level", 1.0, true);
    // The ramp time is in milliseconds: 1000 at 60 frames a second is 60 updates, so 30 of them
    // reach half the gain.
    audio->set_gain(v, 0.0, 1000);
    frames(30);
    EXPECT_NEAR(audio->gain(v), 0.5, 0.02);
    frames(30);
    EXPECT_DOUBLE_EQ(audio->gain(v), 0.0);
    audio->set_gain(v, 2.0);  // clamped, at once
    EXPECT_DOUBLE_EQ(audio->gain(v), 1.0);
}

TEST_F(AudioTest, UnknownOrUnsafeNamesPlayNothing) {
    media_test::LogCapture logs;
    EXPECT_EQ(audio->play("missing"), engine::kNoVoice);
    EXPECT_EQ(audio->play("missing"), engine::kNoVoice);
    // Two failed plays of one name leave a single log line, so a sound missing in a loop does not
    // flood the log.
    EXPECT_EQ(logs.count_containing("sound not found: missing"), 1);
    EXPECT_EQ(audio->play("../sound/click"), engine::kNoVoice);
    EXPECT_EQ(audio->play("/etc/passwd"), engine::kNoVoice);
    EXPECT_EQ(audio->count_playing("missing"), 0);
    EXPECT_EQ(audio->play_stream(dir / "nope.ogg"), engine::kNoVoice);
    // Streams take a file path instead of a searched name, and without looping they end after the
    // file's length too.
    const auto s = audio->play_stream(dir / "snd_level.wav", 1.0, false);
    ASSERT_NE(s, engine::kNoVoice);
    EXPECT_TRUE(audio->is_playing(s));
    frames(engine::frames(2.0));
    EXPECT_FALSE(audio->is_playing(s));
}

}  // namespace
