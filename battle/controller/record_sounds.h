#pragma once

#include "battle/sound/battle_sounds.h"

namespace framework {
class SoundRecord;
}

namespace battle {

// The battle's sounds through the game's sound record, as effects.
class RecordSounds final : public SoundPlayer {
  public:
    explicit RecordSounds(framework::SoundRecord& record) : record_(record) {}
    SoundId play(std::string_view name, int type, bool loop) override;
    void stop(SoundId id) override;
    bool is_playing(SoundId id) const override;
    int get_play_cnt(std::string_view name) const override;

  private:
    framework::SoundRecord& record_;
};

}  // namespace battle
