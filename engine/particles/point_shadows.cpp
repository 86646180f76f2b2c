// Point-set shadowing by recursive splitting of directions toward the light.
#include "engine/particles/point_shadows.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <limits>

#include "engine/geometry/math.h"
#include "engine/geometry/scratch.h"

namespace {

constexpr int kLeafPoints = 10;     // groups smaller than this are tested pair by pair
constexpr int kTopDepth = 20;       // splitting levels at most
// Extra width of an occluder's reach at a split, for the rounding of unit
// directions: an occluder sent to one group too many costs a few tests, one
// sent to too few loses a shadow.
constexpr double kReachSlack = 1e-5;

double dot(const ShadowPoint& a, const ShadowPoint& b) {
    return double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z;
}

}  // namespace

ShadowPoint tarnToShadowPoint(Vec3 light, Vec3 point) {
    const double dx = double(light.x) - point.x;
    const double dy = double(light.y) - point.y;
    const double dz = double(light.z) - point.z;
    const double w = std::sqrt(dx * dx + dy * dy + dz * dz);
    // A point at the light itself has no direction; the zero direction
    // neither hides nor is hidden and stays on every side of every split.
    if (w == 0.0) return {0.0f, 0.0f, 0.0f, 0.0f};
    return {float(dx / w), float(dy / w), float(dz / w), float(w)};
}

int tarnShadowHides(const ShadowPoint& o, const ShadowPoint& p, float radius) {
    const double r = radius;
    const double ow2 = double(o.w) * o.w;
    return ow2 < dot(o, p) * (r * r + ow2) && double(p.w) > r + o.w;
}

float tarnShadowReach(const ShadowPoint& o, float radius) {
    // The hiding test accepts directions up to the angle a with
    // cos a = w^2 / (w^2 + r^2) from the occluder's; so
    // sin a = r sqrt(2 w^2 + r^2) / (w^2 + r^2). That is about 1.41 r / w for
    // a distant occluder: wider than the sphere's own r / w, which is why the
    // reach is not simply the radius.
    const double r2 = double(radius) * radius;
    const double w2 = double(o.w) * o.w;
    if (w2 + r2 == 0.0) return float(kReachSlack);
    return float(std::fabs(double(radius)) * std::sqrt(2.0 * w2 + r2) / (w2 + r2) + kReachSlack);
}

void tarnShadowLeaf(const ShadowPoint* points, int pointCount, const ShadowPoint* occluders, int occluderCount,
                    float* factors, float radius, float attenuation) {
    for (int j = 0; j < occluderCount; ++j)
        for (int i = 0; i < pointCount; ++i)
            if (tarnShadowHides(occluders[j], points[i], radius)) factors[i] = float(double(factors[i]) * attenuation);
}

