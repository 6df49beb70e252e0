#pragma once

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/world.h"

namespace framework {

struct Game;

inline constexpr int kLoadingRoom = 4;
inline constexpr int kMenuRoom = 13;
inline constexpr std::string_view kRemoteConfigDefaults = "enable_advideo;0;advideo_ab_test_iteration;0";

// Random seed, power saving off, the first globals, then the saved state and the game data.
void startupset(Game& game);

// The languages the game has texts for; any other device language starts in "en".
const std::vector<std::string>& game_languages();
std::string pick_language(std::string_view device_language);

// The boot's scene changes all pass through here, so the transition layer can take them over.
void startup_goto(engine::World& world, int room);

// Every scene of the game, with the start scene.
void register_startup_scenes(engine::World& world);

// Instances that live across all scenes, created once at (1, 1) in front of the scene.
template <class T>
T* create_persistent(engine::World& world) {
    if (T* existing = world.first<T>()) return existing;
    T* inst = world.create<T>(1, 1, -1);
    inst->persistent = true;
    return inst;
}

void dlog_line(Game& game, std::string_view text);

// Each value as a debug line and as a crash-report breadcrumb, so the line survives a crash.
template <class... T>
void dlog(Game& game, const T&... values) {
    auto one = [&](const auto& v) {
        std::ostringstream s;
        s << v;
        dlog_line(game, s.str());
    };
    (one(values), ...);
}

}  // namespace framework
