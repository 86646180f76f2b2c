// Catmull-Rom paths through SplineKey arrays, open (clamped ends) or closed.
#include <cmath>

#include "engine/geometry/math.h"

int tarnClampIndex(int i, int n) {
    if (i < 0) return 0;
    return i < n ? i : n;
}

// A true modulo: the path evaluator can ask for indices down to -n - 1 when
// t is negative, and a plain (i + n) % n would hand back -1 there.
int tarnWrapIndex(int i, int n) {
    int r = i % n;
    return r < 0 ? r + n : r;
}

static Vec3 evaluatePath(float t, const SplineKey* keys, int n, int (*index)(int, int)) {
    double s = double(n) * t;
    double floorS = std::floor(s);
    int i0 = int(floorS);
    int i = i0 % n;   // keeps the sign of i0
    double f = s - floorS;
    int k0 = index(i - 2, n), k1 = index(i - 1, n), k2 = index(i, n), k3 = index(i + 1, n);

    double h = f * f * (3.0 - 2.0 * f);
    double w3 = -f * f * (1.0 - f) * 0.5;
    if (k3 == k2) w3 *= 2.0;   // clamped end: one-sided tangent
    double w0 = -(1.0 - f) * (1.0 - f) * f * 0.5;
    if (k0 == k1) w0 *= 2.0;
    double w1 = (1.0 - h) - w3;
    double w2 = h - w0;

    const Vec3& p0 = keys[k0].position;
    const Vec3& p1 = keys[k1].position;
    const Vec3& p2 = keys[k2].position;
    const Vec3& p3 = keys[k3].position;
    return {float(w0 * p0.x + w1 * p1.x + w2 * p2.x + w3 * p3.x),
            float(w0 * p0.y + w1 * p1.y + w2 * p2.y + w3 * p3.y),
            float(w0 * p0.z + w1 * p1.z + w2 * p2.z + w3 * p3.z)};
}

Vec3 tarnSplineClamped(float t, const SplineKey* keys, int n) {
    return evaluatePath(t, keys, n, tarnClampIndex);
}

Vec3 tarnSplineLooped(float t, const SplineKey* keys, int n) {
    return evaluatePath(t, keys, n, tarnWrapIndex);
}
