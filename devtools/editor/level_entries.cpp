/*
 * Converts between the objects placed in the editor and the entries of a level record, and
 * duplicates objects. Saving and loading are mirror images: a tower hands its garrison to the unit
 * functions, and position i in its list stands for slot i in both directions. Objects made from an
 * entry take their level and stats as stored, while duplicates have their level applied first and
 * then get the source's stats back. Stats are copied into a separate EdParams for each object, so
 * an edit to one does not reach another.
 */
#include "devtools/editor/level_entries.h"

#include "devtools/editor/editor_env.h"
#include "devtools/editor/editor_windows.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "framework/game.h"

namespace devtools {

namespace {

constexpr double kCopyShift = 30;

// Copies just the four stats a unit uses and leaves the other fields at their defaults, so slots
// or vision never travel with a unit. It serves saving, duplicating and loading alike. Null gives
// a default record.
framework::placement_params unit_params(const EdParams* p) {
    framework::placement_params out;
    if (!p) return out;
    out.health_point = p->health_point;
    out.move_speed = p->move_speed;
    out.attack_cd = p->attack_cd;
    out.damage = p->damage;
    return out;
}

// Copies the record, not the pointer: with a shared one, editing the duplicate would change its
// source too. The result is never null.
std::shared_ptr<EdParams> own_copy(const std::shared_ptr<EdParams>& p) {
    return p ? std::make_shared<EdParams>(*p) : std::make_shared<EdParams>();
}

// The type and place; with params also the level (the boss marker has neither).
framework::placement_entry placed_entry(const ed_object& o, std::string type, bool with_params) {
    framework::placement_entry e;
    e.type = std::move(type);
    e.xx = o.x;
    e.yy = o.y;
    if (!with_params) return e;
    e.lvl = o.lvl;
    e.has_params = true;
    return e;
}

}  // namespace

framework::placement_entry unit_to_struct(const ed_unit& u) {
    if (u.is_boss()) return placed_entry(u, u.type, false);
    framework::placement_entry e = placed_entry(u, u.type, true);
    e.params = unit_params(u.saved_params.get());
    return e;
}

framework::placement_entry wall_to_struct(const ed_wall& w) {
    // The entry is marked as having params even when the wall has no stats record; health_point
    // then keeps its default.
    framework::placement_entry e = placed_entry(w, "wall", true);
    if (w.saved_params) e.params.health_point = w.saved_params->health_point;
    return e;
}

framework::placement_entry tower_to_struct(const ed_tower& t) {
    framework::placement_entry e = placed_entry(t, "tower", true);
    if (t.saved_params) {
        e.params.health_point = t.saved_params->health_point;
        e.params.vision_add = t.saved_params->vision_add;
        e.params.slots = t.saved_params->slots;
        e.params.is_solid = t.saved_params->is_solid;
    }
    // An empty slot, or one whose unit no longer exists, still adds an empty entry. Skipping it
    // would move later units to the wrong slot: unit, none, unit must be saved as entry, empty,
    // entry.
    for (engine::InstanceId c : t.childs) {
        if (const auto* u = t.world().get<ed_unit>(c))
            e.childs.emplace_back(unit_to_struct(*u));
        else
            e.childs.emplace_back();
    }
    return e;
}

ed_unit* duplicate_unit(const ed_unit& src) {
    auto* u = src.world().create<ed_unit>(src.x + kCopyShift, src.y, src.depth);
    u->type = src.type;
    u->lvl = src.lvl;
    u->parameters = src.parameters;
    u->max_lvl = src.max_lvl;
    // Sent once type, level and parameters are in place, since the level is applied from the
    // object's own fields. The stats are assigned afterwards so that the source's values stand,
    // including those edited by hand.
    u->user(kApplyLevelMessage);
    if (u->is_boss())
        u->set_level_image(0);
    else
        u->saved_params = std::make_shared<EdParams>(unit_params(src.saved_params.get()));
    return u;
}

ed_wall* duplicate_wall(const ed_wall& src) {
    auto* w = src.world().create<ed_wall>(src.x + kCopyShift, src.y, src.depth);
    w->lvl = src.lvl;
    w->parameters = src.parameters;
    w->max_lvl = src.max_lvl;
    w->user(kApplyLevelMessage);
    // The record may still be null after the level is applied. Health is the one stat taken from
    // the source here; the rest of the record stays as it is.
    if (!w->saved_params) w->saved_params = std::make_shared<EdParams>();
    if (src.saved_params) w->saved_params->health_point = src.saved_params->health_point;
    return w;
}

ed_tower* duplicate_tower(const ed_tower& src) {
    auto* t = src.world().create<ed_tower>(src.x + kCopyShift, src.y, src.depth);
    t->lvl = src.lvl;
    t->parameters = src.parameters;
    t->max_lvl = src.max_lvl;
    t->user(kApplyLevelMessage);
    t->saved_params = own_copy(src.saved_params);
    // One element per slot, whatever the level applied above gave.
    t->childs.assign(static_cast<std::size_t>(t->slot_count()), engine::none);
    // Stops at the shorter list, so a source with more garrison than the copy has slots loses the
    // surplus. Slots that are empty or whose unit is gone stay at none.
    for (std::size_t i = 0; i < src.childs.size() && i < t->childs.size(); ++i) {
        const auto* u = src.world().get<ed_unit>(src.childs[i]);
        if (!u) continue;
        // duplicate_unit shifts by the same 30 px as the tower, so the garrison keeps its place: a
        // tower at 100 with a unit at 110 becomes 130 and 140. The link is then set both ways,
        // parent in the unit and id in the slot.
        ed_unit* copy = duplicate_unit(*u);
        copy->parent = t->id();
        t->childs[i] = copy->id();
    }
    return t;
}

ed_unit* make_unit(engine::World& world, const framework::placement_entry& e, engine::InstanceId parent) {
    auto* u = world.create<ed_unit>(e.xx, e.yy, 0);
    u->type = e.type;
    u->parent = parent;
    // A boss entry has no level or stats, so it leaves before the config and the entry's params
    // are read, and its saved_params is not set here.
    if (u->is_boss()) {
        u->set_level_image(0);
        return u;
    }
    // The config is taken before the entry's level and stats are written, so the stored values
    // have the last word. The same order holds for walls and towers.
    u->take_config(e.type);
    u->lvl = e.lvl;
    u->saved_params = std::make_shared<EdParams>(unit_params(&e.params));
    u->set_level_image(e.lvl);
    return u;
}

ed_wall* make_wall(engine::World& world, const framework::placement_entry& e) {
    auto* w = world.create<ed_wall>(e.xx, e.yy, 0);
    w->take_config("wall");
    w->lvl = e.lvl;
    w->saved_params = std::make_shared<EdParams>();
    w->saved_params->health_point = e.params.health_point;
    w->set_level_image(e.lvl);
    return w;
}

ed_tower* make_tower(engine::World& world, const framework::placement_entry& e) {
    auto* t = world.create<ed_tower>(e.xx, e.yy, 0);
    t->take_config("tower");
    t->lvl = e.lvl;
    t->saved_params = std::make_shared<EdParams>();
    t->saved_params->health_point = e.params.health_point;
    t->saved_params->vision_add = e.params.vision_add;
    t->saved_params->slots = e.params.slots;
    t->saved_params->is_solid = e.params.is_solid;
    t->set_level_image(e.lvl);
    // The tower's id goes to each unit as its parent, and an empty entry becomes none, which keeps
    // the positions equal to the slot numbers.
    for (const auto& c : e.childs)
        t->childs.push_back(c ? make_unit(world, *c, t->id())->id() : engine::none);
    // Every slot needs its element and no element may lack a slot, or a slot's circle and the
    // saved entry would not match the tower; the file's garrison is kept as far as slots allow.
    if (t->childs.size() != e.params.slots.size()) {
        engine::log_error("editor: tower at " + std::to_string(e.xx) + " has " +
                          std::to_string(e.childs.size()) + " garrison entries for " +
                          std::to_string(e.params.slots.size()) + " slots");
        // Surplus units are sent the delete message before their ids are dropped, or they would
        // stay in the scene with no slot. Three entries for two slots lose the last one; one entry
        // for two slots gains a none at the end.
        while (t->childs.size() > e.params.slots.size()) {
            world.send(t->childs.back(), kDeleteMessage);
            t->childs.pop_back();
        }
        t->childs.resize(e.params.slots.size(), engine::none);
    }
    return t;
}

// Adds to what the scene already holds and removes nothing. The range is checked before anything
// is made, so a bad index leaves the scene as it was.
bool load_level_editor(engine::World& world, int lvl) {
    framework::Game* g = editor_game(world);
    if (!g) return false;
    auto& levels = g->fw.level_settings;
    if (lvl < 0 || lvl >= static_cast<int>(levels.size())) {
        engine::log_error("editor: there is no level " + std::to_string(lvl) + " to edit (the table has " +
                          std::to_string(levels.size()) + ")");
        return false;
    }
    // The loader has filled what a record lacked; the record's values are whole here.
    const framework::level_record& r = levels[static_cast<std::size_t>(lvl)];
    // The button gets its own copy of the rewards, so editing them does not change the level table
    // through this pointer. Either button may be absent, and its value is then skipped.
    if (auto* rb = world.first<ed_reward_btn>())
        rb->saved_params = std::make_shared<framework::level_rewards>(r.rewards);
    if (auto* tb = world.first<ed_timer_btn>()) tb->time = r.time;
    // Any type other than wall or tower, the boss included, is made as a unit without a parent.
    for (const auto& e : r.units) {
        if (e.type == "wall")
            make_wall(world, e);
        else if (e.type == "tower")
            make_tower(world, e);
        else
            make_unit(world, e, engine::none);
    }
    return true;
}

}  // namespace devtools
