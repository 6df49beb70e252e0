/*
 * Plays animations on several tracks over shared skeleton data and works out the resulting bones,
 * attachments and colours. advance moves the tracks on and queues events and ends as signals, then
 * marks the pose stale or, when bones were set by hand, computes it at once. compute_pose starts
 * from the setup pose, lays the tracks over it in index order, applies the overrides and builds
 * the world transforms. Each change of animation gives its track a new generation number, by which
 * signals queued earlier are known to be out of date.
 */
#include "engine/skeleton/skeleton_instance.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/log.h"

namespace engine {

namespace {

// A speed above an animation's length would otherwise loop without bound in one frame.
constexpr int kMaxWrapsPerFrame = 4;

// Numbers start at 1 and are shared by all instances, so a signal from one skeleton does not match
// a track of another.
std::uint64_t next_generation() {
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}

// Stands in for an unknown animation. Its length is 1 rather than 0 because step and set_frame
// take fmod by the length; with no timelines it leaves the pose as it finds it.
const AnimationData& empty_animation() {
    static const AnimationData empty{"", 1, {}, {}, {}};
    return empty;
}

template <class Key>
std::size_t last_key_at(const std::vector<Key>& keys, double t) {
    // Finds the last key at or before t, for keys sorted by frame and not empty. With keys at 0,
    // 10 and 20, t = 10 gives index 1; a t before the first key gives index 0, so that key already
    // holds.
    auto it =
        std::upper_bound(keys.begin(), keys.end(), t, [](double v, const Key& k) { return v < k.frame; });
    return it == keys.begin() ? 0 : static_cast<std::size_t>(it - keys.begin()) - 1;
}

// Fraction of the way from key i to key i + 1 at time t; 0 when the value simply holds.
template <class Key>
double segment_alpha(const std::vector<Key>& keys, std::size_t i, double t) {
    if (i + 1 >= keys.size() || t <= keys[i].frame || keys[i].curve == Curve::stepped) return 0;
    // Keys at 10 and 20 with t = 15 give 0.5. The span test avoids dividing by zero when two keys
    // share a frame.
    const double span = keys[i + 1].frame - keys[i].frame;
    return span <= 0 ? 1 : std::min(1.0, (t - keys[i].frame) / span);
}

// Values are blended by plain difference, so rotate keys of 0 and 720 turn a bone twice. When a is
// 0, key i + 1 is left alone, as it may not exist.
double eval(const std::vector<ScalarKey>& keys, double t) {
    const std::size_t i = last_key_at(keys, t);
    const double a = segment_alpha(keys, i, t);
    return a == 0 ? keys[i].value : keys[i].value + (keys[i + 1].value - keys[i].value) * a;
}

PointD eval(const std::vector<PairKey>& keys, double t) {
    const std::size_t i = last_key_at(keys, t);
    const double a = segment_alpha(keys, i, t);
    if (a == 0) return {keys[i].x, keys[i].y};
    return {keys[i].x + (keys[i + 1].x - keys[i].x) * a, keys[i].y + (keys[i + 1].y - keys[i].y) * a};
}

SkeletonColor eval(const std::vector<ColorKey>& keys, double t) {
    const std::size_t i = last_key_at(keys, t);
    const double a = segment_alpha(keys, i, t);
    return a == 0 ? keys[i].color : lerp(keys[i].color, keys[i + 1].color, a);
}

BonePose lerp(const BonePose& a, const BonePose& b, double t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
            a.rotation + angle_delta(a.rotation, b.rotation) * t, a.scale_x + (b.scale_x - a.scale_x) * t,
            a.scale_y + (b.scale_y - a.scale_y) * t};
}

}  // namespace

// Null data is replaced by the placeholder, so the other methods can use data_ unchecked. The
// override lists must have their sizes before the pose is worked out, since compute_pose indexes
// them by slot and bone.
SkeletonInstance::SkeletonInstance(std::shared_ptr<const SkeletonData> data)
    : data_(data ? std::move(data) : placeholder_skeleton("(none)")) {
    skin_ = data_->default_skin;
    slot_override_.assign(data_->slots.size(), kNoOverride);
    bone_override_.assign(data_->bones.size(), std::nullopt);
    apply_pose();
}

SkeletonInstance::Track* SkeletonInstance::track_at(int track) {
    if (track >= 0 && track < kTracks) return &tracks_[track];
    log_once(LogLevel::error, "skeleton " + data_->source + ": no track " + std::to_string(track));
    return nullptr;
}

