// Component-wise Vec3 operations, rotations about the axes and the face
// normal of a triangle.
#include <cmath>

#include "engine/geometry/math.h"

// Computes small vector results, returned by value in all but the triangle normal, so a caller may
// store a result over an input. Interpolation, midpoints and rotations work in double and round to
// float once per component.
Vec3 tarnVecAdd(const Vec3* a, const Vec3* b) { return {a->x + b->x, a->y + b->y, a->z + b->z}; }

Vec3 tarnVecSub(const Vec3* a, const Vec3* b) { return {a->x - b->x, a->y - b->y, a->z - b->z}; }

Vec3 tarnVecMul(const Vec3* a, const Vec3* b) { return {a->x * b->x, a->y * b->y, a->z * b->z}; }

Vec3 tarnVecLerp(const Vec3* a, const Vec3* b, float t) {
    double u = 1.0 - t;
    return {float(u * a->x + double(t) * b->x), float(u * a->y + double(t) * b->y),
            float(u * a->z + double(t) * b->z)};
}

Vec3 tarnVecMid(const Vec3* a, const Vec3* b) {
    return {float((double(a->x) + b->x) * 0.5), float((double(a->y) + b->y) * 0.5),
            float((double(a->z) + b->z) * 0.5)};
}

Vec3 tarnVecScale(const Vec3* v, float s) { return {s * v->x, s * v->y, s * v->z}; }

// The angle is in radians; a positive quarter turn takes +y to +z.
Vec3 tarnRotateX(Vec3 v, float angle) {
    double c = std::cos(double(angle)), s = std::sin(double(angle));
    return {v.x, float(c * v.y - s * v.z), float(c * v.z + s * v.y)};
}

Vec3 tarnRotateY(Vec3 v, float angle) {
    double c = std::cos(double(angle)), s = std::sin(double(angle));
    return {float(c * v.x + s * v.z), v.y, float(c * v.z - s * v.x)};
}

Vec3 tarnRotateZ(Vec3 v, float angle) {
    double c = std::cos(double(angle)), s = std::sin(double(angle));
    return {float(c * v.x - s * v.y), float(c * v.y + s * v.x), v.z};
}

// Normalises the cross product (a - c) x (b - c). With a = (1,0,0), b = (0,1,0) and c at the
// origin it is (0,0,1); swapping a and b flips it. The points must not be collinear, since the
// length is a divisor.
void tarnTriangleNormal(const Vec3* a, const Vec3* b, const Vec3* c, Vec3* out) {
    Vec3 e = tarnVecSub(a, c);
    Vec3 f = tarnVecSub(b, c);
    Vec3 n = {float(double(e.y) * f.z - double(f.y) * e.z),
              float(double(e.z) * f.x - double(f.z) * e.x),
              float(double(e.x) * f.y - double(f.x) * e.y)};
    float r = float(1.0 / std::sqrt(double(n.x) * n.x + double(n.y) * n.y + double(n.z) * n.z));
    out->x = n.x * r;
    out->y = n.y * r;
    out->z = n.z * r;
}