namespace {

// Scratch room for `count` records of T. A size beyond what the allocator's
// argument holds asks for all it can, which the pool refuses (and reports),
// instead of wrapping round to a small block.
template <typename T>
T* scratchArray(std::size_t count) {
    const bool fits = count <= std::numeric_limits<unsigned>::max() / sizeof(T);
    return static_cast<T*>(tarnScratchAlloc(fits ? unsigned(count * sizeof(T)) : std::numeric_limits<unsigned>::max()));
}

// The pool is exhausted (already reported): finish this group the slow way
// rather than lose its shadows.
void leafInstead(void* mark, const ShadowPoint* points, int pointCount, const ShadowPoint* occluders,
                 int occluderCount, float* factors, float radius, float attenuation) {
    tarnScratchFree(mark);
    tarnShadowLeaf(points, pointCount, occluders, occluderCount, factors, radius, attenuation);
}

// The recursion proper. Every occluder travels with its reach (which only
// depends on its distance and the radius), so it is computed once, not at
// every level.
void recurse(const ShadowPoint* points, int pointCount, const ShadowPoint* occluders, const float* reaches,
             int occluderCount, float* factors, float radius, int depth, float attenuation) {
    // Without occluders nothing below can change a factor.
    if (occluderCount <= 0 || pointCount <= 0) return;
    if (depth <= 0 || pointCount < kLeafPoints) {
        tarnShadowLeaf(points, pointCount, occluders, occluderCount, factors, radius, attenuation);
        return;
    }
    void* mark = tarnScratchAlloc(0);

    // The plane passes through the light and holds the points' mean
    // direction; it turns by a quarter turn from one level to the next.
    double sx = 0.0, sy = 0.0, sz = 0.0;
    for (int i = 0; i < pointCount; ++i) {
        sx += points[i].x;
        sy += points[i].y;
        sz += points[i].z;
    }
    double nx, ny, nz;
    if (depth % 2 == 0) {
        nx = 0.0, ny = sz, nz = -sy;   // S x (1, 0, 0)
    } else {
        nx = sy, ny = -sx, nz = 0.0;   // S x (0, 0, 1)
    }
    const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (length > 0.0 && std::isfinite(length)) {
        nx /= length, ny /= length, nz /= length;
    } else {
        // The mean direction lies on the axis (or is undefined): no plane at
        // this level. A zero normal keeps every point and occluder together,
        // and the next level tries the other axis.
        nx = ny = nz = 0.0;
    }
    auto side = [&](const ShadowPoint& p) { return nx * p.x + ny * p.y + nz * p.z; };

    // First the sides, then the groups at their exact sizes: each level
    // holds its groups until the levels below return, so allocating both at
    // the full size would need twice the memory and exhaust the pool on sets
    // whose split fits.
    const unsigned o = unsigned(occluderCount), n = unsigned(pointCount);
    // Occluders: to each side they can reach (bit 1: A, bit 2: B).
    auto* occluderSides = scratchArray<unsigned char>(o);
    // Points: one side each. The decision is stored so that the factors go
    // back exactly where they came from, also for points on the plane.
    auto* inB = scratchArray<unsigned char>(n);
    if (!occluderSides || !inB) {
        leafInstead(mark, points, pointCount, occluders, occluderCount, factors, radius, attenuation);
        return;
    }
    unsigned countA = 0, countB = 0;
    for (int j = 0; j < occluderCount; ++j) {
        const double s = side(occluders[j]);
        const double reach = reaches[j];
        occluderSides[j] = (s >= -reach ? 1 : 0) | (s <= reach ? 2 : 0);
        countA += occluderSides[j] & 1;
        countB += occluderSides[j] >> 1;
    }
    unsigned pointsInB = 0;
    for (int i = 0; i < pointCount; ++i) {
        inB[i] = side(points[i]) < 0.0;
        pointsInB += inB[i];
    }
    const unsigned pointsInA = n - pointsInB;

    auto* groupA = scratchArray<ShadowPoint>(countA);
    auto* groupB = scratchArray<ShadowPoint>(countB);
    auto* reachA = scratchArray<float>(countA);
    auto* reachB = scratchArray<float>(countB);
    auto* pointsA = scratchArray<ShadowPoint>(pointsInA);
    auto* pointsB = scratchArray<ShadowPoint>(pointsInB);
    auto* factorsA = scratchArray<float>(pointsInA);
    auto* factorsB = scratchArray<float>(pointsInB);
    if (!groupA || !groupB || !reachA || !reachB || !pointsA || !pointsB || !factorsA || !factorsB) {
        leafInstead(mark, points, pointCount, occluders, occluderCount, factors, radius, attenuation);
        return;
    }

    unsigned a = 0, b = 0;
    for (int j = 0; j < occluderCount; ++j) {
        if (occluderSides[j] & 1) {
            reachA[a] = reaches[j];
            groupA[a++] = occluders[j];
        }
        if (occluderSides[j] & 2) {
            reachB[b] = reaches[j];
            groupB[b++] = occluders[j];
        }
    }
    a = b = 0;
    for (int i = 0; i < pointCount; ++i) {
        if (inB[i]) {
            pointsB[b] = points[i];
            factorsB[b++] = factors[i];
        } else {
            pointsA[a] = points[i];
            factorsA[a++] = factors[i];
        }
    }

    recurse(pointsA, int(pointsInA), groupA, reachA, int(countA), factorsA, radius, depth - 1, attenuation);
    recurse(pointsB, int(pointsInB), groupB, reachB, int(countB), factorsB, radius, depth - 1, attenuation);

    a = b = 0;
    for (int i = 0; i < pointCount; ++i) factors[i] = inB[i] ? factorsB[b++] : factorsA[a++];

    tarnScratchFree(mark);
}

}  // namespace

void tarnShadowRecurse(const ShadowPoint* points, int pointCount, const ShadowPoint* occluders, int occluderCount,
                       float* factors, float radius, int depth, float attenuation) {
    if (occluderCount <= 0 || pointCount <= 0) return;
    void* mark = tarnScratchAlloc(0);
    auto* reaches = scratchArray<float>(unsigned(occluderCount));
    if (!reaches) {
        tarnScratchFree(mark);
        tarnShadowLeaf(points, pointCount, occluders, occluderCount, factors, radius, attenuation);
        return;
    }
    for (int j = 0; j < occluderCount; ++j) reaches[j] = tarnShadowReach(occluders[j], radius);
    recurse(points, pointCount, occluders, reaches, occluderCount, factors, radius, depth, attenuation);
    tarnScratchFree(mark);
}

