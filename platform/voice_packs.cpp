/*
 * Lists, checks and installs voice packs by copying them from a local folder over several frames.
 * FolderVoicePacks::download validates the request, lists the files and creates a
 * voice_pack_transfer in the world; from then on the transfer runs by itself and reports through
 * posted events. The two share the transfer's instance id, which also tells whether a download is
 * running. Direct replies are short JSON texts, and ScriptedVoicePacks posts the same events on
 * demand.
 */
#include "platform/voice_packs.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/log.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

constexpr std::array<std::string_view, 7> kCodes = {"en", "de", "es", "fr", "pt", "tr", "ru"};
constexpr const char* kPartSuffix = ".part";

// Exact, case-sensitive match. Folder names and pack names pass through here before they become
// part of a path, so "EN" or "de/.." is turned away.
bool is_code(std::string_view code) {
    return std::find(kCodes.begin(), kCodes.end(), code) != kCodes.end();
}

std::string reply(std::string_view r) {
    return nlohmann::json{{"r", r}}.dump();
}

void post(engine::World& world, nlohmann::json data) {
    data["id"] = kRemoteAssetsEvent;
    world.post_async({std::string(kRemoteAssetsEvent), std::move(data)});
}

void post_status(engine::World& world, std::string_view status, std::string_view pack) {
    post(world, {{"status", status}, {"pack", pack}});
}

struct PackFile {
    fs::path from;
    fs::path to;
    std::uintmax_t size = 0;
};

// One running copy; lives as an instance so that it advances with the frames and ends with the
// world. It reaches nothing but its own files and the network flag.
class voice_pack_transfer final : public engine::Instance {
  public:
    voice_pack_transfer(const NetworkState& network, std::string pack, fs::path part, fs::path final_dir,
                        std::vector<PackFile> files, std::uintmax_t bytes_per_frame)
        : network_(network),
          pack_(std::move(pack)),
          part_(std::move(part)),
          final_(std::move(final_dir)),
          files_(std::move(files)),
          slice_(std::max<std::uintmax_t>(bytes_per_frame, 1)) {
        // The sizes come from the listing made in download, so the total is fixed before the first
        // byte is copied.
        for (const auto& f : files_) total_ += f.size;
    }

    void create() override { persistent = true; }

    // Spends one slice of bytes a frame, across file borders. With a slice of 256 KB and files of
    // 100 and 300 KB, the first frame copies the whole first file and 156 KB of the second; the
    // next frame copies the remaining 144 KB, posts 400 of 400 KB and then finishes.
    void begin_step() override {
        if (!network_.online) return fail("the network went away");
        std::uintmax_t budget = slice_;
        while (budget > 0 && index_ < files_.size()) {
            if (!copy_some(budget)) return fail("copy failed: " + files_[index_].from.string());
        }
        post(world(), {{"status", "download"}, {"total_size", total_}, {"downloaded_size", done_}});
        if (index_ < files_.size()) return;
        std::error_code ec;
        // A directory cannot be renamed onto one that has content, so an installed copy has to go
        // first.
        fs::remove_all(final_, ec);
        fs::rename(part_, final_, ec);
        if (ec) return fail("could not put the pack in place: " + ec.message());
        post_status(world(), "complete", pack_);
        world().destroy(this);
    }

    // Cancel and failure leave no partial pack behind; after the rename there is none.
    void clean_up() override {
        // The streams are closed before the removal because some systems refuse to delete open
        // files.
        in_.close();
        out_.close();
        std::error_code ec;
        fs::remove_all(part_, ec);
    }

  private:
    // Copies at most one buffer of the current file and lowers the budget by what was read. On
    // false, index_ still points at the failing file, which begin_step names in its message.
    bool copy_some(std::uintmax_t& budget) {
        const PackFile& f = files_[index_];
        // A closed input means the current file has not been started; otherwise the streams stay
        // open from the previous call, even across frames.
        if (!in_.is_open()) {
            std::error_code ec;
            fs::create_directories(f.to.parent_path(), ec);
            in_.open(f.from, std::ios::binary);
            out_.open(f.to, std::ios::binary | std::ios::trunc);
            if (!in_ || !out_) return false;
        }
        std::vector<char> buf(static_cast<std::size_t>(std::min<std::uintmax_t>(budget, 64 * 1024)));
        in_.read(buf.data(), static_cast<std::streamsize>(buf.size()));
        const auto got = static_cast<std::uintmax_t>(in_.gcount());
        out_.write(buf.data(), static_cast<std::streamsize>(got));
        if (!out_) return false;
        done_ += got;
        budget -= std::min(budget, got);
        // peek finds the end of a file read exactly to its last byte, so no empty frame follows
        if (in_.eof() || in_.peek() == std::ifstream::traits_type::eof()) {
            in_.close();
            out_.close();
            // Closing flushes the last buffered bytes, so a full disk may show up only here.
            if (out_.fail()) return false;
            ++index_;
        } else if (got == 0) {
            // No bytes and no end of file is a read error. Without this exit the budget would not
            // shrink and the loop in begin_step would not end.
            return false;
        }
        return true;
    }

    // Ends the transfer; clean_up then removes the partial folder.
    void fail(const std::string& why) {
        engine::log_error("voice pack " + pack_ + ": " + why);
        post_status(world(), "error", pack_);
        world().destroy(this);
    }

