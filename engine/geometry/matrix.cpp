// 4x4 matrix helpers. Matrices are column-major (row r, column c at 4c + r),
// the layout glGetFloatv returns and glMultMatrixf takes.
#include <cmath>
#include <cstring>
#include <utility>

#include "app/gl/layer.h"
#include "engine/geometry/math.h"

// xyz of m * (v, w).
static Vec3 transform(const float* m, const Vec3& v, double w) {
    return {float(double(m[0]) * v.x + double(m[4]) * v.y + double(m[8]) * v.z + m[12] * w),
            float(double(m[1]) * v.x + double(m[5]) * v.y + double(m[9]) * v.z + m[13] * w),
            float(double(m[2]) * v.x + double(m[6]) * v.y + double(m[10]) * v.z + m[14] * w)};
}

Vec3 tarnProjectPoint(const Vec3* p) {
    float projection[16], modelview[16];
    tglGetFloatv(GL_PROJECTION_MATRIX, projection);
    tglGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    // Eye-space point first (stored as floats), then clip space.
    float eye[4];
    for (int r = 0; r < 4; r++)
        eye[r] = float(double(modelview[r]) * p->x + double(modelview[4 + r]) * p->y +
                       double(modelview[8 + r]) * p->z + modelview[12 + r]);
    float clip[4];
    for (int r = 0; r < 4; r++)
        clip[r] = float(double(projection[r]) * eye[0] + double(projection[4 + r]) * eye[1] +
                        double(projection[8 + r]) * eye[2] + double(projection[12 + r]) * eye[3]);
    return {float(double(clip[0]) / clip[3]), float(double(clip[1]) / clip[3]), clip[3]};
}

Vec3 tarnRotateByModelview(const Vec3* v) {
    float modelview[16];
    tglGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    return transform(modelview, *v, 0.0);
}

static Vec3 normalised(const Vec3& v) {
    float r = float(1.0 / std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z));
    return {v.x * r, v.y * r, v.z * r};
}

static Vec3 cross(const Vec3& a, const Vec3& b) {
    return {float(double(a.y) * b.z - double(a.z) * b.y),
            float(double(a.z) * b.x - double(a.x) * b.z),
            float(double(a.x) * b.y - double(a.y) * b.x)};
}

void tarnAlignZ(const Vec3* d) {
    Vec3 n = normalised(*d);
    Vec3 s = normalised(cross(n, Vec3{0, 1, 0}));
    Vec3 u = cross(s, n);
    const float basis[16] = {s.x, s.y, s.z, 0, u.x, u.y, u.z, 0, n.x, n.y, n.z, 0, 0, 0, 0, 1};
    tglMultMatrixf(basis);
}

void tarnTransformPointsBy(const Vec3* src, Vec3* dst, int count, const float* matrix) {
    // Each point is read whole before its result is stored, so src and dst
    // may be the same array.
    for (int i = 0; i < count; i++) dst[i] = transform(matrix, src[i], 1.0);
}

void tarnTransformPoints(const Vec3* src, Vec3* dst, int count) {
    float modelview[16];
    tglGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    tarnTransformPointsBy(src, dst, count, modelview);
}

void tarnInvertMatrix(float* matrix) {
    // Gauss-Jordan on a copy, applying every row operation to the identity
    // alongside. at(m, r, c) is row r, column c.
    float a[16], inv[16];
    std::memcpy(a, matrix, sizeof a);
    for (int i = 0; i < 16; i++) inv[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    auto at = [](float* m, int r, int c) -> float& { return m[4 * c + r]; };

    for (int k = 0; k < 4; k++) {
        int pivotRow = k;
        for (int r = k + 1; r < 4; r++)
            if (std::fabs(at(a, r, k)) > std::fabs(at(a, pivotRow, k))) pivotRow = r;
        if (pivotRow != k) {
            for (int c = 0; c < 4; c++) {
                std::swap(at(a, k, c), at(a, pivotRow, c));
                std::swap(at(inv, k, c), at(inv, pivotRow, c));
            }
        }
        double scale = 1.0 / at(a, k, k);
        for (int c = 0; c < 4; c++) {
            at(a, k, c) = float(at(a, k, c) * scale);
            at(inv, k, c) = float(at(inv, k, c) * scale);
        }
        for (int j = 0; j < 4; j++) {
            if (j == k) continue;
            double factor = at(a, j, k);
            for (int c = 0; c < 4; c++) {
                at(a, j, c) = float(at(a, j, c) - factor * at(a, k, c));
                at(inv, j, c) = float(at(inv, j, c) - factor * at(inv, k, c));
            }
        }
    }
    std::memcpy(matrix, inv, sizeof inv);
}
