#pragma once

#include "engine/core/world.h"

namespace framework {

inline constexpr int kCreateInstanceDepth = -1;

// A new instance of T at depth -1.
template <class T>
T* create_instance(engine::World& world, double x, double y) {
    return world.create<T>(x, y, kCreateInstanceDepth);
}

// 1 when v lies between a and b, bounds included, in either order.
inline int between(double v, double a, double b) {
    const double lo = a < b ? a : b;
    const double hi = a < b ? b : a;
    return v >= lo && v <= hi ? 1 : 0;
}

}  // namespace framework
