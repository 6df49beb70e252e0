#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/instance.h"
#include "framework/data/game_data.h"

namespace engine {
class SkeletonData;
}
namespace framework {
struct ViewGlobals;
}

namespace battle {

class SoundPlayer;
class RigTextures;
class BattleTarget;
class construction;

inline constexpr double kRegionWidth = 900;

// User messages of the battle controller.
inline constexpr int kWinMessage = 0;
inline constexpr int kDefeatMessage = 1;
// The palisade fell: the camera pans to the boss.
inline constexpr int kBossCameraMessage = 3;
// The pan is over: the battle stands still and the boss runs off.
inline constexpr int kBossPanDoneMessage = 4;

// The battle's globals and the controller fields that units, search and constructions read and
// write. The battle controller owns one per battle; tests and benchmarks make their own.
struct BattleState {
    // Controller fields.
    bool cart_inited = false;
    bool boss_camera_move = false;
    bool game_ended = false;
    // 1 while the camera pans to the fleeing boss.
    bool camera_move = false;
    // The health-bar images; -1 until the controller loads them.
    std::int64_t hp_base = -1;
    std::int64_t hp_full = -1;
    // Index of the level being played.
    int cur_lvl = 0;
    // The controller: the kinds send it the messages above.
    engine::InstanceId controller = engine::none;
    std::map<std::string, double, std::less<>> strct_unit_damage{{"skeleton", 0}};
    double xp_pool = 0;
    // The cart's place; allies walk down its ramp.
    double cart_x = 50;
    double cart_y = 250;
    // The commander's walk limits.
    double border_left = 300;
    double border_right = 0;
    engine::InstanceId commander = engine::none;

    // The view of the battle scene (set by the controller from the view set-up).
    double view_x = 0;
    double view_y = 0;
    double game_width = 1024;
    double game_height = 575;
    // The camera's left edge. move_camera, when set, puts the drawn camera there too.
    double camera_x = 0;
    std::function<void(double camera_x)> move_camera;
    // Puts the camera's left edge at cx and the camera zone with it.
    void set_camera_x(double cx);
    // Under the controller the framework's view itself, which the desktop's window keys change
    // mid-battle; the copies above serve tools and tests without one.
    const framework::ViewGlobals* live_view = nullptr;
    double cur_view_x() const;
    double cur_view_y() const;
    double cur_game_width() const;

    // Camera zone: a point is in it when mg_cam_beg - 300 < x < mg_cam_end + 300.
    double mg_cam_beg = 0;
    double mg_cam_end = 1024;
    bool in_camera_zone(double x) const { return mg_cam_beg - 300 < x && x < mg_cam_end + 300; }

    // Target search: reg_cnt strips of 900 px, [side][region], side = is_ally. Rebuilt every frame.
    int reg_cnt = 1;
    std::array<std::vector<std::vector<BattleTarget*>>, 2> arr_regions;
    // Per side and strip, how many filed units have a free slot, kept exact by claim_slot and
    // release_slot: a search that needs a free slot skips a strip with none.
    std::array<std::vector<int>, 2> free_slot_units;
    // Constructions in creation order, gathered with the regions each frame.
    std::vector<construction*> walls;
    std::vector<construction*> towers;
    // The outlines that hide sight, by right edge, and what they were gathered from: each
    // construction's outline while it blocks, in list order (search/target_search.cpp).
    std::vector<engine::Box> sight_boxes;
    std::vector<std::optional<engine::Box>> sight_sources;

    // Data: unit configs and each ally kind's level for this battle.
    const framework::UnitConfigs* ally_unit_config = nullptr;
    const framework::UnitConfigs* enemy_unit_config = nullptr;
    std::map<std::string, int, std::less<>> ally_levels;

    // Services.
    SoundPlayer* sm = nullptr;
    // Draws the rigs; null without a renderer.
    RigTextures* rigs = nullptr;
    // The controller's squad spawn for a card of the kind.
    std::function<void(const std::string& type)> spawn_squad;
    // Loads a rig by path under its cache name; null when there is none (the unit then has no pose).
    std::function<std::shared_ptr<const engine::SkeletonData>(std::string_view path,
                                                              std::string_view cache_name)>
        load_rig;

    // reg_cnt from the commander's right border; at least one region.
    void set_regions(double right_border);
};

}  // namespace battle