const AnimationData* SkeletonInstance::lookup(std::string_view name) const {
    const int i = data_->find_animation(name);
    if (i >= 0) return &data_->animations[i];
    log_once(LogLevel::error, "skeleton " + data_->source + ": no animation \"" + std::string(name) +
                                  "\"; an empty stand-in plays");
    return nullptr;
}

bool SkeletonInstance::set_animation(int track, std::string_view name, bool loop) {
    // compute_pose reads the tracks as they stand and advance may have left the pose stale, so
    // settle comes before the track is touched.
    settle();
    Track* t = track_at(track);
    if (!t) return false;
    const AnimationData* a = lookup(name);
    t->anim = a ? a : &empty_animation();
    t->name = std::string(name);
    t->time = 0;
    t->loop = loop;
    // fresh makes the next step include its starting frame, so an event keyed at frame 0 fires.
    t->fresh = true;
    t->finished = false;
    t->mixing = false;
    t->from = nullptr;
    t->generation = next_generation();
    return a != nullptr;
}

// A length given through set_mix wins over the one in the data. to must point into
// data_->animations, because its index is found by pointer subtraction; an unknown animation goes
// in as -1.
double SkeletonInstance::mix_length(const Track& t, const AnimationData* to) const {
    auto own = own_mixes_.find({t.name, to ? to->name : std::string()});
    if (own != own_mixes_.end()) return own->second;
    const int from_index = data_->find_animation(t.name);
    const int to_index = to ? static_cast<int>(to - data_->animations.data()) : -1;
    return data_->mix_frames(from_index, to_index);
}

bool SkeletonInstance::mix_animation(int track, std::string_view name, bool loop) {
    const Track* t = track_at(track);
    if (!t) return false;
    const int to = data_->find_animation(name);
    return mix_animation(track, name, loop, mix_length(*t, to >= 0 ? &data_->animations[to] : nullptr));
}

bool SkeletonInstance::mix_animation(int track, std::string_view name, bool loop, double mix_frames) {
    settle();
    Track* t = track_at(track);
    if (!t) return false;
    // With nothing to fade from, or a length that is zero, negative or NaN, this is a plain cut.
    if (!t->anim || !(mix_frames > 0)) return set_animation(track, name, loop);
    // set_animation resets the track, so the outgoing state is taken out first; it supplies the
    // speed and the fade's source.
    Track old = std::move(*t);
    const bool known = set_animation(track, name, loop);
    t->speed = old.speed;
    t->mixing = true;
    t->mix_elapsed = 0;
    t->mix_duration = mix_frames;
    if (old.mixing) {
        // A fade cut short: fade on from the pose shown now.
        t->from = nullptr;
        // Only one outgoing animation can be held, so a second fade starts from a still copy of
        // the whole pose, which includes what other tracks and overrides gave it.
        t->from_bones = local_;
        t->from_colors = color_;
    } else {
        // The outgoing animation goes on playing under the fade at its own speed.
        t->from = old.anim;
        t->from_time = old.time;
        t->from_loop = old.loop;
        t->from_speed = old.speed;
    }
    return known;
}

void SkeletonInstance::clear_track(int track) {
    settle();
    if (Track* t = track_at(track)) {
        const double speed = t->speed;
        *t = Track{};
        t->speed = speed;
        // The new number makes signals still queued from the cleared animation fail
        // signal_current.
        t->generation = next_generation();
    }
}

void SkeletonInstance::set_mix(std::string_view from, std::string_view to, double frames) {
    // A negative or NaN length is stored as 0, which mix_animation treats as a cut.
    own_mixes_[{std::string(from), std::string(to)}] = std::max(0.0, frames);
}

double SkeletonInstance::animation_length(int track) const {
    const Track* t = track_at(track);
    return t && t->anim ? t->anim->frames : 0;
}

double SkeletonInstance::frame(int track) const {
    const Track* t = track_at(track);
    return t ? t->time : 0;
}

void SkeletonInstance::set_frame(int track, double frame) {
    settle();
    Track* t = track_at(track);
    if (!t || !t->anim) return;
    const double length = t->anim->frames;
    frame = std::isfinite(frame) ? std::max(0.0, frame) : 0.0;
    // For a length of 20, frame 25 becomes 5 on a looping track and 20 on one that does not loop.
    t->time = t->loop ? std::fmod(frame, length) : std::min(frame, length);
    t->fresh = true;
    // Playback can go on from here. A track that does not loop and is set to its last frame
    // signals its end again at the next step.
    t->finished = false;
}

double SkeletonInstance::speed(int track) const {
    const Track* t = track_at(track);
    return t ? t->speed : 0;
}

