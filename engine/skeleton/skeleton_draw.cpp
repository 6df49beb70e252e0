/*
 * Turns a posed skeleton into textured quads and draws them through SDL. skeleton_quads places the
 * shown region attachments, and draw_skeleton maps each quad to window pixels, then either copies
 * it as a turned rectangle or adds it as two triangles to a batch that shares one texture.
 * draw_skeleton_frame goes the same way with a temporary instance, for callers that have only the
 * data, an animation name and a frame.
 */
#include "engine/skeleton/skeleton_draw.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/log.h"

namespace engine {

namespace {

// Adding 0.5 before the cast rounds to nearest: 0.5 becomes 128 and 1 becomes 255. The clamp comes
// first because a tint can push a colour beyond 1, which would not fit in a byte.
Uint8 channel(float v) {
    return static_cast<Uint8>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f);
}

// A part whose image stays a rectangle on screen (turned, scaled along its own axes, mirrored) is
// copied turned rather than filled as two textured triangles: the software renderer's triangle
// fill works pixel by pixel through a generic converter and costs several times the copy.
bool copy_as_rect(const SkeletonDrawTarget& target, SDL_Texture* texture, const SkeletonQuad& q,
                  SDL_Color color) {
    PointD p[4];
    for (int i = 0; i < 4; ++i)
        p[i] = {q.corners[i].x * target.scale_x + target.offset_x,
                q.corners[i].y * target.scale_y + target.offset_y};
    // e1 runs along the image's top edge and e2 down its left edge. Corner 2 is used only for the
    // centre, so the quad is taken to be a parallelogram.
    const PointD e1{p[1].x - p[0].x, p[1].y - p[0].y}, e2{p[3].x - p[0].x, p[3].y - p[0].y};
    const double w = std::hypot(e1.x, e1.y), h = std::hypot(e2.x, e2.y);
    // False means nothing was drawn and the caller has to use triangles. That covers edges of zero
    // or NaN length, which is why the test is !(w > 0), and skewed quads, whose edges are not at
    // right angles.
    if (!(w > 0) || !(h > 0) || std::abs(e1.x * e2.x + e1.y * e2.y) > 1e-6 * w * h) return false;
    // With y pointing down, an unmirrored quad has a positive cross product. For e1 = (-10, 0) and
    // e2 = (0, 20) it is -200: the top edge is reversed, giving angle 0, and the horizontal flip
    // puts the image's left side back on the right.
    const bool mirrored = e1.x * e2.y - e1.y * e2.x < 0;
    const double ax = mirrored ? -e1.x : e1.x, ay = mirrored ? -e1.y : e1.y;
    const double angle = std::atan2(ay, ax) * 180.0 / std::numbers::pi;
    const double cx = (p[0].x + p[2].x) / 2, cy = (p[0].y + p[2].y) / 2;
    const SDL_FRect dst{static_cast<float>(cx - w / 2), static_cast<float>(cy - h / 2), static_cast<float>(w),
                        static_cast<float>(h)};
    const SDL_FPoint centre{static_cast<float>(w / 2), static_cast<float>(h / 2)};
    SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(texture, color.a);
    SDL_RenderCopyExF(target.renderer, texture, nullptr, &dst, angle, &centre,
                      mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    // Colour and alpha mods stay on the texture, so they are set back to neutral for whoever draws
    // with it next.
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    return true;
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
        // Corners go from bone space through the bone's world transform, then through the
        // placement; the product applies its right-hand side first.
        const Affine m = place * world[data.slots[s].bone];
        // The quad points at the attachment's own path string, so it must not outlive the skeleton
        // data.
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
    // Two triangles share the diagonal from corner 0 to corner 2. With base 4, the second quad of
    // a batch gets 4, 5, 6, 4, 6, 7.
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
        // One SDL_RenderGeometry call takes a single texture, so a new texture closes the batch.
        if (texture != batch) {
            flush();
            batch = texture;
        }
        const SDL_Color color{channel(q.color.r), channel(q.color.g), channel(q.color.b), channel(q.color.a)};
        if (copy_as_rect(target, texture, q, color)) {
            flush();
            continue;
        }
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
        // The animation must be set before the frame, since set_frame does nothing on a track
        // without one. Looping makes the frame wrap: 25 in an animation of 20 shows frame 5.
        pose.set_animation(0, animation, true);
        pose.set_frame(0, frame);
    }
    pose.apply_pose();
    draw_skeleton(target, pose, at, tint);
}

}  // namespace engine
