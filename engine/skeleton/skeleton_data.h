#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/skeleton/skeleton_math.h"

namespace engine {

// Immutable skeleton data, loaded once per file and shared by every instance that shows it.
// The file format is described in docs/skeleton-format.md.

struct BoneData {
    std::string name;
    int parent = -1;  // always a lower index: bones are ordered parents first
    BonePose setup;
};

struct SlotData {
    std::string name;
    int bone = 0;
    int attachment = -1;  // setup attachment name id; -1 shows nothing
    SkeletonColor color;
};

enum class AttachmentKind { region, bounding_box };

struct Attachment {
    AttachmentKind kind = AttachmentKind::region;
    std::string image;  // region: path resolved against the skeleton file's folder
    double width = 0;
    double height = 0;
    // Region: the quad's corners in bone space (top-left, top-right, bottom-right, bottom-left).
    // Bounding box: the polygon.
    std::vector<PointD> points;
};

struct Skin {
    std::string name;
    // key: slot index << 32 | attachment name id
    std::unordered_map<std::uint64_t, Attachment> attachments;
};

enum class Curve : std::uint8_t { linear, stepped };

struct ScalarKey {
    double frame = 0;
    double value = 0;
    Curve curve = Curve::linear;
};
struct PairKey {
    double frame = 0;
    double x = 0;
    double y = 0;
    Curve curve = Curve::linear;
};
struct AttachmentKey {
    double frame = 0;
    int attachment = -1;  // name id; -1 hides the slot
};
struct ColorKey {
    double frame = 0;
    SkeletonColor color;
    Curve curve = Curve::linear;
};

struct BoneTimeline {
    int bone = 0;
    std::vector<ScalarKey> rotate;
    std::vector<PairKey> translate;
    std::vector<PairKey> scale;
};
struct SlotTimeline {
    int slot = 0;
    std::vector<AttachmentKey> attachment;
    std::vector<ColorKey> color;
};
struct EventKey {
    double frame = 0;
    std::string name;
};

struct AnimationData {
    std::string name;
    double frames = 1;
    std::vector<BoneTimeline> bones;
    std::vector<SlotTimeline> slots;
    std::vector<EventKey> events;  // sorted by frame
};

class SkeletonData {
  public:
    std::string source;  // the file it came from, for messages
    std::vector<BoneData> bones;
    std::vector<SlotData> slots;
    std::vector<Skin> skins;
    std::vector<AnimationData> animations;
    std::vector<std::string> attachment_names;  // interned: slots and timelines hold ids
    std::map<std::string, std::vector<int>, std::less<>> groups;
    double default_mix = 0;
    std::map<std::pair<int, int>, double> mixes;  // (from, to) animation index -> frames
    int default_skin = -1;
    // True when the file could not be used at all and this is the stand-in.
    bool placeholder = false;

    int find_bone(std::string_view name) const;
    int find_slot(std::string_view name) const;
    int find_animation(std::string_view name) const;
    int find_skin(std::string_view name) const;
    int find_attachment_name(std::string_view name) const;
    const std::vector<int>* find_group(std::string_view name) const;
    // Looks in the given skin first, then in the default skin.
    const Attachment* attachment(int skin, int slot, int name_id) const;
    double mix_frames(int from, int to) const;
    // Every image a region attachment draws, without repeats (for preloading).
    std::vector<std::string> images() const;
};

// Reads a skeleton file. Never fails: faults are logged with the file name and the part at
// fault, and what cannot be used is left out or replaced by a stand-in.
std::shared_ptr<const SkeletonData> load_skeleton_data(const std::filesystem::path& path);
// The same with image paths resolved against image_dir instead of the file's folder (the game
// names images relative to its data folder, wherever the file was found).
std::shared_ptr<const SkeletonData> load_skeleton_data(const std::filesystem::path& path,
                                                       const std::filesystem::path& image_dir);
// The same from parsed JSON; image paths are resolved against image_dir.
std::shared_ptr<const SkeletonData> parse_skeleton_data(const nlohmann::json& doc, const std::string& source,
                                                        const std::filesystem::path& image_dir);
// The stand-in for a file that cannot be read: one root bone and a 60 x 100 box on the origin.
std::shared_ptr<const SkeletonData> placeholder_skeleton(const std::string& source);

// Sprite cache hook: a ".json" image path is a skeleton rather than a picture.
bool is_skeleton_path(std::string_view path);

}  // namespace engine
