// Slots, bones and boxes of a skeleton instance's current pose.
#include <algorithm>

#include "engine/core/log.h"
#include "engine/skeleton/skeleton_instance.h"

namespace engine {

namespace {

// The first point replaces the default zeros, so the box is not stretched to the origin. Points
// (10, 5) and (-2, 8) give left -2, top 5, right 10, bottom 8.
void grow(SkeletonBox& box, PointD p) {
    if (box.empty) {
        box = {p.x, p.y, p.x, p.y, false};
        return;
    }
    box.left = std::min(box.left, p.x);
    box.top = std::min(box.top, p.y);
    box.right = std::max(box.right, p.x);
    box.bottom = std::max(box.bottom, p.y);
}

// Even-odd test: each edge met by a ray going right from p flips the result, so winding order and
// mirroring don't matter. In a square from (0, 0) to (10, 10), the point (4, 5) meets only the
// edge at x = 10 and counts as inside.
bool inside_polygon(const std::vector<PointD>& poly, PointD p) {
    bool in = false;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const PointD a = poly[i], b = poly[j];
        // The first comparison drops edges with both ends on the same side of p.y, horizontal ones
        // included, so the divisor is never zero.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

}  // namespace

int SkeletonInstance::slot_index(std::string_view slot) const {
    const int i = data_->find_slot(slot);
    if (i < 0)
        log_once(LogLevel::error, "skeleton " + data_->source + ": no slot \"" + std::string(slot) + "\"");
    return i;
}

bool SkeletonInstance::set_skin(std::string_view name) {
    const int s = data_->find_skin(name);
    if (s < 0) {
        log_once(LogLevel::error, "skeleton " + data_->source + ": no skin \"" + std::string(name) + "\"");
        return false;
    }
    // Slots hold attachment name ids, not attachments, so storing the index is enough:
    // shown_attachment looks the ids up under the new skin.
    skin_ = s;
    return true;
}

bool SkeletonInstance::set_attachment(std::string_view slot, std::string_view attachment) {
    // A pose still pending from the last advance has to be worked out first, as the code below
    // writes into slots_ directly.
    settle();
    const int s = slot_index(slot);
    if (s < 0) return false;
    const int id = data_->find_attachment_name(attachment);
    // Checked under the current skin before anything is written, so a refused name leaves the slot
    // as it was.
    if (!data_->attachment(skin_, s, id)) {
        log_once(LogLevel::error, "skeleton " + data_->source + ": slot \"" + std::string(slot) +
                                      "\" has no attachment \"" + std::string(attachment) + "\"");
        return false;
    }
    // slots_ changes what shows now; slot_override_ carries the choice into later poses.
    slot_override_[s] = slots_[s] = id;
    return true;
}

bool SkeletonInstance::hide_slot(std::string_view slot) {
    settle();
    const int s = slot_index(slot);
    if (s < 0) return false;
    // -1 is an override in its own right that keeps the slot hidden, unlike kNoOverride (-2),
    // which hands the slot back to the animation.
    slot_override_[s] = slots_[s] = -1;
    return true;
}

bool SkeletonInstance::reset_slot(std::string_view slot) {
    settle();
    const int s = slot_index(slot);
    if (s < 0) return false;
    slot_override_[s] = kNoOverride;
    // The setup attachment shows until the next pose is computed, when the animation's keys count
    // again.
    slots_[s] = data_->slots[s].attachment;
    return true;
}

void SkeletonInstance::reset_all_slots() {
    settle();
    for (std::size_t s = 0; s < slot_override_.size(); ++s) {
        slot_override_[s] = kNoOverride;
        slots_[s] = data_->slots[s].attachment;
    }
}

bool SkeletonInstance::hide_group(std::string_view group) {
    settle();
    const std::vector<int>* g = data_->find_group(group);
    if (!g) {
        log_once(LogLevel::error,
                 "skeleton " + data_->source + ": no slot group \"" + std::string(group) + "\"");
        return false;
    }
    for (int s : *g) slot_override_[s] = slots_[s] = -1;
    return true;
}

bool SkeletonInstance::reset_group(std::string_view group) {
    settle();
    const std::vector<int>* g = data_->find_group(group);
    if (!g) {
        log_once(LogLevel::error,
                 "skeleton " + data_->source + ": no slot group \"" + std::string(group) + "\"");
        return false;
    }
    for (int s : *g) {
        slot_override_[s] = kNoOverride;
        slots_[s] = data_->slots[s].attachment;
    }
    return true;
}

std::string_view SkeletonInstance::slot_attachment(std::string_view slot) const {
    settle();
    const int s = data_->find_slot(slot);
    if (s < 0 || slots_[s] < 0) return {};
    return data_->attachment_names[slots_[s]];
}

const Attachment* SkeletonInstance::shown_attachment(int slot) const {
    settle();
    if (slot < 0 || slot >= static_cast<int>(slots_.size())) return nullptr;
    return data_->attachment(skin_, slot, slots_[slot]);
}

std::optional<BoneWorld> SkeletonInstance::bone_world(std::string_view bone) const {
    settle();
    const int b = data_->find_bone(bone);
    if (b < 0) {
        log_once(LogLevel::error, "skeleton " + data_->source + ": no bone \"" + std::string(bone) + "\"");
        return std::nullopt;
    }
    const Affine& m = world_[b];
    return BoneWorld{m.tx, m.ty, m.rotation()};
}

std::optional<BoneWorld> SkeletonInstance::bone_scene(std::string_view bone,
                                                      const SkeletonPlacement& at) const {
    settle();
    const int b = data_->find_bone(bone);
    if (b < 0) return bone_world(bone);
    const Affine m = at.transform() * world_[b];
    // Negated because scene angles run counter-clockwise: an unturned bone in a skeleton placed at
    // angle 90 has a matrix rotation of -90 and is reported as 90.
    return BoneWorld{m.tx, m.ty, -m.rotation()};
}

bool SkeletonInstance::set_bone_position(std::string_view bone, double x, double y) {
    settle();
    const int b = data_->find_bone(bone);
    if (b < 0) {
        log_once(LogLevel::error, "skeleton " + data_->source + ": no bone \"" + std::string(bone) + "\"");
        return false;
    }
    // Writing local_ and updating the world transforms shows the move at once; bone_override_
    // keeps the point for when the pose is next computed from the animation.
    bone_override_[b] = PointD{x, y};
    any_bone_override_ = true;
    local_[b].x = x;
    local_[b].y = y;
    update_world();
    return true;
}

bool SkeletonInstance::set_bone_scene_position(std::string_view bone, const SkeletonPlacement& at, double x,
                                               double y) {
    settle();
    const int b = data_->find_bone(bone);
    if (b < 0) return set_bone_position(bone, x, y);
    const int parent = data_->bones[b].parent;
    // A local position is measured in the parent's space, so the scene point goes back through
    // placement and parent together; a root bone has just the placement. With a placement at (100,
    // 50) scaled by 2, scene point (120, 50) becomes (10, 0) for a root.
    const Affine outer = parent >= 0 ? at.transform() * world_[parent] : at.transform();
    Affine inverse;
    // A zero scale in the placement or a parent leaves no way back to a local point, so the bone
    // stays where it is.
    if (!outer.invert(inverse)) return false;
    const PointD local = inverse.apply({x, y});
    return set_bone_position(bone, local.x, local.y);
}

SkeletonBox SkeletonInstance::bounds(const SkeletonPlacement& at) const {
    settle();
    const Affine place = at.transform();
    SkeletonBox regions, boxes;
    for (std::size_t s = 0; s < slots_.size(); ++s) {
        const Attachment* a = shown_attachment(static_cast<int>(s));
        if (!a) continue;
        const Affine m = place * world_[data_->slots[s].bone];
        SkeletonBox& box = a->kind == AttachmentKind::bounding_box ? boxes : regions;
        for (const PointD& p : a->points) grow(box, m.apply(p));
    }
    return boxes.empty ? regions : boxes;
}

bool SkeletonInstance::contains(const SkeletonPlacement& at, double x, double y) const {
    settle();
    const Affine place = at.transform();
    bool any_box = false;
    std::vector<PointD> poly;
    for (std::size_t s = 0; s < slots_.size(); ++s) {
        const Attachment* a = shown_attachment(static_cast<int>(s));
        if (!a || a->kind != AttachmentKind::bounding_box) continue;
        any_box = true;
        const Affine m = place * world_[data_->slots[s].bone];
        poly.clear();
        for (const PointD& p : a->points) poly.push_back(m.apply(p));
        if (inside_polygon(poly, {x, y})) return true;
    }
    // Once a bounding box is shown, a miss is final, even over a visible region.
    return !any_box && bounds(at).contains(x, y);
}

}  // namespace engine
