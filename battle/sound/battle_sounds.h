#pragma once

#include <cstdint>
#include <string>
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

// A fighter kind's blows share a smaller budget than the cap on one name, so that in a crowd the
// blows stay countable and leave the music room; each blow plays one of a few takes of its sound.
inline constexpr int kMaxHitsPerKind = 2;
inline constexpr int kHitTakes = 3;
// The attacks a kind may have ("attack_1", "attack_2").
inline constexpr int kMaxAttackSounds = 2;

// Take 0 is the sound's own name; take t is the name + "_t" + (t + 1).
std::string hit_take_name(std::string_view name, int take);
// Live blows of a kind, by its attack prefix ("snd_ally_swordsman_attack_"): every attack, every take.
int hits_playing(const SoundPlayer& sm, std::string_view attack_prefix);
// Attack `n` of a kind: take `take` (modulo kHitTakes), or the next take that is not sounding;
// nothing while the kind's budget is full.
SoundId play_hit(SoundPlayer* sm, std::string_view attack_prefix, int n, int take);

}  // namespace battle
