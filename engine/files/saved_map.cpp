/*
 * Stores a map of named values in one checksummed binary file and reads it back. Saving runs the
 * map through Writer into a payload, puts a header in front and hands the bytes to an atomic
 * write. Loading checks the header, size and checksum before Reader takes the payload apart, and a
 * map is returned only if every byte fits the format. Writer and Reader must agree on byte order,
 * kind bytes and depth limit, so a change to one needs the same change in the other. A file that
 * cannot be decoded is left in place or moved aside, as the caller chooses.
 */
#include "engine/files/saved_map.h"

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "engine/core/log.h"
#include "engine/files/text_file.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr char kMagic[4] = {'S', 'L', 'S', 'M'};
// These numbers are written to disk, so renumbering them would make existing files unreadable.
enum Kind : std::uint8_t { kNumber = 1, kString = 2, kDate = 3, kList = 4 };
// The smallest value is an empty string or list: a kind byte and a u32 count.
constexpr std::size_t kMinValueBytes = 5;

// A shared empty value lets string() return a reference even when the value is of another kind.
const std::string& empty_string() {
    static const std::string s;
    return s;
}

const SavedList& empty_list() {
    static const SavedList l;
    return l;
}

// Writing ---------------------------------------------------------------------------------

class Writer {
  public:
    void u8(std::uint8_t v) { out_.push_back(static_cast<char>(v)); }
    // Shifting puts the lowest byte first whatever the machine's own byte order: 0x01020304 is
    // written as 04 03 02 01.
    void u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void u64(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    // The bits are stored unchanged, so a number comes back exactly, with no rounding through
    // text.
    void f64(double v) { u64(std::bit_cast<std::uint64_t>(v)); }
    bool str(const std::string& s) {
        // The length is tested before it is narrowed to 32 bits, so the count written always
        // matches the bytes that follow.
        if (s.size() > kSavedMapMaxBytes) return false;
        u32(static_cast<std::uint32_t>(s.size()));
        out_ += s;
        return true;
    }
    bool value(const SavedValue& v, int depth) {
        if (v.is_number()) {
            u8(kNumber);
            f64(v.number());
        } else if (v.is_string()) {
            u8(kString);
            return str(v.string());
        } else if (v.is_date()) {
            u8(kDate);
            f64(v.date().seconds);
        } else {
            // Top-level values have depth 0. With a limit of 2, a list inside a list passes and a
            // third level is refused. Reader applies the same limit, so whatever is written here
            // can be read again.
            if (depth >= kSavedMapMaxDepth || v.list().size() > kSavedMapMaxBytes) return false;
            u8(kList);
            u32(static_cast<std::uint32_t>(v.list().size()));
            for (const auto& item : v.list())
                if (!value(item, depth + 1)) return false;
        }
        // Testing the running total after each item stops an oversized list early. Strings return
        // before this point and are covered by the final size test in encode_saved_map.
        return out_.size() <= kSavedMapMaxBytes;
    }
    std::string& bytes() { return out_; }

  private:
    std::string out_;
};

// Reading: every length is checked against what is left, so no input can make it over-read or
// allocate more than the file's own size.

class Reader {
  public:
    explicit Reader(std::string_view in) : in_(in) {}

    bool u8(std::uint8_t& v) {
        // A failed read returns false without moving pos_, and the callers pass the failure up
        // until the whole map is refused.
        if (left() < 1) return false;
        v = static_cast<std::uint8_t>(in_[pos_++]);
        return true;
    }
    bool u32(std::uint32_t& v) {
        if (left() < 4) return false;
        v = 0;
        // The cast to an unsigned byte comes first because char may be signed: 0xFF would
        // otherwise widen to 0xFFFFFFFF and spoil the higher bytes.
        for (int i = 0; i < 4; ++i) v |= std::uint32_t{static_cast<std::uint8_t>(in_[pos_++])} << (8 * i);
        return true;
    }
    bool u64(std::uint64_t& v) {
        if (left() < 8) return false;
        v = 0;
        for (int i = 0; i < 8; ++i) v |= std::uint64_t{static_cast<std::uint8_t>(in_[pos_++])} << (8 * i);
        return true;
    }
    bool f64(double& v) {
        std::uint64_t bits = 0;
        if (!u64(bits)) return false;
        v = std::bit_cast<double>(bits);
        return true;
    }
    bool str(std::string& s) {
        std::uint32_t n = 0;
        // Comparing n with what is left, rather than adding it to pos_, avoids any overflow.
        if (!u32(n) || n > left()) return false;
        s.assign(in_.substr(pos_, n));
        pos_ += n;
        return true;
    }
    bool value(SavedValue& out, int depth) {
        std::uint8_t kind = 0;
        if (!u8(kind)) return false;
        switch (kind) {
            case kNumber: {
                double d = 0;
                if (!f64(d)) return false;
                out = SavedValue(d);
                return true;
            }
            case kString: {
                std::string s;
                if (!str(s)) return false;
                out = SavedValue(std::move(s));
                return true;
            }
            case kDate: {
                double d = 0;
                if (!f64(d)) return false;
                out = SavedValue(DateTime{d});
                return true;
            }
            case kList: {
                // With 50 bytes left, a count above 10 is refused before any item is read, since
                // 50 / 5 = 10.
                std::uint32_t n = 0;
                // A value takes at least kMinValueBytes, which bounds the count by what is left;
                // the up-front reservation is capped so a lying count cannot claim much memory.
                if (depth >= kSavedMapMaxDepth || !u32(n) || n > left() / kMinValueBytes) return false;
                SavedList list;
                list.reserve(std::min<std::uint32_t>(n, 1024));
                for (std::uint32_t i = 0; i < n; ++i) {
                    SavedValue item;
                    // One bad item fails the whole list, and out is not assigned, so no partial
                    // list reaches the caller.
                    if (!value(item, depth + 1)) return false;
                    list.push_back(std::move(item));
                }
                out = SavedValue(std::move(list));
                return true;
            }
            default:
                // The length of an unknown kind cannot be known, so it cannot be skipped and the
                // read fails.
                return false;
        }
    }
    // Each read checks this before it advances, so pos_ never passes the end and the subtraction
    // cannot wrap.
    std::size_t left() const { return in_.size() - pos_; }

