/*
 * Carries out the sound record's requests in two ways: AudioOut passes them to the engine's mixer,
 * while MemorySoundOut keeps a plain list of voices with no audio behind it. In memory, play adds
 * a voice, the gain and pause calls change it, and it leaves the list only through stop. Whether a
 * sound is playing is therefore just whether its voice is still listed, paused or not.
 */
#include "framework/sound/sound_out.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/files/paths.h"

namespace framework {

namespace {

double clamp_gain(double g) {
    return std::isfinite(g) ? std::clamp(g, 0.0, 1.0) : 1.0;
}

}  // namespace

SoundId AudioOut::play(std::string_view name, double gain, bool loop) {
    return audio_.play(name, gain, loop);
}

SoundId AudioOut::play_stream(std::string_view file, double gain, bool loop) {
    // A file that cannot be found is logged and returns kNoVoice before the mixer is asked for
    // anything.
    const auto path = paths_.find(file);
    if (!path) {
        engine::log_error("music file not found: " + std::string(file));
        return engine::kNoVoice;
    }
    return audio_.play_stream(*path, gain, loop);
}

void AudioOut::stop(SoundId id) {
    audio_.stop(id);
}
bool AudioOut::is_playing(SoundId id) const {
    return audio_.is_playing(id);
}
bool AudioOut::is_playing(std::string_view name) const {
    return audio_.is_playing(name);
}
void AudioOut::set_gain(SoundId id, double gain, double ms) {
    audio_.set_gain(id, gain, ms);
}
double AudioOut::gain(SoundId id) const {
    return audio_.gain(id);
}
void AudioOut::pause_all() {
    audio_.pause_all();
}
void AudioOut::resume_all() {
    audio_.resume_all();
}

SoundId MemorySoundOut::play(std::string_view name, double gain, bool loop) {
    // Ids count up from 1 and are not reused, so a stale id cannot reach a later voice.
    voices_.push_back({next_id_, std::string(name), clamp_gain(gain), loop, false, false});
    started_.emplace_back(name);
    return next_id_++;
}

SoundId MemorySoundOut::play_stream(std::string_view file, double gain, bool loop) {
    const SoundId id = play(file, gain, loop);
    // play has just appended this voice, so back() is the right one.
    voices_.back().stream = true;
    return id;
}

void MemorySoundOut::stop(SoundId id) {
    std::erase_if(voices_, [id](const Voice& v) { return v.id == id; });
}

// The pointer leads into the vector: the next play or stop can invalidate it.
const MemorySoundOut::Voice* MemorySoundOut::find(SoundId id) const {
    auto it = std::find_if(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; });
    return it == voices_.end() ? nullptr : &*it;
}

bool MemorySoundOut::is_playing(SoundId id) const {
    return find(id) != nullptr;
}

bool MemorySoundOut::is_playing(std::string_view name) const {
    return count_playing(name) > 0;
}

int MemorySoundOut::count_playing(std::string_view name) const {
    return static_cast<int>(
        std::count_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.name == name; }));
}

void MemorySoundOut::set_gain(SoundId id, double gain, double /*ms*/) {
    for (auto& v : voices_)
        if (v.id == id) v.gain = clamp_gain(gain);
}

// An unknown id gives 0, the same as a muted voice; is_playing tells them apart.
double MemorySoundOut::gain(SoundId id) const {
    const Voice* v = find(id);
    return v ? v->gain : 0;
}

void MemorySoundOut::pause_all() {
    for (auto& v : voices_) v.paused = true;
}

void MemorySoundOut::resume_all() {
    for (auto& v : voices_) v.paused = false;
}

}  // namespace framework
