#pragma once

#include <string_view>

#include "devtools/editor/ed_objects.h"
#include "framework/data/game_data.h"

namespace engine {
class World;
}

namespace devtools {

// New entries of the level file for an object.
framework::placement_entry unit_to_struct(const ed_unit& unit);
framework::placement_entry wall_to_struct(const ed_wall& wall);
framework::placement_entry tower_to_struct(const ed_tower& tower);

// Copies 30 px to the right that keep the source's level and stats; a tower's copy carries copies
// of its garrison.
ed_unit* duplicate_unit(const ed_unit& unit);
ed_wall* duplicate_wall(const ed_wall& wall);
ed_tower* duplicate_tower(const ed_tower& tower);

// The objects, rewards and time of the record at `lvl`, as stored: no level is applied.
// False (logged) when there is no such record.
bool load_level_editor(engine::World& world, int lvl);

// Objects made from an entry, as the loading and the generator make them.
ed_unit* make_unit(engine::World& world, const framework::placement_entry& e, engine::InstanceId parent);
ed_wall* make_wall(engine::World& world, const framework::placement_entry& e);
ed_tower* make_tower(engine::World& world, const framework::placement_entry& e);

}  // namespace devtools
