#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

struct Mix_Chunk;
struct _Mix_Music;

namespace engine {

using VoiceId = std::int64_t;
inline constexpr VoiceId kNoVoice = -1;
// A crowded battle sums many sounds on the channels; each plays below its own full volume so the
// mix stays below full scale instead of clipping.
inline constexpr double kMixHeadroom = 0.45;

// Sounds by name over SDL_mixer. Without an audio device (or headless) the null device keeps the same
// bookkeeping - what plays, for how many frames, at what gain - without output, counted in frames so
// a headless run is reproducible.
class Audio {
  public:
    // null_device: never touch a real device. Otherwise a real device, falling back to the null one.
    explicit Audio(bool null_device);
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    bool null_device() const { return null_; }
    // Names resolve to <dir>/sound/<name>.wav|.ogg, then <dir>/<name>.wav|.ogg, dirs in order.
    void add_search_dir(std::filesystem::path dir);
    // Length of a loaded sound in frames; 0 when unknown.
    int length_frames(std::string_view name);

    VoiceId play(std::string_view name, double gain = 1, bool loop = false);
    // Music from a file, decoded as it plays; one stream at a time (a new one ends the old).
    VoiceId play_stream(const std::filesystem::path& file, double gain = 1, bool loop = false);
    void stop(VoiceId id);
    void stop_name(std::string_view name);
    void stop_all();

    bool is_playing(VoiceId id) const;
    bool is_playing(std::string_view name) const;
    int count_playing(std::string_view name) const;
    std::vector<VoiceId> voices() const;
    // Gain 0..1, reached linearly over `ms` milliseconds of frames.
    void set_gain(VoiceId id, double gain, double ms = 0);
    double gain(VoiceId id) const;
    double seconds_played(VoiceId id) const;

    // Pauses every sound; resume_all resumes exactly those, not sounds paused or started since.
    void pause_all();
    void resume_all();
    bool is_paused(VoiceId id) const;

    // Once a frame: drops voices that ended, moves gain ramps, advances the null device's clock.
    void update();

  private:
    struct Sound {
        Mix_Chunk* chunk = nullptr;
        int frames = 0;
    };
    struct Voice {
        VoiceId id = kNoVoice;
        std::string name;
        int channel = -1;  // -1: the null device or a stream
        bool stream = false;
        bool loop = false;
        double gain = 1;
        double target_gain = 1;
        double gain_step = 0;
        int ramp_frames = 0;
        bool paused = false;
        bool paused_by_all = false;
        int played_frames = 0;
        int length = 0;  // frames; 0 unknown
    };
    const Sound* load(std::string_view name);
    Voice* find(VoiceId id);
    const Voice* find(VoiceId id) const;
    bool voice_alive(const Voice& v) const;
    void apply_gain(const Voice& v);
    void halt(Voice& v);

    bool null_ = true;
    bool mixer_open_ = false;
    bool audio_init_ = false;
    std::vector<std::filesystem::path> dirs_;
    std::map<std::string, Sound, std::less<>> sounds_;
    std::set<std::string, std::less<>> failed_;
    std::vector<Voice> voices_;
    std::vector<VoiceId> channel_owner_;
    _Mix_Music* music_ = nullptr;
    VoiceId music_voice_ = kNoVoice;
    VoiceId next_id_ = 1;
};

}  // namespace engine
