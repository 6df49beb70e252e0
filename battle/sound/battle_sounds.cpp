/*
 * Picks which take of a blow to play, and whether to play it at all, by asking the player how many
 * copies are live.
 */
#include "battle/sound/battle_sounds.h"

namespace battle {

std::string hit_take_name(std::string_view name, int take) {
    std::string out(name);
    if (take > 0) out += "_t" + std::to_string(take + 1);
    return out;
}

int hits_playing(const SoundPlayer& sm, std::string_view attack_prefix) {
    int live = 0;
    for (int n = 1; n <= kMaxAttackSounds; ++n) {
        const std::string name = std::string(attack_prefix) + std::to_string(n);
        for (int t = 0; t < kHitTakes; ++t) live += sm.get_play_cnt(hit_take_name(name, t));
    }
    return live;
}

SoundId play_hit(SoundPlayer* sm, std::string_view attack_prefix, int n, int take) {
    if (!sm || hits_playing(*sm, attack_prefix) >= kMaxHitsPerKind) return kNoSound;
    const std::string name = std::string(attack_prefix) + std::to_string(n);
    // the asked take, or the next one not sounding: two copies of one take in step only sound louder
    const int first = ((take % kHitTakes) + kHitTakes) % kHitTakes;
    // For attacks 1 and 2 the budget check leaves at most one live blow, so the loop finds a
    // silent take.
    int t = first;
    for (int k = 0; k < kHitTakes; ++k) {
        const int c = (first + k) % kHitTakes;
        if (sm->get_play_cnt(hit_take_name(name, c)) == 0) {
            t = c;
            break;
        }
    }
    return play_capped(sm, hit_take_name(name, t));
}

}  // namespace battle
