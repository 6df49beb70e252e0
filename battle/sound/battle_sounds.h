#pragma once

#include <cstdint>
#include <string_view>

namespace battle {

using SoundId = std::int64_t;
inline constexpr SoundId kNoSound = -4;
// In the battle at most this many copies of one sound play at once.
inline constexpr int kMaxSameSound = 5;

// The slice of the sound manager the battle plays through; the real manager implements it.
class SoundPlayer {
  public:
    virtual ~SoundPlayer() = default;
    // Returns kNoSound when nothing started.
    virtual SoundId play(std::string_view name, int type = 0, bool loop = false) = 0;
    virtual void stop(SoundId id) = 0;
    virtual bool is_playing(SoundId id) const = 0;
    // Live copies of the named sound.
    virtual int get_play_cnt(std::string_view name) const = 0;
};

// Plays nothing: every sound is over as soon as it starts.
class SilentSounds final : public SoundPlayer {
  public:
    SoundId play(std::string_view, int, bool) override { return kNoSound; }
    void stop(SoundId) override {}
    bool is_playing(SoundId) const override { return false; }
    int get_play_cnt(std::string_view) const override { return 0; }
};

// A battle object's own sound: skipped when that name already plays kMaxSameSound times.
inline SoundId play_capped(SoundPlayer* sm, std::string_view name) {
    if (!sm || sm->get_play_cnt(name) >= kMaxSameSound) return kNoSound;
    return sm->play(name, 0, false);
}

}  // namespace battle
