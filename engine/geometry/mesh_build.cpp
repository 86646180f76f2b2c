// Everything a mesh derives from its positions and indices, on the CPU.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/geometry/math.h"
#include "engine/geometry/mesh.h"

template <class T>
static T* allocate(int count) {
    return static_cast<T*>(std::calloc(count > 0 ? std::size_t(count) : 1, sizeof(T)));
}

static inline bool isFinite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// v scaled by the reciprocal of its length (rounded to float); a zero vector
// becomes `fallback`.
static inline Vec3 unitOr(const Vec3& v, const Vec3& fallback) {
    double lengthSquared = double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z;
    if (!(lengthSquared > 0) || !std::isfinite(lengthSquared)) return fallback;
    float r = float(1.0 / std::sqrt(lengthSquared));
    return {v.x * r, v.y * r, v.z * r};
}

static constexpr Vec3 kFallbackNormal = {0.0f, 0.0f, 1.0f};

// Whether a triangle has an area that float positions can give a direction
// to: twice its area against its longest edge squared (about the sine of
// its smallest angle). Below 1e-6 the corners coincide up to rounding (the
// sphere's poles, where a ring of radius sin(pi) ~ 1e-7 stands in for a
// point) and the cross product's direction is noise, even flipped.
static bool hasArea(const Vec3& a, const Vec3& b, const Vec3& c) {
    double ex = double(a.x) - c.x, ey = double(a.y) - c.y, ez = double(a.z) - c.z;
    double fx = double(b.x) - c.x, fy = double(b.y) - c.y, fz = double(b.z) - c.z;
    double gx = double(a.x) - b.x, gy = double(a.y) - b.y, gz = double(a.z) - b.z;
    double nx = ey * fz - fy * ez, ny = ez * fx - fz * ex, nz = ex * fy - fx * ey;
    double twiceArea = std::sqrt(nx * nx + ny * ny + nz * nz);
    double longest = std::max({ex * ex + ey * ey + ez * ez, fx * fx + fy * fy + fz * fz,
                               gx * gx + gy * gy + gz * gz});
    return twiceArea > 1e-6 * longest;
}

Mesh* tarnBuildMesh(int* indices, Vec3* positions, float* texCoords, float* colors,
                    int* normalIndices, int* seamPairs, int vertexCount, int triangleCount,
                    int seamPairCount, int options) {
    Mesh* mesh = allocate<Mesh>(1);
    mesh->vertexCount = vertexCount;
    mesh->triangleCount = triangleCount;
    mesh->triangles = allocate<MeshTriangle>(triangleCount);
    mesh->normals = allocate<Vec3>(vertexCount);
    mesh->positions = positions;
    mesh->texCoords = texCoords;
    mesh->colors = colors;
    mesh->tangents = nullptr;
    mesh->indices = indices;
    mesh->normalIndices = normalIndices;
    mesh->seamPairs = seamPairs;
    mesh->seamPairCount = seamPairCount;

    // Bounds: the mean position, and the radius about the origin (not about
    // the mean).
    Vec3 sum = {0, 0, 0};
    float radius = 0;
    for (int i = 0; i < vertexCount; i++) {
        const Vec3& p = positions[i];
        sum = tarnVecAdd(&sum, &p);
        float distance = float(std::sqrt(double(p.x) * p.x + double(p.y) * p.y + double(p.z) * p.z));
        if (distance > radius) radius = distance;
    }
    if (vertexCount > 0)
        mesh->center = {float(double(sum.x) / vertexCount), float(double(sum.y) / vertexCount),
                        float(double(sum.z) / vertexCount)};
    mesh->radius = radius;

    for (int t = 0; t < triangleCount; t++) {
        MeshTriangle& triangle = mesh->triangles[t];
        double c[3] = {0, 0, 0};
        for (int k = 0; k < 3; k++) {
            int v = indices[3 * t + k];
            triangle.vertices[k] = v;
            c[0] += positions[v].x;
            c[1] += positions[v].y;
            c[2] += positions[v].z;
        }
        triangle.centroid = {float(c[0] / 3.0), float(c[1] / 3.0), float(c[2] / 3.0)};
    }

    tarnMeshNormals(mesh);
    if (!mesh->texCoords && (options & MESH_SPHERE_TEXCOORDS))
        mesh->texCoords = tarnSphereTexCoords(mesh->normals, vertexCount);
    if (!mesh->colors && (options & MESH_NORMAL_COLORS))
        mesh->colors = tarnNormalColors(mesh->normals, vertexCount);
    if (!mesh->tangents && (options & MESH_TANGENTS)) tarnMeshTangents(mesh);
    return mesh;
}

static inline bool isZero(const Vec3& v) { return v.x == 0 && v.y == 0 && v.z == 0; }

