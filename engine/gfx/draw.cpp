// Drawing calls of the renderer: images as textured quads, shapes.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/gfx/renderer.h"
#include "engine/gfx/renderer_internal.h"

namespace engine {

namespace {

// One NaN or infinity among the values makes this false. The drawing calls ask it before they
// convert to int or float, because converting a non-finite double to int is undefined in C++.
bool finite_all(std::initializer_list<double> vs) {
    for (double v : vs)
        if (!std::isfinite(v)) return false;
    return true;
}

SDL_FPoint to_fpoint(PointD p) {
    return {static_cast<float>(p.x), static_cast<float>(p.y)};
}

// One axis of crop_to_target: the source pixels [s, s + sn) land on [d, d + dn), k apiece.
bool crop_axis(int& s, int& sn, float& d, float& dn, double k, int lo, int hi) {
    // The visible span in target pixels. With s = 0, sn = 100, d = -50, dn = 400, k = 4 and a
    // target of 0 to 320, it runs from 0 to 320.
    const double from = std::max<double>(d, lo), to = std::min<double>(d + dn, hi);
    if (to <= from) return false;
    // Rounded outward to whole source pixels, so one that shows only in part stays in. In the
    // example a = floor(50 / 4) = 12 and b = ceil(370 / 4) = 93.
    const int a = std::max(0, static_cast<int>(std::floor((from - d) / k)));
    const int b = std::min(sn, static_cast<int>(std::ceil((to - d) / k)));
    if (b <= a) return false;
    // The new span starts and ends on source pixel edges, which keeps the scale at k and the
    // picture where it was: d = -50 + 48 = -2 and dn = 81 * 4 = 324. It may therefore stick out of
    // the target by less than one scaled pixel at each side.
    d = static_cast<float>(d + a * k);
    dn = static_cast<float>((b - a) * k);
    s += a;
    sn = b - a;
    return true;
}

// A scaled copy that crosses the target's edge is scaled whole into a scratch image by the
// software renderer before it is clipped, however little of it shows: only the source pixels that
// land inside are passed on. False when none do.
bool crop_to_target(SDL_Rect& src, SDL_FRect& dst, const SDL_Rect& target) {
    // Empty sizes pass through unchanged, which also keeps the divisions by src.w and src.h below
    // away from zero. Written as !(x > 0), the test catches a NaN size too.
    if (src.w <= 0 || src.h <= 0 || !(dst.w > 0) || !(dst.h > 0)) return true;
    // Unscaled, as the renderer tells (whole pixels): it is clipped as it is copied.
    if (static_cast<int>(dst.w) == src.w && static_cast<int>(dst.h) == src.h) return true;
    // Wholly inside the target there is nothing to cut.
    if (dst.x >= target.x && dst.y >= target.y && dst.x + dst.w <= target.x + target.w &&
        dst.y + dst.h <= target.y + target.h)
        return true;
    // The second axis is tried only when the first has something visible. On false src and dst may
    // already be changed along x, so the caller must not draw with them.
    return crop_axis(src.x, src.w, dst.x, dst.w, static_cast<double>(dst.w) / src.w, target.x,
                     target.x + target.w) &&
           crop_axis(src.y, src.h, dst.y, dst.h, static_cast<double>(dst.h) / src.h, target.y,
                     target.y + target.h);
}

}  // namespace

// The common path of draw_image, draw_image_part and draw_image_stretched. (sx, sy, sw, sh) is a
// rectangle of the texture and (ox, oy) the point in it, in unscaled pixels, that lands on (x, y).
// The work goes to the simplest SDL call that can show the result: a plain copy, a turned copy, or
// two triangles.
void Renderer::quad(Record& rec, double sx, double sy, double sw, double sh, double ox, double oy, double x,
                    double y, double xscale, double yscale, double angle, std::uint32_t rgb, double alpha) {
    if (discarding() || !finite_all({sx, sy, sw, sh, ox, oy, x, y, xscale, yscale, angle, alpha})) return;
    // decoded() comes last in the chain, so a draw that would show nothing does not make a
    // deferred file decode.
    if (sw <= 0 || sh <= 0 || xscale == 0 || yscale == 0 || alpha <= 0 || !decoded(rec)) return;
    // Reported before any cropping, so an image that falls outside the target is still told to the
    // listener. Draws into an off-screen image or straight to the window are not reported.
    if (on_draw && (space_ == DrawSpace::scene || space_ == DrawSpace::overlay))
        report_draw(rec, sw, sh, ox, oy, x, y, xscale, yscale, angle, rgb, alpha);
    const Rgba c = to_rgba(rgb, alpha);
    // An opaque image at full alpha blends to exactly its copy, and the software renderer copies
    // far faster than it blends (it has no fast blend from an image without alpha).
    const bool blend = blending_ && !(rec.opaque && c.a == 255);
    // The texture keeps its blend mode and modulation from the last draw, so each draw sets its
    // own.
    SDL_SetTextureBlendMode(rec.tex, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_Rect src{static_cast<int>(std::lround(sx)), static_cast<int>(std::lround(sy)),
                 static_cast<int>(std::lround(sw)), static_cast<int>(std::lround(sh))};
    const bool plain = angle == 0 && xscale > 0 && yscale > 0 && transform_.sx > 0 && transform_.sy > 0;
    if (plain) {
        SDL_SetTextureColorMod(rec.tex, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(rec.tex, c.a);
        // The top-left corner is found in drawing coordinates and then transformed. With x = 100,
        // ox = 16 and xscale = 2 it is 68. Under a view scale of 1.5 without offset that is pixel
        // 102, and a width of 32 becomes 32 * 2 * 1.5 = 96.
        const PointD a = transform_.apply(x - ox * xscale, y - oy * yscale);
        SDL_FRect dst{static_cast<float>(a.x), static_cast<float>(a.y),
                      static_cast<float>(sw * xscale * transform_.sx),
                      static_cast<float>(sh * yscale * transform_.sy)};
        SDL_Rect target;
        SDL_RenderGetViewport(renderer_, &target);
        if (crop_to_target(src, dst, target)) SDL_RenderCopyF(renderer_, rec.tex, &src, &dst);
        return;
    }
    // SDL turns the rectangle after it has been scaled. That equals turning first and scaling
    // after only when the view scales both axes alike, hence the comparison of sx and sy.
    if (std::abs(transform_.sx - transform_.sy) < 1e-9 && transform_.sx > 0) {
        // Mirroring about the origin, then turning about it; SDL turns clockwise.
        SDL_SetTextureColorMod(rec.tex, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(rec.tex, c.a);
        const double kx = std::abs(xscale) * transform_.sx, ky = std::abs(yscale) * transform_.sy;
        // The pivot counted from the top-left of dst. SDL mirrors inside the rectangle, so for a
        // negative scale the origin is measured from the other side: with sw = 32, ox = 10 and
        // xscale = -1 it lies at 22.
        const SDL_FPoint centre{static_cast<float>((xscale < 0 ? sw - ox : ox) * kx),
                                static_cast<float>((yscale < 0 ? sh - oy : oy) * ky)};
        const PointD at = transform_.apply(x, y);
        const SDL_FRect dst{static_cast<float>(at.x - centre.x), static_cast<float>(at.y - centre.y),
                            static_cast<float>(sw * kx), static_cast<float>(sh * ky)};
        const int flip = (xscale < 0 ? SDL_FLIP_HORIZONTAL : 0) | (yscale < 0 ? SDL_FLIP_VERTICAL : 0);
        SDL_RenderCopyExF(renderer_, rec.tex, &src, &dst, -angle, &centre,
                          static_cast<SDL_RendererFlip>(flip));
        return;
    }
    // A stretched view (camera and port of different shapes): turning shears, so as two triangles.
    SDL_SetTextureColorMod(rec.tex, 255, 255, 255);
    // Tint and alpha go into the colour of each vertex here, so the texture's own modulation is
    // neutral.
    SDL_SetTextureAlphaMod(rec.tex, 255);
    // Counter-clockwise on screen, with y pointing down.
    const double rad = angle * std::numbers::pi / 180.0;
    const double cs = std::cos(rad), sn = std::sin(rad);
    // Starting at 1 keeps the divisions for the texture coordinates defined if the query fails.
    int tw = 1, th = 1;
    SDL_QueryTexture(rec.tex, nullptr, nullptr, &tw, &th);
    // Corners relative to the origin, in the order top-left, top-right, bottom-right, bottom-left.
    // The u and v tables must keep the same order, and kIndices cuts the quad along the diagonal
    // from corner 0 to corner 2.
    const double lx[4] = {-ox, sw - ox, sw - ox, -ox};
    const double ly[4] = {-oy, -oy, sh - oy, sh - oy};
    const double u[4] = {sx, sx + sw, sx + sw, sx};
    const double v[4] = {sy, sy, sy + sh, sy + sh};
    SDL_Vertex vert[4];
    for (int i = 0; i < 4; ++i) {
        const double px = lx[i] * xscale, py = ly[i] * yscale;
        // Scale, turn, move, and the view transform last, so that the uneven view stretches the
        // shape already turned. At 90 degrees cs = 0 and sn = 1, so a corner 10 to the right of
        // the origin goes to (x, y - 10), which is up on the screen.
        const PointD p = transform_.apply(x + px * cs + py * sn, y - px * sn + py * cs);
        vert[i].position = to_fpoint(p);
        vert[i].color = {c.r, c.g, c.b, c.a};
        // Texture coordinates are fractions of the whole strip: frame 2 of four frames of 32
        // pixels starts at 64 / 128 = 0.5.
        vert[i].tex_coord = {static_cast<float>(u[i] / tw), static_cast<float>(v[i] / th)};
    }
    static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, rec.tex, vert, 4, kIndices, 6);
}

// Gives on_draw the upright box around the turned image, in pixels of the current target. The
// corners follow the same formula as the triangles in quad(), so a change to the turning there has
// to be made here too. A 32 by 32 image turned by 45 degrees about its centre at scale 1 reports a
// box about 45.25 wide and high.
void Renderer::report_draw(const Record& rec, double sw, double sh, double ox, double oy, double x, double y,
                           double xscale, double yscale, double angle, std::uint32_t rgb, double alpha) {
    const double rad = angle * std::numbers::pi / 180.0;
    const double cs = std::cos(rad), sn = std::sin(rad);
    const double lx[4] = {-ox, sw - ox, sw - ox, -ox};
    const double ly[4] = {-oy, -oy, sh - oy, sh - oy};
    // Limits far outside the drawing range, so that the first corner replaces all four.
    double l = 1e300, t = 1e300, r = -1e300, b = -1e300;
    for (int i = 0; i < 4; ++i) {
        const double px = lx[i] * xscale, py = ly[i] * yscale;
        const PointD p = transform_.apply(x + px * cs + py * sn, y - px * sn + py * cs);
        l = std::min(l, p.x);
        t = std::min(t, p.y);
        r = std::max(r, p.x);
        b = std::max(b, p.y);
    }
    DrawnImage d;
    d.id = rec.id;
    d.box = {l, t, r - l, b - t};
    d.rgb = rgb;
    d.alpha = alpha;
    d.space = space_;
    on_draw(d);
}

void Renderer::draw_image(ImageId id, double frame, double x, double y, double xscale, double yscale,
                          double angle, std::uint32_t rgb, double alpha) {
    Record* rec = find_for_draw(id);
    if (!rec || !std::isfinite(frame)) return;
    // The frame wraps in both directions. With four frames, 5.7 becomes 1, and -0.5 is floored to
    // -1, whose remainder -1 is lifted to 3. adopt() keeps frames at 1 or more, so the remainder
    // is defined.
    int f = static_cast<int>(std::floor(frame)) % rec->frames;
    if (f < 0) f += rec->frames;
    quad(*rec, f * rec->w, 0, rec->w, rec->h, rec->ox, rec->oy, x, y, xscale, yscale, angle, rgb, alpha);
}

// Each image holds at most one turned copy, made for one exact angle and scale; asking for another
// pair frees it and makes a new one. The copy belongs to the image and is freed with it in
// free_image(). Null means that the file could not be decoded or the copy could not be created.
Renderer::Record* Renderer::turned_copy(Record& rec, double angle, double scale) {
    if (Record* t = find(rec.turned); t && rec.turned_angle == angle && rec.turned_scale == scale) return t;
    free_image(rec.turned);
    rec.turned = kNoImage;
    // Making the copy may move the records: what is needed of this one is read first.
    SDL_Texture* const tex = decoded(rec);
    if (!tex) return nullptr;
    // The id outlives a move of the records, so it is what finds this image again at the end.
    const ImageId self = rec.id;
    // The turned outline about the origin, as SDL turns it (clockwise by -angle).
    const double rad = angle * std::numbers::pi / 180.0;
    const double cs = std::cos(rad), sn = std::sin(rad);
    const double w = rec.w * scale, h = rec.h * scale, cx = rec.ox * scale, cy = rec.oy * scale;
    double l = 1e300, t = 1e300, r = -1e300, b = -1e300;
    for (const auto& [px, py] : {std::pair{-cx, -cy}, {w - cx, -cy}, {w - cx, h - cy}, {-cx, h - cy}}) {
        // The same counter-clockwise turn as in quad(), applied to the four scaled corners to find
        // how far the outline reaches to each side of the origin.
        const double qx = px * cs + py * sn, qy = -px * sn + py * cs;
        l = std::min(l, qx);
        t = std::min(t, qy);
        r = std::max(r, qx);
        b = std::max(b, qy);
    }
    // A pixel of room on every side for the turned edge's smoothing.
    const double ox = std::ceil(-l) + 1, oy = std::ceil(-t) + 1;
    // With l = -22.6 and r = 22.6 the origin sits at 23 + 1 = 24 and the width is 24 + 23 + 1 =
    // 48, which leaves the outline at least a pixel on both sides.
    const ImageId id = create_image(static_cast<int>(ox + std::ceil(r)) + 1, static_cast<int>(oy + std::ceil(b)) + 1);
    Record* copy = find(id);
    if (!copy || !begin_image(id)) {
        free_image(id);
        return nullptr;
    }
    // Copied as it is, not blended: the copy holds exactly what a turned draw would blend.
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    const SDL_FPoint centre{static_cast<float>(cx), static_cast<float>(cy)};
    // The unturned rectangle is placed so that its pivot falls on (ox, oy) of the copy, the point
    // that becomes the copy's origin.
    const SDL_FRect dst{static_cast<float>(ox - cx), static_cast<float>(oy - cy), static_cast<float>(w),
                        static_cast<float>(h)};
    SDL_RenderCopyExF(renderer_, tex, nullptr, &dst, -angle, &centre, SDL_FLIP_NONE);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    end_image();
    copy->ox = ox;
    copy->oy = oy;
    // create_image() may have grown the table, so rec is not used any more. The pointer in copy
    // was taken after that growth and still holds.
    Record* again = find(self);
    again->turned = id;
    again->turned_angle = angle;
    again->turned_scale = scale;
    return copy;
}

// For an image drawn again and again at one angle and scale: after the first draw it is an
// unscaled, unturned copy. Whatever the cached copy cannot serve goes to draw_image(), which
// handles it in full.
void Renderer::draw_image_turned(ImageId id, double x, double y, double scale, double angle, std::uint32_t rgb,
                                 double alpha) {
    Record* rec = find_for_draw(id);
    if (!rec) return;
    // The view scale is part of the copy's size, so a change of camera zoom makes a new copy as a
    // change of angle does. One factor serves both axes, which is why turnable asks for equal view
    // scales.
    const double k = scale * transform_.sx;
    const bool turnable = angle != 0 && rec->frames == 1 && transform_.sx > 0 &&
                          std::abs(transform_.sx - transform_.sy) < 1e-9 && scale > 0 &&
                          finite_all({x, y, scale, angle, alpha});
    if (!turnable || discarding() || alpha <= 0) {
        draw_image(id, 0, x, y, scale, scale, angle, rgb, alpha);
        return;
    }
    Record* t = turned_copy(*rec, angle, k);
    if (!t) {
        draw_image(id, 0, x, y, scale, scale, angle, rgb, alpha);
        return;
    }
    // Making the copy may have moved the records, so the pointer is fetched again before it is
    // read.
    rec = find(id);
    // The listener gets the original image with its own size and origin; the cached copy does not
    // appear in the report.
    if (on_draw && (space_ == DrawSpace::scene || space_ == DrawSpace::overlay))
        report_draw(*rec, rec->w, rec->h, rec->ox, rec->oy, x, y, scale, scale, angle, rgb, alpha);
    const Rgba c = to_rgba(rgb, alpha);
    SDL_SetTextureBlendMode(t->tex, blending_ ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(t->tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(t->tex, c.a);
    const PointD at = transform_.apply(x, y);
    const SDL_Rect src{0, 0, t->w, t->h};
    // Whole target pixels keep the copy from being resampled; the copy's origin is whole already.
    // With at.x = 100.4 and an origin of 24 the left edge is 76.
    const SDL_FRect dst{static_cast<float>(std::round(at.x) - t->ox), static_cast<float>(std::round(at.y) - t->oy),
                        static_cast<float>(t->w), static_cast<float>(t->h)};
    SDL_RenderCopyF(renderer_, t->tex, &src, &dst);
}

void Renderer::draw_image_part(ImageId id, double frame, double left, double top, double w, double h,
                               double x, double y, double xscale, double yscale, std::uint32_t rgb,
                               double alpha) {
    Record* rec = find_for_draw(id);
    if (!rec || !finite_all({frame, left, top, w, h})) return;
    int f = static_cast<int>(std::floor(frame)) % rec->frames;
    if (f < 0) f += rec->frames;
    // Keep the part inside its frame; what is cut off the top-left shifts the drawing.
    const double l = std::clamp(left, 0.0, static_cast<double>(rec->w));
    const double t = std::clamp(top, 0.0, static_cast<double>(rec->h));
    // With left = -4 and w = 20 on a frame 32 wide, l = 0 and r = 16: 16 pixels are drawn,
    // starting 4 * xscale to the right of x. A part wholly outside the frame ends up with no width
    // or height, and quad() draws nothing.
    const double r = std::clamp(left + w, 0.0, static_cast<double>(rec->w));
    const double b = std::clamp(top + h, 0.0, static_cast<double>(rec->h));
    quad(*rec, f * rec->w + l, t, r - l, b - t, 0, 0, x + (l - left) * xscale, y + (t - top) * yscale, xscale,
         yscale, 0, rgb, alpha);
}

void Renderer::draw_image_stretched(ImageId id, double frame, double x, double y, double w, double h,
                                    std::uint32_t rgb, double alpha) {
    Record* rec = find_for_draw(id);
    if (!rec || !std::isfinite(frame) || rec->w <= 0 || rec->h <= 0) return;
    int f = static_cast<int>(std::floor(frame)) % rec->frames;
    if (f < 0) f += rec->frames;
    // The wanted size becomes a scale: 160 over a frame of 64 is 2.5. The origin passed is 0, so
    // (x, y) is the top-left corner whatever the image's own origin. A negative w or h gives a
    // negative scale and so a mirrored image, and zero draws nothing.
    quad(*rec, f * rec->w, 0, rec->w, rec->h, 0, 0, x, y, w / rec->w, h / rec->h, 0, rgb, alpha);
}

void Renderer::draw_rect(double x1, double y1, double x2, double y2, std::uint32_t rgb, double alpha,
                         bool outline) {
    if (discarding() || !finite_all({x1, y1, x2, y2, alpha})) return;
    const Rgba c = to_rgba(rgb, alpha);
    SDL_SetRenderDrawBlendMode(renderer_, blending_ ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    // The two corners may come in any order. They are sorted here and again after the transform,
    // so the width and height are not negative.
    const PointD a = transform_.apply(std::min(x1, x2), std::min(y1, y2));
    const PointD b = transform_.apply(std::max(x1, x2), std::max(y1, y2));
    const SDL_FRect r{static_cast<float>(std::min(a.x, b.x)), static_cast<float>(std::min(a.y, b.y)),
                      static_cast<float>(std::abs(b.x - a.x)), static_cast<float>(std::abs(b.y - a.y))};
    // a filled rectangle covers what lies under it as a picture would (a shade behind a window)
    if (on_draw && !outline && (space_ == DrawSpace::scene || space_ == DrawSpace::overlay)) {
        // No image is behind a rectangle, so the id keeps its default.
        DrawnImage d;
        d.box = {r.x, r.y, r.w, r.h};
        d.rgb = rgb;
        d.alpha = alpha;
        d.space = space_;
        on_draw(d);
    }
    if (outline)
        SDL_RenderDrawRectF(renderer_, &r);
    else
        SDL_RenderFillRectF(renderer_, &r);
}

void Renderer::draw_line(double x1, double y1, double x2, double y2, std::uint32_t rgb, double alpha) {
    if (discarding() || !finite_all({x1, y1, x2, y2, alpha})) return;
    const Rgba c = to_rgba(rgb, alpha);
    SDL_SetRenderDrawBlendMode(renderer_, blending_ ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    // Only the end points are transformed; the line's thickness does not grow with the view scale.
    const SDL_FPoint a = to_fpoint(transform_.apply(x1, y1)), b = to_fpoint(transform_.apply(x2, y2));
    SDL_RenderDrawLineF(renderer_, a.x, a.y, b.x, b.y);
}

void Renderer::draw_circle(double x, double y, double r, std::uint32_t rgb, double alpha, bool outline) {
    if (discarding() || !finite_all({x, y, r, alpha}) || r <= 0) return;
    const Rgba c = to_rgba(rgb, alpha);
    constexpr int kSegments = 48;
    SDL_FPoint ring[kSegments + 1];
    // One point more than there are segments: the last repeats the first, which closes the
    // outline. Each point is transformed by itself, so an uneven view shows an ellipse.
    for (int i = 0; i <= kSegments; ++i) {
        const double t = 2 * std::numbers::pi * i / kSegments;
        ring[i] = to_fpoint(transform_.apply(x + r * std::cos(t), y + r * std::sin(t)));
    }
    if (outline) {
        SDL_SetRenderDrawBlendMode(renderer_, blending_ ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_RenderDrawLinesF(renderer_, ring, kSegments + 1);
        return;
    }
    // The filled circle is a fan: vertex 0 is the centre and 1 to 48 are the ring. Triangle 0 uses
    // 0, 1, 2, and the last one, i = 47, uses 0, 48, 1 to close the circle.
    SDL_Vertex v[kSegments + 1];
    int idx[kSegments * 3];
    const SDL_Color col{c.r, c.g, c.b, c.a};
    v[0] = {to_fpoint(transform_.apply(x, y)), col, {0, 0}};
    for (int i = 0; i < kSegments; ++i) {
        v[i + 1] = {ring[i], col, {0, 0}};
        idx[i * 3] = 0;
        idx[i * 3 + 1] = i + 1;
        idx[i * 3 + 2] = i + 1 == kSegments ? 1 : i + 2;
    }
    // Without a texture, SDL_RenderGeometry blends by the renderer's draw mode, so that is set
    // first.
    SDL_SetRenderDrawBlendMode(renderer_, blending_ ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_RenderGeometry(renderer_, nullptr, v, kSegments + 1, idx, kSegments * 3);
}

}  // namespace engine
