/*
 * Passes the battle's sound calls on to the game's sound record and turns its negative ids into
 * kNoSound, which the other calls test before they ask the record about an id.
 */
#include "battle/controller/record_sounds.h"

#include "framework/sound/sm.h"

namespace battle {

SoundId RecordSounds::play(std::string_view name, int type, bool loop) {
    const framework::SoundId id = record_.play(name, 1, type, loop ? 1 : 0);
    return id < 0 ? kNoSound : id;
}

void RecordSounds::stop(SoundId id) {
    if (id != kNoSound) record_.stop_sound(id);
}

bool RecordSounds::is_playing(SoundId id) const {
    return id != kNoSound && record_.output().is_playing(id);
}

int RecordSounds::get_play_cnt(std::string_view name) const {
    return record_.get_play_cnt(name);
}

}  // namespace battle