float* tarnPointShadows(const Vec3* points, int pointCount, const Vec3* occluders, int occluderCount, Vec3 light,
                        float radius, float attenuation) {
    if (pointCount <= 0) return nullptr;
    if (occluderCount < 0) occluderCount = 0;
    auto* colors = static_cast<float*>(std::malloc(sizeof(float) * 3 * std::size_t(pointCount)));
    if (!colors) return nullptr;

    void* mark = tarnScratchAlloc(0);
    auto* shadowPoints = scratchArray<ShadowPoint>(unsigned(pointCount));
    auto* shadowOccluders = scratchArray<ShadowPoint>(unsigned(occluderCount));
    // The factors live in the front of the result and become the colours.
    float* factors = colors;
    for (int i = 0; i < pointCount; ++i) factors[i] = 1.0f;

    if (shadowPoints && (shadowOccluders || occluderCount == 0)) {
        for (int i = 0; i < pointCount; ++i) shadowPoints[i] = tarnToShadowPoint(light, points[i]);
        for (int j = 0; j < occluderCount; ++j) shadowOccluders[j] = tarnToShadowPoint(light, occluders[j]);
        ProfileScope* scope = tarnProfileBegin("ps_xrecurse");
        tarnShadowRecurse(shadowPoints, pointCount, shadowOccluders, occluderCount, factors, radius, kTopDepth,
                          attenuation);
        tarnProfileEnd(scope);
    }

    // Backwards, so that colour i overwrites factors only after they were read.
    for (int i = pointCount - 1; i >= 0; --i) {
        float c = factors[i];
        c = c < 0.0f ? 0.0f : (c > 1.0f ? 1.0f : c);
        colors[3 * i] = colors[3 * i + 1] = colors[3 * i + 2] = c;
    }
    tarnScratchFree(mark);
    return colors;
}

float* tarnMeshSphereRadii(Vec3* positions, Vec3* normals, int* vertexCount, const int* triangles, int triangleCount,
                           int extraCount, float extraValue, int addCentres) {
    const int vertices = *vertexCount;
    if (triangleCount < 0) triangleCount = 0;
    if (extraCount < 0) extraCount = 0;
    const int total = vertices + (addCentres ? triangleCount : 0);
    auto* radii = static_cast<float*>(std::malloc(sizeof(float) * std::size_t(total + extraCount > 0 ? total + extraCount : 1)));
    if (!radii) return nullptr;

    void* mark = tarnScratchAlloc(0);
    auto* counters = scratchArray<int>(unsigned(total));
    auto* sums = scratchArray<double>(unsigned(total));
    if (total > 0 && (!counters || !sums)) {
        tarnScratchFree(mark);
        std::free(radii);
        return nullptr;
    }
    if (total > 0) {
        std::memset(counters, 0, sizeof(int) * std::size_t(total));
        std::memset(sums, 0, sizeof(double) * std::size_t(total));
    }

    auto distance = [](const Vec3& a, const Vec3& b) {
        const double dx = double(a.x) - b.x, dy = double(a.y) - b.y, dz = double(a.z) - b.z;
        return std::sqrt(dx * dx + dy * dy + dz * dz);
    };
    for (int t = 0; t < triangleCount; ++t) {
        const int i0 = triangles[3 * t], i1 = triangles[3 * t + 1], i2 = triangles[3 * t + 2];
        const Vec3 p0 = positions[i0], p1 = positions[i1], p2 = positions[i2];
        const double e = (distance(p0, p1) + distance(p1, p2) + distance(p2, p0)) / 4.0;
        if (addCentres) {
            const int k = vertices + t;
            Vec3 n;
            tarnTriangleNormal(&p0, &p1, &p2, &n);
            positions[k] = {float((double(p0.x) + p1.x + p2.x) / 3.0 - 0.3 * n.x),
                            float((double(p0.y) + p1.y + p2.y) / 3.0 - 0.3 * n.y),
                            float((double(p0.z) + p1.z + p2.z) / 3.0 - 0.3 * n.z)};
            normals[k] = n;
            counters[k] = 1;
            sums[k] = e;
        }
        for (int v : {i0, i1, i2}) {
            sums[v] += e;
            ++counters[v];
        }
    }
    if (addCentres) *vertexCount = vertices + triangleCount;

    // A vertex that no triangle uses has no size to measure: radius 0, an
    // occluder that hides nothing.
    for (int i = 0; i < total; ++i) radii[i] = counters[i] > 0 ? float(sums[i] / counters[i]) : 0.0f;
    for (int i = 0; i < extraCount; ++i) radii[total + i] = extraValue;
    tarnScratchFree(mark);
    return radii;
}