  private:
    std::string_view in_;
    std::size_t pos_ = 0;
};

// Moves a damaged file to the first free "<name>.unreadable-N". A hard link fails rather than
// replace an existing name, so an earlier kept-aside file can never be overwritten.
fs::path keep_aside(const fs::path& file) {
    for (int n = 1; n <= 10000; ++n) {
        fs::path aside = file;
        aside += ".unreadable-" + std::to_string(n);
        // The new name exists before the old one is removed, so the contents keep at least one
        // name throughout.
        if (::link(file.c_str(), aside.c_str()) == 0) {
            ::unlink(file.c_str());
            return aside;
        }
        if (errno == EEXIST) continue;
        // No hard links on this file system: fall back to a checked rename.
        std::error_code ec;
        // A rename silently replaces an existing file, so the name must be tested first.
        if (fs::exists(aside, ec)) continue;
        if (::rename(file.c_str(), aside.c_str()) == 0) return aside;
        break;
    }
    // An empty path tells the caller that the file could not be moved.
    return {};
}

}  // namespace

// SavedValue ------------------------------------------------------------------------------

SavedValue::SavedValue() : v_(0.0) {}
SavedValue::SavedValue(double v) : v_(v) {}
SavedValue::SavedValue(int v) : v_(static_cast<double>(v)) {}
// Numbers are held as double, so whole numbers beyond 2^53 may be rounded: 9007199254740993
// becomes 9007199254740992.
SavedValue::SavedValue(long long v) : v_(static_cast<double>(v)) {}
SavedValue::SavedValue(std::string v) : v_(std::move(v)) {}
// Null becomes an empty string, because building a std::string from null is undefined.
SavedValue::SavedValue(const char* v) : v_(std::string(v ? v : "")) {}
SavedValue::SavedValue(DateTime v) : v_(v) {}
SavedValue::SavedValue(SavedList v) : v_(std::move(v)) {}

double SavedValue::number(double fallback) const {
    const double* d = std::get_if<double>(&v_);
    return d ? *d : fallback;
}

const std::string& SavedValue::string() const {
    const std::string* s = std::get_if<std::string>(&v_);
    return s ? *s : empty_string();
}

DateTime SavedValue::date() const {
    const DateTime* d = std::get_if<DateTime>(&v_);
    return d ? *d : DateTime{};
}

const SavedList& SavedValue::list() const {
    const SavedList* l = std::get_if<SavedList>(&v_);
    return l ? *l : empty_list();
}

SavedList& SavedValue::list_mut() {
    // A value of any other kind is discarded and replaced by an empty list, so the caller can
    // append at once.
    if (!is_list()) v_ = SavedList{};
    return std::get<SavedList>(v_);
}

bool SavedValue::operator==(const SavedValue& o) const {
    // The kinds must match as well as the contents: the number 1 differs from the string "1". A
    // NaN does not equal even itself.
    return v_ == o.v_;
}

// SavedMap --------------------------------------------------------------------------------

const SavedValue* SavedMap::get(std::string_view key) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : &it->second;
}

SavedValue* SavedMap::get_mut(std::string_view key) {
    // The pointer leads to the stored value, so changes through it alter the map, and it must not
    // be used once the entry is erased.
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : &it->second;
}

void SavedMap::set(std::string key, SavedValue v) {
    entries_.insert_or_assign(std::move(key), std::move(v));
}

void SavedMap::erase(std::string_view key) {
    auto it = entries_.find(key);
    if (it != entries_.end()) entries_.erase(it);
}

double SavedMap::number(std::string_view key, double fallback) const {
    const SavedValue* v = get(key);
    // A value of another kind gives the fallback, just as a missing key does.
    return v && v->is_number() ? v->number() : fallback;
}

std::string SavedMap::string(std::string_view key, std::string fallback) const {
    const SavedValue* v = get(key);
    return v && v->is_string() ? v->string() : fallback;
}