// A vertex that only zero-area triangles touch (the seam column at the
// sphere's poles) has no direction of its own; it borrows the sum of the
// (unit) normals of the other corners of those triangles, which sit at the
// same place or right beside it. Degenerate triangles are marked by a zero
// face normal. Only runs when such a vertex exists.
static void borrowNormalsAcrossDegenerateTriangles(Mesh* mesh, const int* list) {
    Vec3* normals = mesh->normals;
    bool anyZero = false;
    for (int i = 0; i < mesh->vertexCount && !anyZero; i++) anyZero = isZero(normals[i]);
    if (!anyZero) return;
    Vec3* borrowed = static_cast<Vec3*>(std::calloc(std::size_t(mesh->vertexCount), sizeof(Vec3)));
    if (!borrowed) return;   // they keep the fallback normal
    for (int t = 0; t < mesh->triangleCount; t++) {
        if (!isZero(mesh->triangles[t].faceNormal)) continue;
        const int* corner = &list[3 * t];
        for (int k = 0; k < 3; k++) {
            if (!isZero(normals[corner[k]])) continue;
            for (int other = 1; other <= 2; other++) {
                const Vec3& n = normals[corner[(k + other) % 3]];
                if (isZero(n)) continue;
                Vec3 unit = unitOr(n, kFallbackNormal);
                borrowed[corner[k]] = tarnVecAdd(&borrowed[corner[k]], &unit);
            }
        }
    }
    for (int i = 0; i < mesh->vertexCount; i++)
        if (isZero(normals[i])) normals[i] = borrowed[i];
    std::free(borrowed);
}

void tarnMeshNormals(Mesh* mesh) {
    Vec3* normals = mesh->normals;
    const Vec3* positions = mesh->positions;
    for (int i = 0; i < mesh->vertexCount; i++) normals[i] = {0, 0, 0};

    const int* list = mesh->normalIndices ? mesh->normalIndices : mesh->indices;
    bool anyDegenerate = false;
    for (int t = 0; t < mesh->triangleCount; t++) {
        int i0 = list[3 * t], i1 = list[3 * t + 1], i2 = list[3 * t + 2];
        Vec3 n;
        tarnTriangleNormal(&positions[i0], &positions[i1], &positions[i2], &n);
        if (!isFinite(n) || !hasArea(positions[i0], positions[i1], positions[i2])) {
            // Zero area (the sphere's poles have a whole ring of these): no
            // direction to contribute; its face normal is settled below.
            anyDegenerate = true;
            mesh->triangles[t].faceNormal = {0, 0, 0};
            continue;
        }
        normals[i0] = tarnVecAdd(&normals[i0], &n);
        normals[i1] = tarnVecAdd(&normals[i1], &n);
        normals[i2] = tarnVecAdd(&normals[i2], &n);
        mesh->triangles[t].faceNormal = n;
    }

    // Duplicates along a texture seam take the normal of their twin; only
    // meaningful when normalIndices point the duplicates at one vertex.
    if (mesh->normalIndices && mesh->seamPairs) {
        for (int p = 0; p < mesh->seamPairCount; p++)
            normals[mesh->seamPairs[2 * p]] = normals[mesh->seamPairs[2 * p + 1]];
    }

    if (anyDegenerate) borrowNormalsAcrossDegenerateTriangles(mesh, list);
    for (int i = 0; i < mesh->vertexCount; i++) normals[i] = unitOr(normals[i], kFallbackNormal);

    if (anyDegenerate) {
        for (int t = 0; t < mesh->triangleCount; t++) {
            int i0 = list[3 * t], i1 = list[3 * t + 1], i2 = list[3 * t + 2];
            if (!isZero(mesh->triangles[t].faceNormal)) continue;
            Vec3 sum = tarnVecAdd(&normals[i0], &normals[i1]);
            sum = tarnVecAdd(&sum, &normals[i2]);
            mesh->triangles[t].faceNormal = unitOr(sum, kFallbackNormal);
        }
    }
}

// A unit vector perpendicular to the unit vector n.
static Vec3 anyPerpendicular(const Vec3& n) {
    // Cross n with the axis it is least aligned with.
    Vec3 axis = std::fabs(n.x) < 0.5f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    Vec3 c = {float(double(n.y) * axis.z - double(n.z) * axis.y),
              float(double(n.z) * axis.x - double(n.x) * axis.z),
              float(double(n.x) * axis.y - double(n.y) * axis.x)};
    return unitOr(c, Vec3{1, 0, 0});
}

