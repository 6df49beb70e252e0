/*
 * Starts, stops and counts the game's sounds on one output and takes their volume from the saved
 * settings. play files a started sound in the list of its type and raises the live count of its
 * name; the stop and volume calls for a type walk that list. Sounds that end by themselves are
 * noticed only in rebuild_counts, which must run every frame to keep lists and counts true.
 */
#include "framework/sound/sm.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/files/saved_map.h"
#include "framework/saved/saved_keys.h"

namespace framework {

namespace {

bool is_music_type(int type) {
    return type == snd_type::music || type == snd_type::scene_music;
}

}  // namespace

// An output in memory is there from the start, and attach replaces it only with another one, so
// out_ is never null.
SoundRecord::SoundRecord() : out_(std::make_unique<MemorySoundOut>()) {}

void SoundRecord::attach(std::unique_ptr<SoundOut> out, const engine::SavedMap* settings) {
    if (out) {
        // Sound ids mean something only to the output that gave them, so the lists and counts go
        // before it is replaced. A null out keeps the present output and its sounds.
        for (auto& list : list_all_sounds) list.clear();
        map_snd_cnt.clear();
        out_ = std::move(out);
    }
    settings_ = settings;
}

int SoundRecord::checked_type(int type) {
    if (type >= 0 && type < kSoundTypeCount) return type;
    engine::log_error("unknown sound type " + std::to_string(type) + ", played as an effect");
    return snd_type::effect;
}

int SoundRecord::sound_type_to_check_enable(int type) const {
    if (!settings_) return 1;
    const NumberKey& key = is_music_type(checked_type(type)) ? keys::music_on : keys::effect_on;
    return key.get(*settings_) != 0 ? 1 : 0;
}

double SoundRecord::get_gain_with_type(int type) const {
    if (!settings_) return 1;
    const NumberKey& key = is_music_type(checked_type(type)) ? keys::music_gain : keys::effect_gain;
    return std::clamp(key.get(*settings_), 0.0, 1.0);
}

std::optional<std::string> SoundRecord::stack_check(std::string_view sound_ref, int check) const {
    if (check == 1 && out_->is_playing(sound_ref)) return std::nullopt;
    return std::string(sound_ref);
}

SoundId SoundRecord::play(std::string_view sound_ref, int is_asset, int type, int loop, int no_stack,
                          int /*priority: the mixer has channels enough*/, int keep_gain) {
    type = checked_type(type);
    const auto name = stack_check(sound_ref, no_stack);
    if (!name) return engine::none;
    // Volume 0 rather than no start lets a later chnage_volume_with_type make the sound heard
    // while it runs.
    const double gain = sound_type_to_check_enable(type) == 1 ? get_gain_with_type(type) : 0.0;
    SoundEntry entry;
    entry.name = *name;
    entry.keep_gain = keep_gain;
    if (is_asset == 1) {
        entry.sound = out_->play(*name, gain, loop != 0);
    } else {
        entry.sound = entry.stream = out_->play_stream(*name + ".ogg", gain, loop != 0);
    }
    if (entry.sound < 0) return engine::none;
    const SoundId id = entry.sound;
    // Counted before the move below, which takes the name out of entry.
    ++map_snd_cnt[entry.name];
    list_all_sounds[static_cast<std::size_t>(type)].push_back(std::move(entry));
    return id;
}

void SoundRecord::stop_sound_type(int type) {
    auto& list = list_all_sounds[static_cast<std::size_t>(checked_type(type))];
    for (const auto& e : list) {
        out_->stop(e.sound);
        // The counts stay true within the frame, so a sound stopped here may start again at once.
        if (auto it = map_snd_cnt.find(e.name); it != map_snd_cnt.end() && --it->second <= 0)
            map_snd_cnt.erase(it);
    }
    list.clear();
}

void SoundRecord::stop_all() {
    stop_sound_type(snd_type::effect);
    stop_sound_type(snd_type::music);
}

void SoundRecord::chnage_volume_with_type(int type, double gain, double time) {
    for (const auto& e : list_all_sounds[static_cast<std::size_t>(checked_type(type))])
        if (e.keep_gain == 0) out_->set_gain(e.sound, gain, time);
}

int SoundRecord::get_play_cnt(std::string_view name) const {
    auto it = map_snd_cnt.find(name);
    return it == map_snd_cnt.end() ? 0 : it->second;
}

// The entry stays in its list and in the count until the next rebuild_counts.
void SoundRecord::stop_sound(SoundId id) {
    if (id >= 0) out_->stop(id);
}

void SoundRecord::rebuild_counts() {
    // Counted again in the nodes already there: a frame makes no allocation for names still playing.
    for (auto& [name, n] : map_snd_cnt) n = 0;
    for (auto& list : list_all_sounds) {
        std::erase_if(list, [this](const SoundEntry& e) { return !out_->is_playing(e.sound); });
        for (const auto& e : list) {
            auto it = map_snd_cnt.find(e.name);
            if (it == map_snd_cnt.end()) it = map_snd_cnt.emplace(e.name, 0).first;
            ++it->second;
        }
    }
    // Zeros go last: with one of three copies ended, the name was set to 0 and counted up to 2,
    // while a name with no entry left is still 0 and goes.
    std::erase_if(map_snd_cnt, [](const auto& entry) { return entry.second == 0; });
}

}  // namespace framework
