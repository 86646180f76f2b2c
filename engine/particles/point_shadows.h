#pragma once
// Point-set shadowing: darkens the points (particles, mesh vertices) that lie
// in the shadow of spherical occluders lit by one point light. Points and
// occluders are described by their direction toward the light and their
// distance to it; the sets are split recursively by planes through the light
// so that small groups of points meet only the occluders that can reach
// their side. The result is one grey colour per point.
#include "engine/geometry/vec3.h"

// Unit direction from the point toward the light, and the distance to it.
struct ShadowPoint {
    float x, y, z;
    float w;
};

ShadowPoint tarnToShadowPoint(Vec3 light, Vec3 point);

// New malloc'd array of 3 floats (grey r = g = b) per point, the caller frees
// it: 1 multiplied by the attenuation once per occluder that hides the point,
// clamped to 0..1. Null for a point count of 0 or below.
float* tarnPointShadows(const Vec3* points, int pointCount, const Vec3* occluders, int occluderCount, Vec3 light,
                        float radius, float attenuation);

// Multiplies factors[i] by the attenuation for every occluder that hides
// point i, splitting the sets at most `depth` more times.
void tarnShadowRecurse(const ShadowPoint* points, int pointCount, const ShadowPoint* occluders, int occluderCount,
                       float* factors, float radius, int depth, float attenuation);
// The same, testing every point against every occluder.
void tarnShadowLeaf(const ShadowPoint* points, int pointCount, const ShadowPoint* occluders, int occluderCount,
                    float* factors, float radius, float attenuation);
// 1 when the occluder hides the point: the point's direction lies within
// the occluder's cone as seen from the light and the point is farther from
// the light than the occluder's far side.
int tarnShadowHides(const ShadowPoint& occluder, const ShadowPoint& point, float radius);
// The largest n . dir of a point hidden by the occluder, for a unit plane
// normal n with n . occluder dir >= 0: an occluder whose n . dir exceeds this
// cannot hide a point with n . dir < 0, and so stays on its own side of the
// plane when the recursion splits the sets.
float tarnShadowReach(const ShadowPoint& occluder, float radius);

// A mesh as spheres for the occluder set: one radius per vertex (a quarter of
// the mean perimeter of its triangles), and with addCentres one more sphere
// per triangle, placed at its centroid moved 0.3 inward along the face
// normal; positions and normals must have room for those entries, and
// *vertexCount grows by the triangle count. `extraCount` entries of
// `extraValue` follow. A vertex in no triangle gets radius 0. New malloc'd
// array the caller frees.
float* tarnMeshSphereRadii(Vec3* positions, Vec3* normals, int* vertexCount, const int* triangles, int triangleCount,
                           int extraCount, float extraValue, int addCentres);
