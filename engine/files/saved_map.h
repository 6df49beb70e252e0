#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

// A point in time as Unix seconds (fractions allowed).
struct DateTime {
    double seconds = 0;
    bool operator==(const DateTime&) const = default;
};

class SavedValue;
using SavedList = std::vector<SavedValue>;

// One value of a saved map: number, string, date-time or a nested list of values.
class SavedValue {
  public:
    SavedValue();  // number 0
    SavedValue(double v);
    SavedValue(int v);
    SavedValue(long long v);
    SavedValue(std::string v);
    SavedValue(const char* v);
    SavedValue(DateTime v);
    SavedValue(SavedList v);

    bool is_number() const { return v_.index() == 0; }
    bool is_string() const { return v_.index() == 1; }
    bool is_date() const { return v_.index() == 2; }
    bool is_list() const { return v_.index() == 3; }

    double number(double fallback = 0) const;
    const std::string& string() const;  // "" when not a string
    DateTime date() const;              // epoch when not a date
    const SavedList& list() const;      // empty when not a list
    SavedList& list_mut();              // turns the value into an empty list if it is not one

    bool operator==(const SavedValue& o) const;

  private:
    std::variant<double, std::string, DateTime, SavedList> v_;
};

class SavedMap {
  public:
    using Entries = std::map<std::string, SavedValue, std::less<>>;

    bool has(std::string_view key) const { return entries_.find(key) != entries_.end(); }
    const SavedValue* get(std::string_view key) const;
    SavedValue* get_mut(std::string_view key);
    void set(std::string key, SavedValue v);
    void erase(std::string_view key);
    double number(std::string_view key, double fallback) const;
    std::string string(std::string_view key, std::string fallback) const;
    SavedList list(std::string_view key) const;
    std::size_t size() const { return entries_.size(); }
    const Entries& entries() const { return entries_; }
    bool operator==(const SavedMap& o) const { return entries_ == o.entries_; }

  private:
    Entries entries_;
};

enum class LoadStatus { ok, missing, unreadable };

struct LoadResult {
    LoadStatus status = LoadStatus::missing;
    SavedMap map;                      // valid when ok
    std::filesystem::path kept_aside;  // where an unreadable file was moved (never overwritten)
};

// File layout, little-endian:
//   "SLSM" | u32 version | u64 payload size | u64 FNV-1a 64 of the payload | payload
//   payload: u32 entry count, then per entry a string key and a value
//   string:  u32 byte count, UTF-8 bytes
//   value:   u8 kind (1 number, 2 string, 3 date-time, 4 list), then an f64, a string,
//            an f64 or a u32 count followed by that many values
inline constexpr std::uint32_t kSavedMapVersion = 1;
inline constexpr std::size_t kSavedMapHeaderSize = 24;
inline constexpr std::size_t kSavedMapMaxBytes = 16u << 20;
inline constexpr int kSavedMapMaxDepth = 64;

std::uint64_t saved_map_checksum(std::string_view payload);
// Nothing when the map is too large or nested too deep to be read back.
std::optional<std::string> encode_saved_map(const SavedMap& map);
// Nothing for anything that is not a complete, intact map.
std::optional<SavedMap> decode_saved_map(std::string_view bytes);

// What a load does with a damaged file: one in the save area is moved out of the way of the next
// save; one in a folder the game must not change stays as it is.
enum class OnDamage { keep_aside, leave };

// A missing file is `missing`; a damaged one is `unreadable` and, with `keep_aside`, is moved to
// "<name>.unreadable-N" (the first N not yet taken) so the next save cannot destroy it.
LoadResult load_saved_map(const std::filesystem::path& file, OnDamage on_damage = OnDamage::keep_aside);
// Atomic: a crash leaves the old or the new map, never a mix.
bool save_saved_map(const std::filesystem::path& file, const SavedMap& map);

}  // namespace engine
