#pragma once

namespace engine::ease {

// Curves over t in [0, 1]; values outside are clamped so callers may overshoot their counters.
double linear(double t);
double in_quad(double t);
double out_quad(double t);
double in_out_quad(double t);
double in_cubic(double t);
double out_cubic(double t);
double in_out_cubic(double t);
double in_sine(double t);
double out_sine(double t);
double in_out_sine(double t);
double in_back(double t);
double out_back(double t);
double in_out_back(double t);
double out_elastic(double t);
double out_bounce(double t);

// Interpolates from a to b along a curve.
template <class Curve>
double lerp(double a, double b, double t, Curve curve) {
    return a + (b - a) * curve(t);
}

}  // namespace engine::ease
