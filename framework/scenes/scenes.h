#pragma once

#include <string>

namespace engine {
class World;
}

namespace framework {

// Scene numbers; `start` and `free_res` are entered by name only.
namespace room {
inline constexpr int generator = 1;
inline constexpr int intro = 2;  // the comic of the first start
inline constexpr int pause = 3;
inline constexpr int loading = 4;
inline constexpr int main_game = 5;
inline constexpr int squad_upgrade = 6;
inline constexpr int skeleton_equip = 7;
inline constexpr int unit_sel = 8;
inline constexpr int sk_stats_upgr = 9;
inline constexpr int crystal_shop = 10;
inline constexpr int langSel = 11;
inline constexpr int end_splash = 12;  // between a level end and the world map
inline constexpr int menu = 13;
inline constexpr int parental = 14;
}  // namespace room

inline constexpr const char* kFreeResScene = "free_res";

// Transitions of room_goto_ext.
inline constexpr int kTransitionCut = -1;
inline constexpr int kTransitionFade = 0;
inline constexpr int kTransitionSlide = 1;

// Adds every numbered scene and `free_res`; scenes built later replace theirs with add_scene.
// `start` is added by the boot.
void register_scenes(engine::World& world);

// The one way to change scenes. clear 1 passes through `free_res` and frees every loaded file
// image; clear 0 changes directly and keeps them (the return from the pause scene).
void room_goto_ext(engine::World& world, int room, int type = kTransitionFade, int clear = 1);

}  // namespace framework
