#include "engine/skeleton/skeleton_draw.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine {

namespace {

Uint8 channel(float v) {
    return static_cast<Uint8>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f);
}

}  // namespace

std::vector<SkeletonQuad> skeleton_quads(const SkeletonInstance& skeleton, const SkeletonPlacement& at,
                                         SkeletonColor tint) {
    std::vector<SkeletonQuad> out;
    const Affine place = at.transform();
    const SkeletonData& data = skeleton.data();
    const auto& world = skeleton.world_transforms();
    for (std::size_t s = 0; s < data.slots.size(); ++s) {
        const Attachment* a = skeleton.shown_attachment(static_cast<int>(s));
        if (!a || a->kind != AttachmentKind::region) continue;
        const Affine m = place * world[data.slots[s].bone];
        SkeletonQuad q{&a->image, {}, skeleton.slot_color(static_cast<int>(s)) * tint};
        if (q.color.a <= 0) continue;
        for (int i = 0; i < 4; ++i) q.corners[i] = m.apply(a->points[i]);
        out.push_back(q);
    }
    return out;
}

void draw_skeleton(const SkeletonDrawTarget& target, const SkeletonInstance& skeleton,
                   const SkeletonPlacement& at, SkeletonColor tint) {
    if (!target.renderer || !target.texture) return;
    static constexpr float kU[4] = {0, 1, 1, 0};
    static constexpr float kV[4] = {0, 0, 1, 1};
    static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    SDL_Texture* batch = nullptr;
    auto flush = [&] {
        if (batch && !vertices.empty())
            SDL_RenderGeometry(target.renderer, batch, vertices.data(), static_cast<int>(vertices.size()),
                               indices.data(), static_cast<int>(indices.size()));
        vertices.clear();
        indices.clear();
    };
    // Consecutive quads of one texture go out in one call.
    for (const SkeletonQuad& q : skeleton_quads(skeleton, at, tint)) {
        SDL_Texture* texture = target.texture(*q.image);
        if (!texture) {
            log_once(LogLevel::error, "skeleton " + skeleton.data().source + ": image " + *q.image +
                                          " is missing; its attachment is not drawn");
            continue;
        }
        if (texture != batch) {
            flush();
            batch = texture;
        }
        const SDL_Color color{channel(q.color.r), channel(q.color.g), channel(q.color.b), channel(q.color.a)};
        const int base = static_cast<int>(vertices.size());
        for (int i = 0; i < 4; ++i) {
            const SDL_FPoint p{static_cast<float>(q.corners[i].x * target.scale_x + target.offset_x),
                               static_cast<float>(q.corners[i].y * target.scale_y + target.offset_y)};
            vertices.push_back({p, color, {kU[i], kV[i]}});
        }
        for (int i : kIndices) indices.push_back(base + i);
    }
    flush();
}

void draw_skeleton_frame(const SkeletonDrawTarget& target, const std::shared_ptr<const SkeletonData>& data,
                         std::string_view animation, double frame, std::string_view skin,
                         const SkeletonPlacement& at, SkeletonColor tint) {
    SkeletonInstance pose(data);
    if (!skin.empty()) pose.set_skin(skin);
    if (!animation.empty()) {
        pose.set_animation(0, animation, true);
        pose.set_frame(0, frame);
    }
    pose.apply_pose();
    draw_skeleton(target, pose, at, tint);
}

}  // namespace engine