    const NetworkState& network_;
    std::string pack_;
    fs::path part_;
    fs::path final_;
    std::vector<PackFile> files_;
    // At least 1, so a bytes_per_frame of 0 still makes progress.
    std::uintmax_t slice_;
    std::uintmax_t total_ = 0;
    std::uintmax_t done_ = 0;
    std::size_t index_ = 0;
    std::ifstream in_;
    std::ofstream out_;
};

}  // namespace

std::string voice_pack_name(std::string_view code) {
    return is_code(code) ? std::string(kVoicePackFolder) + std::string(code) : std::string();
}

// "sound/de" gives "de"; "sound/xx" and a bare "de" give an empty text.
std::string voice_pack_code(std::string_view pack) {
    if (pack.substr(0, kVoicePackFolder.size()) != kVoicePackFolder) return {};
    const std::string_view code = pack.substr(kVoicePackFolder.size());
    return is_code(code) ? std::string(code) : std::string();
}

FolderVoicePacks::FolderVoicePacks(engine::World& world, const NetworkState& network, fs::path offered,
                                   fs::path installed)
    : world_(world), network_(network), offered_(std::move(offered)), installed_(std::move(installed)) {}

std::string FolderVoicePacks::find_first(std::string_view folder) {
    listing_.clear();
    next_ = 0;
    if (folder != "./sound/" && folder != kVoicePackFolder) return {};
    std::error_code ec;
    for (fs::directory_iterator it(offered_, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!it->is_directory(ec)) continue;
        if (is_code(name))
            listing_.push_back(name);
        else
            engine::log_warning("voice packs: ignoring a folder that names no language: " + name);
    }
    // Directory order is unspecified; sorting makes the listing repeatable.
    std::sort(listing_.begin(), listing_.end());
    return find_next();
}

std::string FolderVoicePacks::find_next() {
    return next_ < listing_.size() ? listing_[next_++] : std::string();
}

std::string FolderVoicePacks::check(std::string_view pack) {
    const std::string code = voice_pack_code(pack);
    if (code.empty()) return reply("unknown");
    std::error_code ec;
    return reply(fs::is_directory(installed_ / code, ec) ? "ready" : "missing");
}

// The id is kept after a transfer ends, so the world is asked whether the instance still exists.
bool FolderVoicePacks::downloading() const {
    return world_.exists(transfer_);
}

// Refusals come before any change on disk, and a second request during a copy gets "busy" because
// one transfer is tracked at a time.
std::string FolderVoicePacks::download(std::string_view pack) {
    const std::string code = voice_pack_code(pack);
    if (code.empty()) {
        engine::log_error("voice packs: no such pack: " + std::string(pack));
        return reply("unknown");
    }
    if (!network_.online) return reply("offline");
    if (downloading()) return reply("busy");
    const fs::path source = offered_ / code;
    std::error_code ec;
    if (!fs::is_directory(source, ec)) return reply("not_offered");
    const fs::path part = installed_ / (code + kPartSuffix);
    // Clears what an interrupted run may have left, so stale files cannot end up in the finished
    // pack.
    fs::remove_all(part, ec);
    std::vector<PackFile> files;
    for (fs::recursive_directory_iterator it(source, ec), end; !ec && it != end; it.increment(ec)) {
        // links could lead outside the offered folder
        if (it->is_symlink(ec) || !it->is_regular_file(ec)) continue;
        const fs::path rel = fs::relative(it->path(), source, ec);
        files.push_back({it->path(), part / rel, it->file_size(ec)});
    }
    if (ec) {
        engine::log_error("voice packs: cannot read " + source.string() + ": " + ec.message());
        return reply("error");
    }
    std::sort(files.begin(), files.end(),
              [](const PackFile& a, const PackFile& b) { return a.from < b.from; });
    // Made even when the pack has no files, since the final rename needs a folder to move.
    fs::create_directories(part, ec);
    auto* t = world_.create<voice_pack_transfer>(0, 0, 0, network_, std::string(pack), part,
                                                 installed_ / code, std::move(files), bytes_per_frame);
    transfer_ = t->id();
    return reply("start");
}

// Destroying the instance skips fail, which is why no "error" event is posted.
void FolderVoicePacks::cancel() {
    world_.destroy(transfer_);
    transfer_ = engine::none;
}

// Restarts the listing whatever the folder is; names come in the order the test put them in
// `offered`.
std::string ScriptedVoicePacks::find_first(std::string_view folder) {
    listed_folders.emplace_back(folder);
    next_ = 0;
    return find_next();
}

std::string ScriptedVoicePacks::find_next() {
    return next_ < offered.size() ? offered[next_++] : std::string();
}

std::string ScriptedVoicePacks::check(std::string_view pack) {
    return reply(ready.count(std::string(pack)) ? "ready" : "missing");
}

std::string ScriptedVoicePacks::download(std::string_view pack) {
    downloads.emplace_back(pack);
    return download_reply;
}

void ScriptedVoicePacks::progress(std::int64_t downloaded, std::int64_t total) {
    post(world_, {{"status", "download"}, {"total_size", total}, {"downloaded_size", downloaded}});
}

void ScriptedVoicePacks::complete(std::string_view pack) {
    post_status(world_, "complete", pack);
}

void ScriptedVoicePacks::fail(std::string_view pack) {
    post_status(world_, "error", pack);
}

}  // namespace platform
