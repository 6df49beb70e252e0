#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/skeleton/skeleton_data.h"

namespace engine {

// Where a skeleton stands in the scene: its origin at (x, y), scaled (a negative scale_x
// mirrors), turned by angle in degrees counter-clockwise on screen like every image.
struct SkeletonPlacement {
    double x = 0;
    double y = 0;
    double scale_x = 1;
    double scale_y = 1;
    double angle = 0;

    Affine transform() const { return Affine::from_pose({x, y, -angle, scale_x, scale_y}); }
};

struct SkeletonBox {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    bool empty = true;

    bool contains(double px, double py) const {
        return !empty && px >= left && px <= right && py >= top && py <= bottom;
    }
};

// A bone's world transform read back: position and the direction of its x axis (degrees
// clockwise in skeleton space; counter-clockwise when read in the scene, like image angles).
struct BoneWorld {
    double x = 0;
    double y = 0;
    double rotation = 0;
};

// An animation event or the end of an animation, queued while the pose advances and delivered
// afterwards to the owning object.
struct SkeletonSignal {
    enum class Kind : std::uint8_t { event, animation_end };
    Kind kind = Kind::event;
    int track = 0;
    std::string name;  // event name; for an end, the animation that ended
    std::uint64_t generation = 0;
};

// One object's pose of a shared skeleton: two tracks (track 1 is drawn over track 0 for the
// bones and slots it keys), cross-fades, per-instance attachments and bone positions.
class SkeletonInstance {
  public:
    static constexpr int kTracks = 2;

    explicit SkeletonInstance(std::shared_ptr<const SkeletonData> data);

    const SkeletonData& data() const { return *data_; }
    const std::shared_ptr<const SkeletonData>& shared_data() const { return data_; }

    // Tracks --------------------------------------------------------------------------------
    // Starts at frame 0 at once; an unknown name logs once and plays an empty 1-frame stand-in
    // under that name (so end handlers still run). Returns whether the animation exists.
    bool set_animation(int track, std::string_view name, bool loop = true);
    // Cross-fades from what the track shows now, over the mix set for this pair on this
    // instance, else in the file, else the file's default. The name changes at once; the
    // animation fading out fires no more events or ends.
    bool mix_animation(int track, std::string_view name, bool loop = true);
    bool mix_animation(int track, std::string_view name, bool loop, double mix_frames);
    void clear_track(int track);
    // This instance's own mix length for a pair, over the file's.
    void set_mix(std::string_view from, std::string_view to, double frames);

    // "" on an empty track. Inline: units read it several times a frame.
    const std::string& animation_name(int track = 0) const {
        const Track* t = track_at(track);
        return t && t->anim ? t->name : kNoAnimation;
    }
    double animation_length(int track = 0) const;            // frames; 0 on an empty track
    double frame(int track = 0) const;
    // Jumps; events at exactly this frame fire on the next advance.
    void set_frame(int track, double frame);
    double speed(int track = 0) const;
    // Animation frames per game frame; kept across animation changes. Below 0 counts as 0.
    void set_speed(int track, double speed);
    bool finished(int track = 0) const;  // a once-animation that reached its end
    bool mixing(int track = 0) const;

    // Skin and slots ------------------------------------------------------------------------
    bool set_skin(std::string_view name);
    // Per-instance attachment of a slot; it wins over the animation's attachment keys until reset.
    bool set_attachment(std::string_view slot, std::string_view attachment);
    bool hide_slot(std::string_view slot);
    bool reset_slot(std::string_view slot);  // back to the setup attachment and the animation's keys
    void reset_all_slots();
    bool hide_group(std::string_view group);
    bool reset_group(std::string_view group);
    // Name of the attachment the slot shows now ("" when hidden or unknown).
    std::string_view slot_attachment(std::string_view slot) const;

    // Bones ---------------------------------------------------------------------------------
    std::optional<BoneWorld> bone_world(std::string_view bone) const;  // skeleton space
    std::optional<BoneWorld> bone_scene(std::string_view bone, const SkeletonPlacement& at) const;
    // Sets the bone's local position (in its parent's space) for the current frame: it holds
    // until the end of the next advance, which applies it over the animation.
    bool set_bone_position(std::string_view bone, double x, double y);
    // The same, given the point in the scene where the bone should stand.
    bool set_bone_scene_position(std::string_view bone, const SkeletonPlacement& at, double x, double y);