void tarnMeshTangents(Mesh* mesh) {
    int count = mesh->vertexCount;
    float* tangents = allocate<float>(4 * count);
    Vec3* accumulatedT = allocate<Vec3>(count);
    Vec3* accumulatedB = allocate<Vec3>(count);
    const Vec3* p = mesh->positions;
    const float* uv = mesh->texCoords;

    for (int t = 0; t < mesh->triangleCount; t++) {
        const int* v = mesh->triangles[t].vertices;
        int i0 = v[0], i1 = v[1], i2 = v[2];
        Vec3 e1 = tarnVecSub(&p[i1], &p[i0]);
        Vec3 e2 = tarnVecSub(&p[i2], &p[i0]);
        float du1 = uv[3 * i1] - uv[3 * i0], dv1 = uv[3 * i1 + 1] - uv[3 * i0 + 1];
        float du2 = uv[3 * i2] - uv[3 * i0], dv2 = uv[3 * i2 + 1] - uv[3 * i0 + 1];
        float r = float(1.0 / (double(du1) * dv2 - double(du2) * dv1));
        Vec3 tangent = {float((double(e1.x) * dv2 - double(e2.x) * dv1) * r),
                        float((double(e1.y) * dv2 - double(e2.y) * dv1) * r),
                        float((double(e1.z) * dv2 - double(e2.z) * dv1) * r)};
        Vec3 bitangent = {float((double(e2.x) * du1 - double(e1.x) * du2) * r),
                          float((double(e2.y) * du1 - double(e1.y) * du2) * r),
                          float((double(e2.z) * du1 - double(e1.z) * du2) * r)};
        for (int k = 0; k < 3; k++) {
            accumulatedT[v[k]] = tarnVecAdd(&accumulatedT[v[k]], &tangent);
            accumulatedB[v[k]] = tarnVecAdd(&accumulatedB[v[k]], &bitangent);
        }
    }

    for (int i = 0; i < count; i++) {
        const Vec3& n = mesh->normals[i];
        const Vec3& T = accumulatedT[i];
        const Vec3& B = accumulatedB[i];
        // Gram-Schmidt against the normal.
        double nDotT = double(n.x) * T.x + double(n.y) * T.y + double(n.z) * T.z;
        Vec3 o = {float(T.x - n.x * nDotT), float(T.y - n.y * nDotT), float(T.z - n.z * nDotT)};
        float r = float(1.0 / std::sqrt(double(o.x) * o.x + double(o.y) * o.y + double(o.z) * o.z));
        Vec3 unit = {o.x * r, o.y * r, o.z * r};
        // A vertex without usable texture directions (its triangles have no
        // area, or the accumulated tangent runs along the normal) still gets
        // a unit tangent in its tangent plane rather than NaN in a shader.
        if (!isFinite(unit)) unit = anyPerpendicular(n);
        tangents[4 * i] = unit.x;
        tangents[4 * i + 1] = unit.y;
        tangents[4 * i + 2] = unit.z;
        // Handedness against the unorthogonalised tangent; the parallax
        // program builds its bitangent as cross(n, t) * w.
        double cx = double(n.y) * T.z - double(n.z) * T.y;
        double cy = double(n.z) * T.x - double(n.x) * T.z;
        double cz = double(n.x) * T.y - double(n.y) * T.x;
        tangents[4 * i + 3] = (cx * B.x + cy * B.y + cz * B.z >= 0) ? -1.0f : 1.0f;
    }
    std::free(accumulatedT);
    std::free(accumulatedB);
    mesh->tangents = tangents;
}

float* tarnSphereTexCoords(const Vec3* normals, int count) {
    float* out = allocate<float>(3 * count);
    for (int i = 0; i < count; i++) {
        const Vec3& n = normals[i];
        out[3 * i] = float(std::atan2(double(n.x), double(n.z)) / (2.0 * kPi) + 0.5);
        out[3 * i + 1] = float(n.y * 0.5 + 0.5);
        out[3 * i + 2] = 0.0f;
    }
    return out;
}

float* tarnNormalColors(const Vec3* normals, int count) {
    float* out = allocate<float>(3 * count);
    for (int i = 0; i < count; i++) {
        out[3 * i] = float(normals[i].x * 0.5 + 0.5);
        out[3 * i + 1] = float(normals[i].y * 0.5 + 0.5);
        out[3 * i + 2] = float(normals[i].z * 0.5 + 0.5);
    }
    return out;
}

Mesh* tarnBuildFlatMesh(const int* indices, const Vec3* positions, const float* texCoords,
                        const float* colors, int vertexCount, int triangleCount, int options) {
    int corners = 3 * triangleCount;
    int* flatIndices = allocate<int>(corners);
    Vec3* flatPositions = allocate<Vec3>(corners);
    float* flatTexCoords = texCoords ? allocate<float>(3 * corners) : nullptr;
    float* flatColors = colors ? allocate<float>(3 * corners) : nullptr;
    for (int k = 0; k < corners; k++) {
        int v = indices[k];
        flatIndices[k] = k;
        flatPositions[k] = positions[v];
        if (flatTexCoords) std::memcpy(&flatTexCoords[3 * k], &texCoords[3 * v], 3 * sizeof(float));
        if (flatColors) std::memcpy(&flatColors[3 * k], &colors[3 * v], 3 * sizeof(float));
    }
    return tarnBuildMesh(flatIndices, flatPositions, flatTexCoords, flatColors, nullptr, nullptr,
                         corners, triangleCount, 0, options);
}
