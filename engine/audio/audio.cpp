/*
 * Plays named sounds and one music stream through SDL_mixer and keeps a list of voices for what is
 * playing. play() and play_stream() find the file, start it and append a voice; update(), meant to
 * run once a frame, counts frames, moves gain ramps and removes voices that have ended. With the
 * null device nothing is heard, and a voice's length and frame count decide when it ends. Mixer
 * channels are reused, so channel_owner_ records which voice holds each one, and halting or
 * changing volume first checks that the voice still owns its channel.
 */
#include "engine/audio/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {
namespace {

// When all channels are busy, play() drops the new sound rather than cutting off an old one.
constexpr int kChannels = 32;

// Refuses an empty name, a leading slash, a backslash, a NUL and any path part that is exactly
// "..". So "a/../b" is refused, while "a..b" passes because only whole parts are compared.
bool safe_name(std::string_view n) {
    if (n.empty() || n.front() == '/' || n.find('\\') != std::string_view::npos ||
        n.find('\0') != std::string_view::npos)
        return false;
    std::size_t start = 0;
    // The last part ends at n.size(), which puts start one past it and ends the loop.
    while (start <= n.size()) {
        const std::size_t end = std::min(n.find('/', start), n.size());
        if (n.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

// Length in game frames, rounded up and at least 1; 0 means unknown. The mixer converts chunks to
// its output format when loading, so that format gives the bytes per second: 16-bit stereo at
// 44100 Hz is 176400, and a chunk of 44100 bytes lasts 0.25 s, or 15 frames.
int chunk_frames(const Mix_Chunk* c) {
    int freq = 0, channels = 0;
    Uint16 format = 0;
    if (!c || !Mix_QuerySpec(&freq, &format, &channels) || freq <= 0 || channels <= 0) return 0;
    const double bytes = SDL_AUDIO_BITSIZE(format) / 8.0 * channels * freq;
    return std::max(1, static_cast<int>(std::ceil(c->alen / bytes * kFps)));
}

// Without a mixer a WAV header still gives the length.
int wav_frames(const std::filesystem::path& file) {
    SDL_AudioSpec spec;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    // A file that is not WAV, such as an .ogg, fails here and gets length 0, unknown.
    if (!SDL_LoadWAV(file.string().c_str(), &spec, &buf, &len)) return 0;
    SDL_FreeWAV(buf);
    const double bytes = SDL_AUDIO_BITSIZE(spec.format) / 8.0 * spec.channels * spec.freq;
    return bytes > 0 ? std::max(1, static_cast<int>(std::ceil(len / bytes * kFps))) : 0;
}

// A gain that is not finite becomes full gain; std::clamp would let NaN through to the volume
// rounding.
double clamp_gain(double g) {
    return std::isfinite(g) ? std::clamp(g, 0.0, 1.0) : 1.0;
}

}  // namespace

Audio::Audio(bool null_device) {
    if (!null_device && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        audio_init_ = true;
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0) {
            mixer_open_ = true;
            null_ = false;
        } else {
            log_warning(std::string("no audio device, sound is silent: ") + Mix_GetError());
            // The subsystem must be down again before the null path below, since a driver hint
            // only counts when audio is initialised.
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            audio_init_ = false;
        }
    }
    if (null_) {
        // The mixer on the dummy driver decodes files for their lengths; nothing is ever played.
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
            audio_init_ = true;
            // A short buffer: the dummy driver's thread sleeps one buffer at a time, and closing
            // the mixer waits out that sleep. Lengths depend on the format alone.
            mixer_open_ = Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 128) == 0;
        }
    }
    if (mixer_open_) Mix_Init(MIX_INIT_OGG);
    if (!null_) {
        Mix_AllocateChannels(kChannels);
        // One entry per mixer channel, as the channel number is the index.
        channel_owner_.assign(kChannels, kNoVoice);
    }
}