    // Frames --------------------------------------------------------------------------------
    // One game frame: tracks move on by their speed, events and ends are queued, the pose is applied.
    // The pose is worked out when it is first looked at or changed, as most frames of a headless
    // run never look at most poses; what it shows is the same as if it were worked out here.
    void advance();
    // The pose for the current frames, without moving time.
    void apply_pose() { compute_pose(); }
    bool has_signals() const { return !signals_.empty(); }
    std::vector<SkeletonSignal> take_signals();
    // False once the signal's track was given another animation after it was queued.
    bool signal_current(const SkeletonSignal& s) const;

    // The current pose ----------------------------------------------------------------------
    const std::vector<Affine>& world_transforms() const {
        settle();
        return world_;
    }
    const Attachment* shown_attachment(int slot) const;
    SkeletonColor slot_color(int slot) const {
        settle();
        return color_[slot];
    }
    // Box of the current pose in the scene: the visible bounding-box attachments when there are
    // any, else the visible region attachments. Empty when nothing is shown.
    SkeletonBox bounds(const SkeletonPlacement& at = {}) const;
    // Precise test: inside a visible bounding-box attachment, or inside the pose box when the
    // pose shows none.
    bool contains(const SkeletonPlacement& at, double x, double y) const;

  private:
    static constexpr int kNoOverride = -2;

    struct Track {
        const AnimationData* anim = nullptr;
        std::string name;
        double time = 0;
        double speed = 1;
        bool loop = true;
        bool fresh = false;  // the next advance includes the current frame in its window
        bool finished = false;
        std::uint64_t generation = 0;
        // Cross-fade from another animation that keeps playing, or from a frozen pose.
        bool mixing = false;
        const AnimationData* from = nullptr;
        double from_time = 0;
        bool from_loop = true;
        double from_speed = 1;
        std::vector<BonePose> from_bones;
        std::vector<SkeletonColor> from_colors;
        double mix_elapsed = 0;
        double mix_duration = 0;
    };

    Track* track_at(int track);
    const Track* track_at(int track) const {
        return track >= 0 && track < kTracks ? &tracks_[track] : nullptr;
    }
    static inline const std::string kNoAnimation;
    const AnimationData* lookup(std::string_view name) const;
    double mix_length(const Track& t, const AnimationData* to) const;
    void step(Track& t, int index);
    void queue_events(const Track& t, int index, double from, double to, bool inclusive);
    void apply_animation(const AnimationData& a, double time, std::vector<BonePose>& bones,
                         std::vector<int>& slots, std::vector<SkeletonColor>& colors) const;
    void apply_track(const Track& t) const;
    void compute_pose() const;
    void update_world() const;
    // Works out the pose the last advance left to be worked out.
    void settle() const {
        if (pose_stale_) compute_pose();
    }
    int slot_index(std::string_view slot) const;

    std::shared_ptr<const SkeletonData> data_;
    Track tracks_[kTracks];
    int skin_ = -1;
    std::map<std::pair<std::string, std::string>, double> own_mixes_;

    // The pose, worked out on demand (see advance).
    mutable bool pose_stale_ = false;
    mutable std::vector<BonePose> local_;
    mutable std::vector<Affine> world_;
    struct Turn {
        double degrees = std::numeric_limits<double>::quiet_NaN();
        double cs = 1;
        double sn = 0;
    };
    mutable std::vector<Turn> turns_;  // per bone: its last rotation with that angle's cosine and sine
    mutable std::vector<int> slots_;   // attachment name id shown per slot, -1 none
    mutable std::vector<SkeletonColor> color_;
    std::vector<int> slot_override_;
    std::vector<std::optional<PointD>> bone_override_;
    bool any_bone_override_ = false;
    // Scratch poses for cross-fades, kept to avoid allocating every frame.
    mutable std::vector<BonePose> mix_a_, mix_b_;
    mutable std::vector<int> mix_slots_a_, mix_slots_b_;
    mutable std::vector<SkeletonColor> mix_colors_a_, mix_colors_b_;
    std::vector<SkeletonSignal> signals_;
};

}  // namespace engine