void SkeletonInstance::set_speed(int track, double speed) {
    // Speed is kept finite and not negative, as step looks for events only forwards from the
    // current time.
    if (Track* t = track_at(track)) t->speed = std::isfinite(speed) ? std::max(0.0, speed) : 0.0;
}

bool SkeletonInstance::finished(int track) const {
    const Track* t = track_at(track);
    return t && t->finished;
}

bool SkeletonInstance::mixing(int track) const {
    const Track* t = track_at(track);
    return t && t->mixing;
}

// Events ----------------------------------------------------------------------------------

void SkeletonInstance::queue_events(const Track& t, int index, double from, double to, bool inclusive) {
    for (const EventKey& e : t.anim->events) {
        // The events are sorted by frame, so nothing after this one can lie in the window. Going
        // from 3 to 5 fires events at 4 and 5 but not at 3, which the step before has already
        // fired.
        if (e.frame > to) break;
        if (e.frame > from || (inclusive && e.frame == from))
            signals_.push_back({SkeletonSignal::Kind::event, index, e.name, t.generation});
    }
}

void SkeletonInstance::step(Track& t, int index) {
    // The fade is moved on before the finished test below, so it still completes when the new
    // animation is shorter than the fade. It runs at the new track's speed, and the outgoing
    // animation queues no events.
    if (t.mixing) {
        t.mix_elapsed += t.speed;
        if (t.from) {
            t.from_time += t.from_speed;
            const double length = t.from->frames;
            t.from_time = t.from_loop ? std::fmod(t.from_time, length) : std::min(t.from_time, length);
        }
        if (t.mix_elapsed >= t.mix_duration) {
            t.mixing = false;
            t.from = nullptr;
        }
    }
    if (!t.anim || t.finished) return;
    const double length = t.anim->frames;
    const double a = t.time;
    const bool inclusive = t.fresh;
    t.fresh = false;
    const double b = a + t.speed;
    const auto end = [&] {
        signals_.push_back({SkeletonSignal::Kind::animation_end, index, t.name, t.generation});
    };
    if (b < length) {
        queue_events(t, index, a, b, inclusive);
        t.time = b;
    } else if (!t.loop) {
        // Only the part up to the last frame is played, and finished keeps later steps from
        // signalling the end again.
        queue_events(t, index, a, length, inclusive);
        t.time = length;
        t.finished = true;
        end();
    } else {
        // The window (a, b] wraps: (a, length], then whole turns [0, length], then [0, rest].
        queue_events(t, index, a, length, inclusive);
        end();
        // With length 10, time 8 and speed 25, b is 33: events in (8, 10], two whole turns, then
        // [0, 3]. The cap limits only the signals, as the new time still comes from b itself.
        // Taking the minimum before the cast keeps a huge quotient from overflowing int.
        const int wraps = static_cast<int>(std::min(std::floor(b / length), double(kMaxWrapsPerFrame)));
        for (int i = 1; i < wraps; ++i) {
            queue_events(t, index, 0, length, true);
            end();
        }
        t.time = std::fmod(b, length);
        queue_events(t, index, 0, t.time, true);
    }
}

void SkeletonInstance::advance() {
    // Tracks are stepped in index order, so one frame's signals are queued track by track.
    for (int i = 0; i < kTracks; ++i) step(tracks_[i], i);
    if (!any_bone_override_) {
        // Without overrides the work is put off, so several advances with no look at the pose
        // between them cost only the stepping.
        pose_stale_ = true;
        return;
    }
    // Bones set for this frame apply to this pose alone: it is worked out before they are let go.
    compute_pose();
    std::fill(bone_override_.begin(), bone_override_.end(), std::nullopt);
    any_bone_override_ = false;
}

std::vector<SkeletonSignal> SkeletonInstance::take_signals() {
    std::vector<SkeletonSignal> out;
    // The queue is emptied before the caller handles anything, so signals queued meanwhile go into
    // a fresh list.
    out.swap(signals_);
    return out;
}

bool SkeletonInstance::signal_current(const SkeletonSignal& s) const {
    const Track* t = track_at(s.track);
    return t && t->generation == s.generation;
}

// Pose ------------------------------------------------------------------------------------

