#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Audio;
class Paths;
}  // namespace engine

namespace framework {

// A started sound; negative when nothing started.
using SoundId = std::int64_t;

// What the sound record needs of the audio layer. The game runs it over the mixer; a world without
// a runtime (logic tests, tools) keeps the same bookkeeping in memory.
class SoundOut {
  public:
    virtual ~SoundOut() = default;
    virtual SoundId play(std::string_view name, double gain, bool loop) = 0;
    // A file of the shipped data (or the save area), decoded as it plays.
    virtual SoundId play_stream(std::string_view file, double gain, bool loop) = 0;
    virtual void stop(SoundId id) = 0;
    virtual bool is_playing(SoundId id) const = 0;
    virtual bool is_playing(std::string_view name) const = 0;
    // Gain 0..1, reached over `ms` milliseconds.
    virtual void set_gain(SoundId id, double gain, double ms) = 0;
    virtual double gain(SoundId id) const = 0;
    virtual void pause_all() = 0;
    virtual void resume_all() = 0;
};

class AudioOut final : public SoundOut {
  public:
    AudioOut(engine::Audio& audio, const engine::Paths& paths) : audio_(audio), paths_(paths) {}
    SoundId play(std::string_view name, double gain, bool loop) override;
    SoundId play_stream(std::string_view file, double gain, bool loop) override;
    void stop(SoundId id) override;
    bool is_playing(SoundId id) const override;
    bool is_playing(std::string_view name) const override;
    void set_gain(SoundId id, double gain, double ms) override;
    double gain(SoundId id) const override;
    void pause_all() override;
    void resume_all() override;

  private:
    engine::Audio& audio_;
    const engine::Paths& paths_;
};

// Every name plays, and keeps playing until stopped or finished by hand.
class MemorySoundOut final : public SoundOut {
  public:
    struct Voice {
        SoundId id = 0;
        std::string name;
        double gain = 1;
        bool loop = false;
        bool stream = false;
        bool paused = false;
    };

    SoundId play(std::string_view name, double gain, bool loop) override;
    SoundId play_stream(std::string_view file, double gain, bool loop) override;
    void stop(SoundId id) override;
    bool is_playing(SoundId id) const override;
    bool is_playing(std::string_view name) const override;
    void set_gain(SoundId id, double gain, double ms) override;
    double gain(SoundId id) const override;
    void pause_all() override;
    void resume_all() override;

    // Ends a sound as if it had played to its end.
    void finish(SoundId id) { stop(id); }
    int count_playing(std::string_view name) const;
    const Voice* find(SoundId id) const;
    const std::vector<Voice>& voices() const { return voices_; }
    // Every sound ever started, in order.
    const std::vector<std::string>& started() const { return started_; }

  private:
    std::vector<Voice> voices_;
    std::vector<std::string> started_;
    SoundId next_id_ = 1;
};

}  // namespace framework
