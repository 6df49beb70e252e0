#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/world.h"
#include "platform/network.h"

namespace platform {

// "remote_assets": data {"id": "remote_assets", "status": "download" | "complete" | "error"}; a
// "download" also carries "total_size" and "downloaded_size" in bytes, the others "pack".
inline constexpr std::string_view kRemoteAssetsEvent = "remote_assets";
inline constexpr std::string_view kVoicePackFolder = "sound/";

// "sound/" + code for a code of the seven languages; empty for anything else, which must never
// become part of a path.
std::string voice_pack_name(std::string_view code);
// The code of a pack name made by voice_pack_name; empty when the name is not one of those.
std::string voice_pack_code(std::string_view pack);

// The remote asset-pack service that offers the voice packs. Replies are compact JSON texts:
// check gives {"r":"ready"} for a pack on the device, download {"r":"start"} when it began. Progress
// and the outcome arrive later as kRemoteAssetsEvent on the world.
class VoicePacks {
  public:
    virtual ~VoicePacks() = default;
    // The packs offered under `folder`, one name a call, then an empty name.
    virtual std::string find_first(std::string_view folder) = 0;
    virtual std::string find_next() = 0;
    virtual std::string check(std::string_view pack) = 0;
    virtual std::string download(std::string_view pack) = 0;
    // Stops the running download; its partial files are removed and no event follows.
    virtual void cancel() = 0;
};

// Desktop: packs are offered from a local folder (one sub-folder per language code) and "downloaded"
// by copying into the save area's "sound/<code>/", a slice of bytes a frame. The copy goes to a
// side folder renamed into place at the end, so a pack is ready only when complete. Going offline
// during a copy fails it.
class FolderVoicePacks final : public VoicePacks {
  public:
    static constexpr std::uintmax_t kDefaultBytesPerFrame = 256 * 1024;
    FolderVoicePacks(engine::World& world, const NetworkState& network, std::filesystem::path offered,
                     std::filesystem::path installed);
    std::string find_first(std::string_view folder) override;
    std::string find_next() override;
    std::string check(std::string_view pack) override;
    std::string download(std::string_view pack) override;
    void cancel() override;

    std::uintmax_t bytes_per_frame = kDefaultBytesPerFrame;
    bool downloading() const;

  private:
    engine::World& world_;
    const NetworkState& network_;
    std::filesystem::path offered_;
    std::filesystem::path installed_;
    std::vector<std::string> listing_;
    std::size_t next_ = 0;
    engine::InstanceId transfer_ = engine::none;
};

// Test double: the test sets what is offered and ready and the download reply, then posts the
// events when it wants them to arrive.
class ScriptedVoicePacks final : public VoicePacks {
  public:
    explicit ScriptedVoicePacks(engine::World& world) : world_(world) {}
    std::string find_first(std::string_view folder) override;
    std::string find_next() override;
    std::string check(std::string_view pack) override;
    std::string download(std::string_view pack) override;
    void cancel() override { ++cancels; }

    void progress(std::int64_t downloaded, std::int64_t total);
    void complete(std::string_view pack);
    void fail(std::string_view pack);

    std::vector<std::string> offered;
    std::set<std::string> ready;  // pack names
    std::string download_reply = R"({"r":"start"})";
    std::vector<std::string> downloads;
    std::vector<std::string> listed_folders;
    int cancels = 0;

  private:
    engine::World& world_;
    std::size_t next_ = 0;
};

}  // namespace platform