SavedList SavedMap::list(std::string_view key) const {
    const SavedValue* v = get(key);
    // This is a copy, so changing it leaves the map as it was; get_mut with list_mut edits in
    // place.
    return v ? v->list() : SavedList{};
}

// Format ----------------------------------------------------------------------------------

std::uint64_t saved_map_checksum(std::string_view payload) {
    // This is 64-bit FNV-1a: each byte is XORed in, then the sum is multiplied, wrapping at 2^64.
    // The byte is taken as unsigned so that the result is the same where char is signed.
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (char c : payload) {
        h ^= static_cast<std::uint8_t>(c);
        h *= 0x100000001b3ull;
    }
    return h;
}

std::optional<std::string> encode_saved_map(const SavedMap& map) {
    Writer payload;
    payload.u32(static_cast<std::uint32_t>(map.size()));
    for (const auto& [key, value] : map.entries())
        if (!payload.str(key) || !payload.value(value, 0)) return std::nullopt;
    // The header counts towards the limit, since decode_saved_map applies it to the whole file.
    if (payload.bytes().size() + kSavedMapHeaderSize > kSavedMapMaxBytes) return std::nullopt;

    // The header is 4 magic bytes, a 4-byte version, an 8-byte payload size and an 8-byte
    // checksum, 24 bytes in all. The decoder reads them in this order.
    Writer file;
    for (char c : kMagic) file.u8(static_cast<std::uint8_t>(c));
    file.u32(kSavedMapVersion);
    file.u64(payload.bytes().size());
    file.u64(saved_map_checksum(payload.bytes()));
    file.bytes() += payload.bytes();
    return std::move(file.bytes());
}

std::optional<SavedMap> decode_saved_map(std::string_view bytes) {
    // This comes first so that the comparison and the cuts below stay within the bytes given.
    if (bytes.size() < kSavedMapHeaderSize || bytes.size() > kSavedMapMaxBytes) return std::nullopt;
    if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return std::nullopt;
    Reader header(bytes.substr(sizeof kMagic, kSavedMapHeaderSize - sizeof kMagic));
    std::uint32_t version = 0;
    std::uint64_t size = 0, sum = 0;
    if (!header.u32(version) || !header.u64(size) || !header.u64(sum)) return std::nullopt;
    const std::string_view payload = bytes.substr(kSavedMapHeaderSize);
    // The size must match exactly, so a file cut short or with bytes added is refused before its
    // contents are parsed.
    if (version != kSavedMapVersion || size != payload.size() || sum != saved_map_checksum(payload))
        return std::nullopt;

    Reader in(payload);
    std::uint32_t count = 0;
    // An entry takes at least 9 bytes: 4 for the key length and 5 for the value. With 30 bytes
    // left, a count above 3 is refused.
    if (!in.u32(count) || count > in.left() / (4 + kMinValueBytes)) return std::nullopt;
    SavedMap map;
    // Holds the last key read, so order is tested from the second entry on: keys a, c, b fail at
    // b.
    std::string previous;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string key;
        SavedValue value;
        // Keys are written in order; anything else (a repeated key included) is not our file.
        if (!in.str(key) || (i > 0 && key <= previous) || !in.value(value, 0)) return std::nullopt;
        previous = key;
        map.set(std::move(key), std::move(value));
    }
    // Bytes left over after the last entry mean that the count and the contents disagree.
    if (in.left() != 0) return std::nullopt;
    return map;
}

// Files -----------------------------------------------------------------------------------

LoadResult load_saved_map(const fs::path& file, OnDamage on_damage) {
    LoadResult result;
    std::error_code ec;
    // symlink_status does not follow links, so a link to a missing target counts as present and is
    // treated as unreadable, not as absent.
    if (file.empty() || !fs::exists(fs::symlink_status(file, ec))) return result;

    std::optional<SavedMap> map;
    // The type and size are checked before reading, so a folder or an oversized file is never
    // loaded into memory.
    if (fs::is_regular_file(file, ec) && fs::file_size(file, ec) <= kSavedMapMaxBytes && !ec)
        if (auto bytes = read_text_file(file)) map = decode_saved_map(*bytes);
    if (map) {
        result.status = LoadStatus::ok;
        result.map = std::move(*map);
        return result;
    }

    result.status = LoadStatus::unreadable;
    if (on_damage == OnDamage::leave) {
        log_warning("saved map " + file.string() + " is unreadable; it is left as it is");
        return result;
    }
    // Moving the file frees its name, so a later save does not overwrite the damaged contents.
    result.kept_aside = keep_aside(file);
    if (result.kept_aside.empty())
        log_error("saved map " + file.string() + " is unreadable and could not be moved aside");
    else
        log_warning("saved map " + file.string() + " is unreadable; kept as " + result.kept_aside.string());
    return result;
}

bool save_saved_map(const fs::path& file, const SavedMap& map) {
    // The map is encoded in full before the file is touched, so one that breaks a limit leaves the
    // earlier save in place.
    std::optional<std::string> bytes = encode_saved_map(map);
    if (!bytes) {
        log_error("saved map for " + file.string() + " is too large or nested too deep; not written");
        return false;
    }
    return write_file_atomic(file, *bytes);
}

}  // namespace engine
