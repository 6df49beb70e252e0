#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/instance.h"
#include "framework/sound/sound_out.h"

namespace engine {
class SavedMap;
}

namespace framework {

// Sound types: what a sound is for decides its switch and volume and whether stop_all ends it.
namespace snd_type {
inline constexpr int effect = 0;          // effect_on / effect_gain; stopped by stop_all
inline constexpr int music = 1;           // music_on / music_gain; stopped by stop_all
inline constexpr int scene_music = 2;     // music_on / music_gain; looped, survives stop_all
inline constexpr int lasting_effect = 3;  // effect_on / effect_gain; survives stop_all
}  // namespace snd_type
inline constexpr int kSoundTypeCount = 4;

// The battle's cap on live copies of one sound.
inline constexpr int kMaxSoundCopies = 5;

struct SoundEntry {
    SoundId sound = engine::none;
    SoundId stream = -1;  // the stream, for a sound played from a file; -1 otherwise
    std::string name;
    int keep_gain = 0;
};

// The one way the game plays sounds: one list per type, the volume and switch of each type from
// `sound_settings`, and the live copies of each name.
class SoundRecord {
  public:
    SoundRecord();

    // The mixer and the saved switches and volumes; without settings every type is on at full volume.
    void attach(std::unique_ptr<SoundOut> out, const engine::SavedMap* settings);
    SoundOut& output() { return *out_; }
    const SoundOut& output() const { return *out_; }

    // `none` when nothing started. A switched-off type still plays, at volume 0. is_asset 0 plays
    // the file sound_ref + ".ogg" as a stream.
    SoundId play(std::string_view sound_ref, int is_asset = 1, int type = snd_type::effect, int loop = 0,
                 int no_stack = 0, int priority = 10, int keep_gain = 0);
    // Nothing when `check` is 1 and the sound is playing, else the sound.
    std::optional<std::string> stack_check(std::string_view sound_ref, int check) const;
    void stop_sound_type(int type);
    // Types 0 and 1; scene music and lasting effects play on.
    void stop_all();
    // Every sound of the type without keep_gain goes to `gain` over `time` milliseconds.
    void chnage_volume_with_type(int type, double gain, double time = 0);
    int sound_type_to_check_enable(int type) const;
    double get_gain_with_type(int type) const;
    // Live copies, as of the start of the frame plus what was played since.
    int get_play_cnt(std::string_view name) const;

    // One sound by its id (the scene music, for one).
    void stop_sound(SoundId id);
    bool is_playing(std::string_view name) const { return out_->is_playing(name); }

    // Start of every frame: ended sounds leave their lists, the counts are made again.
    void rebuild_counts();

    std::array<std::vector<SoundEntry>, kSoundTypeCount> list_all_sounds;
    std::map<std::string, int, std::less<>> map_snd_cnt;

  private:
    // A type outside 0..3 is logged and taken as an effect.
    static int checked_type(int type);

    std::unique_ptr<SoundOut> out_;
    const engine::SavedMap* settings_ = nullptr;
};

}  // namespace framework
