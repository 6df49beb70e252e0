/*
 * Carries reads and writes of the saved values from a key to the map it names: each overload
 * taking the whole state picks the map with saved_map, then works on that map by the key's name.
 * Changes stay in memory until save writes the map to its file. Plain sets store the value as
 * given, while the add methods go through add_capped, which holds the sum to the key's range. The
 * lookups at the end turn names from the game's data into keys.
 */
#include "framework/saved/saved_keys.h"

#include <algorithm>

#include "framework/state.h"

namespace framework {
double NumberKey::get(const FrameworkState& fw) const {
    return get(saved_map(fw, map));
}

void NumberKey::set(FrameworkState& fw, double v) const {
    set(saved_map(fw, map), v);
}

// Taking 8 from a purse of 5 stores and returns 0, so a price must be compared with the purse
// before it is taken.
double NumberKey::add(FrameworkState& fw, double amount) const {
    return add_capped(fw, map, name, amount, fallback);
}

engine::SavedList ListKey::get(const FrameworkState& fw) const {
    return get(saved_map(fw, map));
}

void ListKey::set(FrameworkState& fw, engine::SavedList v) const {
    saved_map(fw, map).set(std::string(name), std::move(v));
}

// The reference points into the map itself, so changes through it need no set afterwards.
engine::SavedList& ListKey::edit(engine::SavedMap& m) const {
    if (!m.has(name)) m.set(std::string(name), engine::SavedList{});
    return m.get_mut(name)->list_mut();
}

engine::SavedList& ListKey::edit(FrameworkState& fw) const {
    return edit(saved_map(fw, map));
}

bool ListKey::holds(const engine::SavedMap& m, const engine::SavedValue& v) const {
    const engine::SavedValue* list = m.get(name);
    // A missing key counts as an empty list.
    return list && std::find(list->list().begin(), list->list().end(), v) != list->list().end();
}

bool ListKey::holds(const FrameworkState& fw, const engine::SavedValue& v) const {
    return holds(saved_map(fw, map), v);
}

std::string TextKey::get(const FrameworkState& fw) const {
    // A value of another type reads as the fallback too, and the map is left as it is.
    const engine::SavedValue* v = saved_map(fw, map).get(name);
    return v && v->is_string() ? v->string() : std::string(fallback);
}

void TextKey::set(FrameworkState& fw, std::string v) const {
    saved_map(fw, map).set(std::string(name), std::move(v));
}

engine::DateTime DateKey::get(const FrameworkState& fw) const {
    const engine::SavedValue* v = saved_map(fw, map).get(name);
    return v && v->is_date() ? v->date() : fallback;
}

void DateKey::set(FrameworkState& fw, engine::DateTime v) const {
    saved_map(fw, map).set(std::string(name), v);
}

// Any name but "crystals" gives money, so a currency added to the item list needs its own case
// here.
const NumberKey& currency_key(std::string_view currency) {
    return currency == keys::crystals.name ? keys::crystals : keys::money;
}

namespace {

template <std::size_t N>
const NumberKey* named(const NumberKey* const (&among)[N], std::string_view name) {
    for (const NumberKey* k : among)
        if (k->name == name) return k;
    return nullptr;
}

}  // namespace

// The result points to a constant that lasts as long as the program; check it for null before use.
const NumberKey* worn_key(std::string_view slot) {
    static const NumberKey* const kSlots[] = {&keys::head, &keys::body, &keys::left_hand, &keys::right_hand,
                                              &keys::legs};
    return named(kSlots, slot);
}

// Matches the saved name, so "health" finds stat_health but "stat_health" finds nothing.
const NumberKey* trained_key(std::string_view stat) {
    static const NumberKey* const kStats[] = {&keys::stat_health, &keys::stat_damage, &keys::stat_magic};
    return named(kStats, stat);
}

double NamedNumbers::get(const FrameworkState& fw, std::string_view name) const {
    return saved_map(fw, map).number(name, fallback);
}

void NamedNumbers::set(FrameworkState& fw, std::string_view name, double v) const {
    saved_map(fw, map).set(std::string(name), v);
}

// A missing name counts from the fallback: adding 1 to an absent squads_cnt entry stores 2.
double NamedNumbers::add(FrameworkState& fw, std::string_view name, double amount) const {
    return add_capped(fw, map, name, amount, fallback);
}

// Tells an absent name from one that stores the fallback, which get cannot; get_setting relies on
// this to fill only the missing counts.
bool NamedNumbers::has(const FrameworkState& fw, std::string_view name) const {
    return saved_map(fw, map).has(name);
}

}  // namespace framework
