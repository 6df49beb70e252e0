/*
 * Builds units for both sides from a type name. make_unit does the shared part: it creates the
 * class, sets identity and config fields, loads the rig and starts the idle animation. The two
 * public builders then add health, swing length and damage, create_unit from the config row of the
 * ally's level and place_enemy_unit from the level's own entry. Unit types and their configs are
 * matched by exact name.
 */
#include "battle/units/create_unit.h"

#include <algorithm>
#include <string>

#include "battle/rules/unit_tables.h"
#include "battle/state/battle_state.h"
#include "battle/units/kinds.h"
#include "battle/units/ranged/ranged_kinds.h"
#include "battle/units/special/special_kinds.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/skeleton/skeleton_instance.h"

namespace battle {
namespace {

// A type not listed here still yields a plain unit, so the result can be used without a check for
// an unknown name.
unit* make_kind(engine::World& world, BattleState& state, std::string_view type, double x, double y) {
    if (type == "swordsman") return world.create<swordsman>(x, y, -100, state);
    if (type == "spearman") return world.create<spearman>(x, y, -100, state);
    if (type == "bolshevik") return world.create<bolshevik>(x, y, -100, state);
    if (type == "horseman") return world.create<horseman>(x, y, -100, state);
    if (type == "archer") return world.create<archer>(x, y, -100, state);
    if (type == "scarecrow") return world.create<scarecrow>(x, y, -100, state);
    if (type == "sucubus") return world.create<sucubus>(x, y, -100, state);
    if (type == "mage") return world.create<mage>(x, y, -100, state);
    if (type == "mud") return world.create<mud>(x, y, -100, state);
    if (type == "rider") return world.create<rider>(x, y, -100, state);
    if (type == "catapult") return world.create<catapult>(x, y, -100, state);
    return world.create<unit>(x, y, -100, state);
}

const framework::unit_config* find_config(const framework::UnitConfigs* configs, std::string_view type) {
    if (!configs) return nullptr;
    auto it = configs->find(type);
    return it == configs->end() ? nullptr : &it->second;
}

// Builds both names from unit_type, which must be set before the call: an ally archer loads
// main_game/units/ally/ally_archer.json under spr_anim_ally_archer. Without a loader or data the
// unit keeps no skeleton.
void give_rig(unit& u, BattleState& state, bool is_ally) {
    if (!state.load_rig) return;
    const std::string path = is_ally ? "main_game/units/ally/ally_" + u.unit_type + ".json"
                                     : "main_game/units/enemy/enemy_" + u.unit_type + ".json";
    const std::string cache = is_ally ? "spr_anim_ally_" + u.unit_type : "spr_enemy_" + u.unit_type;
    auto data = state.load_rig(path, cache);
    if (!data) return;
    u.skeleton = std::make_unique<engine::SkeletonInstance>(std::move(data));
}

// What both builders share: identity, config fields, rig and the idle pose.
unit* make_unit(engine::World& world, BattleState& state, double x, double y, std::string_view type,
                bool is_ally, engine::InstanceId parent, const framework::unit_config* config) {
    unit* u = make_kind(world, state, type, x, y);
    u->is_ally = is_ally ? 1 : 0;
    u->unit_type = std::string(type);
    u->parent = parent;
    u->unit_height = get_unit_height(type, is_ally);
    u->build_sound_names();
    // Without a config the unit is still made and keeps its default ratio, distance and speed.
    if (config) {
        u->damage_ratio = config->damage_ratio;
        u->attack_dist = config->attack_dist;
        u->max_move_speed = config->move_speed;
    } else {
        engine::log_once(engine::LogLevel::error, std::string(is_ally ? "ally" : "enemy") +
                                                      " unit type without a config: " + u->unit_type);
    }
    give_rig(*u, state, is_ally);
    // The rig is given first so the idle animation has a skeleton to play on. The random number is
    // drawn even when no rig was loaded, so missing art does not shift the world's random
    // sequence.
    u->set_anim("idle", true, static_cast<double>(world.random().irandom_range(0, 10)));
    u->vision_radius = 900;
    return u;
}

}  // namespace

int cooldown_frames(double seconds, std::string_view context) {
    const int f = engine::frames(seconds);
    // Zero, negative or very short times that give no whole frame become one frame, so callers get
    // at least 1.
    if (f >= 1) return f;
    engine::log_once(engine::LogLevel::error, std::string(context) + ": attack_cd " +
                                                  std::to_string(seconds) +
                                                  " is not a usable swing length, using one frame");
    return 1;
}

unit* create_unit(engine::World& world, BattleState& state, double x, double y, std::string_view type,
                  bool is_ally, engine::InstanceId parent) {
    const auto* config = find_config(is_ally ? state.ally_unit_config : state.enemy_unit_config, type);
    int level = 0;
    // Only allies look up a level; a kind missing from the map, like an enemy, counts as level 0.
    if (is_ally)
        if (auto it = state.ally_levels.find(type); it != state.ally_levels.end()) level = it->second;
    unit* u = make_unit(world, state, x, y, type, is_ally, parent, config);
    u->lvl = level;
    if (is_ally) u->in_cart = 1;
    // The empty check also protects the clamp below, whose upper bound would otherwise be -1,
    // under its lower bound. Without rows the unit keeps its default health and damage.
    if (config && !config->parameters.empty()) {
        // With 5 rows, level 7 reads row 4 and level -1 reads row 0, while lvl keeps the unclamped
        // number.
        const auto idx =
            static_cast<std::size_t>(std::clamp(level, 0, static_cast<int>(config->parameters.size()) - 1));
        const auto& stats = config->parameters[idx];
        u->max_hp = u->cur_hp = stats.health_point;
        u->attack_cd = cooldown_frames(stats.attack_cd, u->unit_type);
        u->damage = stats.damage;
    }
    return u;
}

unit* place_enemy_unit(engine::World& world, BattleState& state, const framework::placement_entry& entry,
                       engine::InstanceId parent) {
    const auto* config = find_config(state.enemy_unit_config, entry.type);
    unit* u = make_unit(world, state, entry.xx, entry.yy, entry.type, false, parent, config);
    // Replaces the depth of -100 that make_kind gave.
    u->depth = -10001;
    u->lvl = entry.lvl;
    u->max_hp = u->cur_hp = entry.params.health_point;
    u->attack_cd = cooldown_frames(entry.params.attack_cd, "enemy " + entry.type);
    u->damage = entry.params.damage;
    // Experience is computed from the entry's cooldown in seconds, not from the frame count stored
    // in attack_cd.
    u->death_xp = parent == engine::none ? unit_death_xp(u->max_hp, u->damage, entry.params.attack_cd) : 0;
    return u;
}

}  // namespace battle