void SkeletonInstance::apply_animation(const AnimationData& a, double time, std::vector<BonePose>& bones,
                                       std::vector<int>& slots, std::vector<SkeletonColor>& colors) const {
    // Values are worked out from the setup pose, not from what bones already holds: a setup
    // rotation of 30 with a key of 15 gives 45. A later track therefore replaces an earlier one on
    // the channels it has keys for and leaves the others alone.
    for (const BoneTimeline& tl : a.bones) {
        const BonePose& setup = data_->bones[tl.bone].setup;
        BonePose& p = bones[tl.bone];
        if (!tl.rotate.empty()) p.rotation = setup.rotation + eval(tl.rotate, time);
        if (!tl.translate.empty()) {
            const PointD v = eval(tl.translate, time);
            p.x = setup.x + v.x;
            p.y = setup.y + v.y;
        }
        if (!tl.scale.empty()) {
            const PointD v = eval(tl.scale, time);
            p.scale_x = setup.scale_x * v.x;
            p.scale_y = setup.scale_y * v.y;
        }
    }
    for (const SlotTimeline& tl : a.slots) {
        if (!tl.attachment.empty())
            slots[tl.slot] = tl.attachment[last_key_at(tl.attachment, time)].attachment;
        if (!tl.color.empty()) colors[tl.slot] = eval(tl.color, time);
    }
}

void SkeletonInstance::apply_track(const Track& t) const {
    if (!t.mixing) return apply_animation(*t.anim, t.time, local_, slots_, color_);
    if (t.from) {
        // Both sides of the fade start from the pose left by the tracks before this one, so a bone
        // that only one side moves fades to or from that pose.
        mix_a_ = local_;
        mix_slots_a_ = slots_;
        mix_colors_a_ = color_;
        apply_animation(*t.from, t.from_time, mix_a_, mix_slots_a_, mix_colors_a_);
    } else {
        mix_a_ = t.from_bones;
        mix_colors_a_ = t.from_colors;
    }
    mix_b_ = local_;
    mix_slots_b_ = slots_;
    mix_colors_b_ = color_;
    apply_animation(*t.anim, t.time, mix_b_, mix_slots_b_, mix_colors_b_);
    // 3 frames into a fade of 12 give 0.25, a quarter of the way to the new animation.
    const double alpha = t.mix_duration > 0 ? std::clamp(t.mix_elapsed / t.mix_duration, 0.0, 1.0) : 1.0;
    for (std::size_t i = 0; i < local_.size(); ++i) local_[i] = lerp(mix_a_[i], mix_b_[i], alpha);
    for (std::size_t i = 0; i < color_.size(); ++i)
        color_[i] = lerp(mix_colors_a_[i], mix_colors_b_[i], alpha);
    // Attachment ids cannot be blended, so slots switch to the new animation's as soon as the fade
    // begins.
    slots_ = mix_slots_b_;
}

void SkeletonInstance::compute_pose() const {
    pose_stale_ = false;
    const std::size_t nb = data_->bones.size(), ns = data_->slots.size();
    local_.resize(nb);
    // Each pass starts again from the setup values, so nothing of the last pose remains where no
    // track has keys.
    for (std::size_t i = 0; i < nb; ++i) local_[i] = data_->bones[i].setup;
    slots_.resize(ns);
    color_.resize(ns);
    for (std::size_t i = 0; i < ns; ++i) {
        slots_[i] = data_->slots[i].attachment;
        color_[i] = data_->slots[i].color;
    }
    for (const Track& t : tracks_)
        if (t.anim) apply_track(t);
    // Overrides come after the tracks so that they win over the animation, and before the world
    // transforms so that child bones follow.
    for (std::size_t i = 0; i < ns; ++i)
        if (slot_override_[i] != kNoOverride) slots_[i] = slot_override_[i];
    if (any_bone_override_)
        for (std::size_t i = 0; i < nb; ++i)
            if (bone_override_[i]) {
                // Only the position is replaced, in the parent's space; rotation and scale still
                // come from the animation.
                local_[i].x = bone_override_[i]->x;
                local_[i].y = bone_override_[i]->y;
            }
    update_world();
}

void SkeletonInstance::update_world() const {
    world_.resize(local_.size());
    turns_.resize(local_.size());
    for (std::size_t i = 0; i < local_.size(); ++i) {
        // Most bones keep their angle from one frame to the next: the sine is worked out again
        // only when it changed.
        Turn& turn = turns_[i];
        // Written as a negated equality so that a NaN on either side counts as changed.
        if (!(turn.degrees == local_[i].rotation)) {
            const double r = deg_to_rad(local_[i].rotation);
            turn = {local_[i].rotation, std::cos(r), std::sin(r)};
        }
        const Affine m = Affine::from_pose(local_[i], turn.cs, turn.sn);
        const int parent = data_->bones[i].parent;
        // Parents have lower indices than their children, so one forward pass finds each parent's
        // transform already done.
        world_[i] = parent >= 0 ? world_[parent] * m : m;
    }
}

}  // namespace engine