// Playback stops first, then music and chunks are freed while the mixer is still open, and SDL's
// audio goes last.
Audio::~Audio() {
    if (mixer_open_) {
        if (!null_) {
            Mix_HaltChannel(-1);
            Mix_HaltMusic();
        }
        if (music_) Mix_FreeMusic(music_);
        for (auto& [name, s] : sounds_)
            if (s.chunk) Mix_FreeChunk(s.chunk);
        Mix_CloseAudio();
        Mix_Quit();
    }
    if (audio_init_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void Audio::add_search_dir(std::filesystem::path dir) {
    dirs_.push_back(std::move(dir));
}

// Success and failure are both remembered, so a missing sound is searched for and logged once; it
// stays failed even if a folder is added later. The returned pointer stays valid as more sounds
// load, because map entries do not move.
const Audio::Sound* Audio::load(std::string_view name) {
    if (auto it = sounds_.find(name); it != sounds_.end()) return &it->second;
    if (failed_.count(name)) return nullptr;
    if (!safe_name(name)) {
        log_error("sound name refused: " + std::string(name));
        failed_.emplace(name);
        return nullptr;
    }
    const bool has_ext = name.size() > 4 && (name.ends_with(".wav") || name.ends_with(".ogg"));
    for (const auto& dir : dirs_)
        // effects and music are shipped under sounds/, voice packs under sound/<language>/
        for (const char* sub : {"sounds/", "sound/", ""})
            for (const char* ext : {".wav", ".ogg"}) {
                // For "hit" the first folder is tried as sounds/hit.wav, sounds/hit.ogg,
                // sound/hit.wav and so on, before the next folder gets a turn.
                const auto path = dir / (std::string(sub) + std::string(name) + (has_ext ? "" : ext));
                std::error_code ec;
                if (!std::filesystem::is_regular_file(path, ec)) continue;
                Sound s;
                if (mixer_open_) {
                    s.chunk = Mix_LoadWAV(path.string().c_str());
                    if (!s.chunk) {
                        log_error("sound load failed: " + path.string() + ": " + Mix_GetError());
                        // A file that cannot be decoded does not end the search; a later candidate
                        // may still load.
                        continue;
                    }
                    s.frames = chunk_frames(s.chunk);
                    if (null_) {  // nothing plays it: only its length was wanted
                        Mix_FreeChunk(s.chunk);
                        s.chunk = nullptr;
                    }
                } else {
                    s.frames = wav_frames(path);
                }
                return &sounds_.emplace(std::string(name), s).first->second;
            }
    log_error("sound not found: " + std::string(name));
    failed_.emplace(name);
    return nullptr;
}

int Audio::length_frames(std::string_view name) {
    const Sound* s = load(name);
    return s ? s->frames : 0;
}

Audio::Voice* Audio::find(VoiceId id) {
    // Ids rise in the order voices start and removal keeps the order: the list is sorted by id.
    auto it = std::lower_bound(voices_.begin(), voices_.end(), id,
                               [](const Voice& v, VoiceId want) { return v.id < want; });
    return it != voices_.end() && it->id == id ? &*it : nullptr;
}

const Audio::Voice* Audio::find(VoiceId id) const {
    return const_cast<Audio*>(this)->find(id);
}

VoiceId Audio::play(std::string_view name, double gain, bool loop) {
    const Sound* s = load(name);
    // kNoVoice can be handed to the other calls: ids start at 1, so it matches no voice.
    if (!s) return kNoVoice;
    Voice v;
    v.id = next_id_++;
    v.name = std::string(name);
    v.loop = loop;
    v.gain = v.target_gain = clamp_gain(gain);
    v.length = s->frames;
    if (!null_) {
        // For Mix_PlayChannel, -1 loops for ever and 0 plays once.
        const int ch = s->chunk ? Mix_PlayChannel(-1, s->chunk, loop ? -1 : 0) : -1;
        if (ch < 0 || ch >= kChannels) {
            log_once(LogLevel::warning, "no free sound channel; a sound was dropped");
            if (ch >= 0) Mix_HaltChannel(ch);
            return kNoVoice;
        }
        v.channel = ch;
        channel_owner_[ch] = v.id;
        // A channel keeps the volume of its previous sound, so it is set for each new one.
        apply_gain(v);
    }
    voices_.push_back(v);
    return v.id;
}

VoiceId Audio::play_stream(const std::filesystem::path& file, double gain, bool loop) {
    // The old stream ends before the new file is opened, so a failed load leaves no music playing.
    if (Voice* old = find(music_voice_)) stop(old->id);
    if (music_) {
        Mix_FreeMusic(music_);
        music_ = nullptr;
    }
    if (mixer_open_) {
        music_ = Mix_LoadMUS(file.string().c_str());
        if (!music_) {
            log_error("music load failed: " + file.string() + ": " + Mix_GetError());
            return kNoVoice;
        }
    } else {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) {
            log_error("music not found: " + file.string());
            return kNoVoice;
        }
    }
    Voice v;
    v.id = next_id_++;
    v.name = file.stem().string();
    v.stream = true;
    v.loop = loop;
    v.gain = v.target_gain = clamp_gain(gain);
    if (music_) {
        const double secs = Mix_MusicDuration(music_);
        // Length 0 means unknown; on the null device such a stream lasts until it is stopped.
        v.length = secs > 0 ? std::max(1, frames(secs)) : 0;
    }
    // Mix_PlayMusic counts plays, so 1 means once here, where Mix_PlayChannel takes 0.
    if (!null_ && Mix_PlayMusic(music_, loop ? -1 : 1) != 0) {
        log_error("music failed: " + file.string() + ": " + Mix_GetError());
        return kNoVoice;
    }
    // Must be set before apply_gain(), which ignores a stream that is not the current music.
    music_voice_ = v.id;
    voices_.push_back(v);
    apply_gain(voices_.back());
    return v.id;
}

void Audio::halt(Voice& v) {
    if (null_) return;
    if (v.stream) {
        if (v.id == music_voice_) Mix_HaltMusic();
    } else if (v.channel >= 0 && channel_owner_[v.channel] == v.id) {
        Mix_HaltChannel(v.channel);
        channel_owner_[v.channel] = kNoVoice;
    }
}

void Audio::stop(VoiceId id) {
    auto it = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == id; });
    if (it == voices_.end()) return;
    halt(*it);
    if (it->id == music_voice_) music_voice_ = kNoVoice;
    voices_.erase(it);
}

