#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "engine/core/geometry.h"

namespace engine {

// Skeleton space: x right, y down, rotation in degrees clockwise on screen.


struct SkeletonColor {
    float r = 1;
    float g = 1;
    float b = 1;
    float a = 1;
};

inline SkeletonColor lerp(const SkeletonColor& a, const SkeletonColor& b, double t) {
    const auto f = static_cast<float>(t);
    return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, a.a + (b.a - a.a) * f};
}
inline SkeletonColor operator*(const SkeletonColor& a, const SkeletonColor& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// A bone's local transform: translate, then rotate, then scale.
struct BonePose {
    double x = 0;
    double y = 0;
    double rotation = 0;
    double scale_x = 1;
    double scale_y = 1;
};

inline double deg_to_rad(double d) {
    return d * std::numbers::pi / 180.0;
}
inline double rad_to_deg(double r) {
    return r * 180.0 / std::numbers::pi;
}

// Maps (px, py) to (a px + b py + tx, c px + d py + ty).
struct Affine {
    double a = 1;
    double b = 0;
    double c = 0;
    double d = 1;
    double tx = 0;
    double ty = 0;

    static Affine from_pose(const BonePose& p) {
        const double r = deg_to_rad(p.rotation);
        return from_pose(p, std::cos(r), std::sin(r));
    }
    // With the cosine and sine of the pose's rotation already at hand.
    static Affine from_pose(const BonePose& p, double cs, double sn) {
        return {cs * p.scale_x, -sn * p.scale_y, sn * p.scale_x, cs * p.scale_y, p.x, p.y};
    }
    PointD apply(PointD p) const { return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty}; }
    Affine operator*(const Affine& o) const {
        return {a * o.a + b * o.c, a * o.b + b * o.d,        c * o.a + d * o.c,
                c * o.b + d * o.d, a * o.tx + b * o.ty + tx, c * o.tx + d * o.ty + ty};
    }
    // Null when the transform is degenerate (a zero scale).
    bool invert(Affine& out) const {
        const double det = a * d - b * c;
        if (std::abs(det) < 1e-12) return false;
        const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        out = {ia, ib, ic, id, -(ia * tx + ib * ty), -(ic * tx + id * ty)};
        return true;
    }
    // Direction of the transformed x axis, in degrees clockwise.
    double rotation() const { return rad_to_deg(std::atan2(c, a)); }
};

// Smallest signed difference to - from, in (-180, 180].
inline double angle_delta(double from, double to) {
    double d = std::fmod(to - from, 360.0);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}

}  // namespace engine