void Audio::stop_name(std::string_view name) {
    // The ids are collected first because stop() erases from voices_, which would break a loop
    // running over it.
    std::vector<VoiceId> ids;
    for (const auto& v : voices_)
        if (v.name == name) ids.push_back(v.id);
    for (VoiceId id : ids) stop(id);
}

void Audio::stop_all() {
    std::vector<VoiceId> ids;
    for (const auto& v : voices_) ids.push_back(v.id);
    for (VoiceId id : ids) stop(id);
}

// On the null device a voice of length 15 ends in its 15th unpaused update, while a looping one or
// one of unknown length goes on until stopped. On a real device the mixer reports paused sounds as
// playing, so a pause does not end a voice.
bool Audio::voice_alive(const Voice& v) const {
    if (null_) return v.loop || v.length == 0 || v.played_frames < v.length;
    if (v.stream) return v.id == music_voice_ && Mix_PlayingMusic();
    return v.channel >= 0 && channel_owner_[v.channel] == v.id && Mix_Playing(v.channel);
}

// True for a paused voice too, and for one that has just ended until update() removes it.
bool Audio::is_playing(VoiceId id) const {
    return find(id) != nullptr;
}

bool Audio::is_playing(std::string_view name) const {
    return count_playing(name) > 0;
}

int Audio::count_playing(std::string_view name) const {
    return static_cast<int>(
        std::count_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.name == name; }));
}

std::vector<VoiceId> Audio::voices() const {
    std::vector<VoiceId> out;
    for (const auto& v : voices_) out.push_back(v.id);
    return out;
}

void Audio::apply_gain(const Voice& v) {
    if (null_) return;
    // Full gain gives 1 × 0.45 × 128 = 57.6, so volume 58.
    const int vol = static_cast<int>(std::lround(v.gain * kMixHeadroom * MIX_MAX_VOLUME));
    if (v.stream) {
        if (v.id == music_voice_) Mix_VolumeMusic(vol);
    } else if (v.channel >= 0 && channel_owner_[v.channel] == v.id) {
        Mix_Volume(v.channel, vol);
    }
}

void Audio::set_gain(VoiceId id, double gain, double ms) {
    Voice* v = find(id);
    if (!v) return;
    v->target_gain = clamp_gain(gain);
    const int n = std::isfinite(ms) && ms > 0 ? frames(ms / 1000.0) : 0;
    if (n <= 0) {
        v->gain = v->target_gain;
        // An immediate change also cancels a ramp still under way; otherwise update() would carry
        // on with it.
        v->ramp_frames = 0;
        apply_gain(*v);
        return;
    }
    v->ramp_frames = n;
    // Starts from the gain reached so far, so a new ramp during an old one does not jump. From 1
    // to 0 in 30 frames the step is -1/30.
    v->gain_step = (v->target_gain - v->gain) / n;
}

double Audio::gain(VoiceId id) const {
    const Voice* v = find(id);
    return v ? v->gain : 0;
}

// Counted in updates, not read from the mixer: paused time is left out and a looping voice keeps
// adding up.
double Audio::seconds_played(VoiceId id) const {
    const Voice* v = find(id);
    return v ? static_cast<double>(v->played_frames) / kFps : 0;
}

void Audio::pause_all() {
    for (auto& v : voices_) {
        // Voices already paused stay unmarked, so resume_all() leaves them alone.
        if (v.paused) continue;
        v.paused = v.paused_by_all = true;
        if (!null_) {
            if (v.stream)
                Mix_PauseMusic();
            else if (v.channel >= 0)
                Mix_Pause(v.channel);
        }
    }
}

void Audio::resume_all() {
    for (auto& v : voices_) {
        if (!v.paused_by_all) continue;
        v.paused = v.paused_by_all = false;
        if (!null_) {
            if (v.stream)
                Mix_ResumeMusic();
            else if (v.channel >= 0)
                Mix_Resume(v.channel);
        }
    }
}

bool Audio::is_paused(VoiceId id) const {
    const Voice* v = find(id);
    return v && v->paused;
}

void Audio::update() {
    for (auto& v : voices_) {
        if (v.paused) continue;
        ++v.played_frames;
        if (v.ramp_frames > 0) {
            // The last step lands exactly on the target, whatever rounding the earlier steps
            // gathered.
            v.gain = --v.ramp_frames == 0 ? v.target_gain : clamp_gain(v.gain + v.gain_step);
            apply_gain(v);
        }
    }
    std::erase_if(voices_, [&](const Voice& v) {
        if (voice_alive(v)) return false;
        if (v.id == music_voice_) music_voice_ = kNoVoice;
        // The channel may already belong to a newer voice, whose ownership must not be cleared.
        if (!null_ && !v.stream && v.channel >= 0 && channel_owner_[v.channel] == v.id)
            channel_owner_[v.channel] = kNoVoice;
        return true;
    });
}

}  // namespace engine
