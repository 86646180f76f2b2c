// What meshes derive on the CPU, and the layouts of the procedural shapes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>

#include "engine/geometry/mesh.h"
#include "engine/geometry/mesh_generators.h"

namespace {

template <class T>
T* copyToHeap(std::initializer_list<T> values) {
    T* out = static_cast<T*>(std::malloc(values.size() * sizeof(T)));
    std::copy(values.begin(), values.end(), out);
    return out;
}

double length(const Vec3& v) { return std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z); }

void expectVec(const Vec3& v, double x, double y, double z, double tolerance, const char* what = "") {
    EXPECT_NEAR(v.x, x, tolerance) << what;
    EXPECT_NEAR(v.y, y, tolerance) << what;
    EXPECT_NEAR(v.z, z, tolerance) << what;
}

void expectFiniteUnitNormals(const Mesh* mesh, const char* what) {
    for (int i = 0; i < mesh->vertexCount; i++) {
        const Vec3& n = mesh->normals[i];
        ASSERT_TRUE(std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z)) << what << " vertex " << i;
        ASSERT_NEAR(length(n), 1.0, 1e-5) << what << " vertex " << i;
    }
    for (int t = 0; t < mesh->triangleCount; t++) {
        const Vec3& n = mesh->triangles[t].faceNormal;
        ASSERT_TRUE(std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z)) << what << " triangle " << t;
        ASSERT_NEAR(length(n), 1.0, 1e-5) << what << " triangle " << t;
    }
    if (mesh->tangents) {
        for (int i = 0; i < 4 * mesh->vertexCount; i++) ASSERT_TRUE(std::isfinite(mesh->tangents[i])) << what;
    }
}

TEST(MeshShapes, CountsOfTheShowsShapesAndFiniteUnitNormals) {
    struct Case {
        const char* name;
        Mesh* mesh;
        int vertices, triangles;
    };
    const Case cases[] = {
        {"sphere 64x64", tarnBuildSphere(64, 64, 0), 4225, 8192},
        {"seamless sphere 24x24", tarnBuildSeamlessSphere(24, 24, 0), 600, 1152},
        {"box with tangents", tarnBuildBox(1.0f, MESH_TANGENTS), 24, 12},
        {"grid 8x8", tarnBuildGrid(8, 8, 10, 0, 10, 0), 81, 128},
        {"tube 32x4", tarnBuildTube(32, 4, 0), 165, 256},
        {"hemisphere 16x8", tarnBuildHemisphere(16, 8, 0), 153, 256},
        {"cone 12", tarnBuildCone(2, 1, 12, 0), 13, 12},
        {"sphere 4x2 all derived", tarnBuildSphere(4, 2, MESH_NORMAL_COLORS | MESH_TANGENTS), 15, 16},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.mesh->vertexCount, c.vertices) << c.name;
        EXPECT_EQ(c.mesh->triangleCount, c.triangles) << c.name;
        expectFiniteUnitNormals(c.mesh, c.name);
        EXPECT_EQ(c.mesh->list, 0u) << c.name;
    }
}

TEST(MeshShapes, SphereNormalsPointOutwardUpToThePoles) {
    struct Case {
        const char* name;
        Mesh* mesh;
        double least;   // smallest cosine between normal and position
    };
    // Hemisphere: its equator row only has triangles above it. The coarse
    // 4 x 2 sphere's seam vertices at the poles borrow from neighbours a
    // quarter turn away.
    const Case cases[] = {
        {"sphere 64x64", tarnBuildSphere(64, 64, 0), 0.99},
        {"sphere 4x2", tarnBuildSphere(4, 2, 0), 0.25},
        {"seamless sphere 24x24", tarnBuildSeamlessSphere(24, 24, 0), 0.99},
        {"hemisphere 16x8", tarnBuildHemisphere(16, 8, 0), 0.7},
    };
    for (const Case& c : cases) {
        const Mesh* m = c.mesh;
        double worst = 1;
        for (int i = 0; i < m->vertexCount; i++) {
            const Vec3& n = m->normals[i];
            const Vec3& p = m->positions[i];
            worst = std::min(worst, double(n.x) * p.x + double(n.y) * p.y + double(n.z) * p.z);
        }
        EXPECT_GT(worst, c.least) << c.name;
    }
    // The show's sky sphere: the poles point straight out.
    Mesh* sky = tarnBuildSphere(64, 64, 0);
    for (int v : {0, 32, 64}) EXPECT_GT(sky->normals[v].y, 0.995f) << v;
    for (int v : {4160, 4192, 4224}) EXPECT_LT(sky->normals[v].y, -0.995f) << v;
}

TEST(MeshShapes, BoxSpansItsHalfSizeWithOutwardFaceNormals) {
    Mesh* box = tarnBuildBox(2.0f, 0);
    for (int i = 0; i < 24; i++) {
        const Vec3& p = box->positions[i];
        EXPECT_TRUE(std::fabs(p.x) == 2 && std::fabs(p.y) == 2 && std::fabs(p.z) == 2) << i;
    }
    // Every face lies on one plane and its normal points away from the centre.
    std::set<std::tuple<int, int, int>> seen;
    for (int t = 0; t < 12; t++) {
        const MeshTriangle& tri = box->triangles[t];
        const Vec3& n = tri.faceNormal;
        int ax = int(std::lround(n.x)), ay = int(std::lround(n.y)), az = int(std::lround(n.z));
        EXPECT_EQ(std::abs(ax) + std::abs(ay) + std::abs(az), 1) << t;
        expectVec(n, ax, ay, az, 1e-6);
        EXPECT_GT(double(n.x) * tri.centroid.x + double(n.y) * tri.centroid.y + double(n.z) * tri.centroid.z, 0) << t;
        seen.insert({ax, ay, az});
        // Both triangles of a face share the direction, and their corners
        // the face's four vertices.
        for (int k = 0; k < 3; k++) EXPECT_EQ(tri.vertices[k] / 4, t / 2) << t;
    }
    EXPECT_EQ(seen.size(), 6u);
    // Vertex normals of a box are the face normals (four vertices per face).
    for (int i = 0; i < 24; i++) expectVec(box->normals[i], box->triangles[2 * (i / 4)].faceNormal.x,
                                           box->triangles[2 * (i / 4)].faceNormal.y,
                                           box->triangles[2 * (i / 4)].faceNormal.z, 1e-6);
    // Texture coordinates repeat (0,0), (1,0), (1,1), (0,1) on every face.
    const float st[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 24; i++) {
        EXPECT_EQ(box->texCoords[3 * i], st[i % 4][0]);
        EXPECT_EQ(box->texCoords[3 * i + 1], st[i % 4][1]);
        EXPECT_EQ(box->texCoords[3 * i + 2], 0.0f);
    }
    // First face, exactly as laid out: +y, triangles (0, 2, 1), (0, 3, 2).
    expectVec(box->positions[0], -2, 2, -2, 0);
    expectVec(box->positions[2], 2, 2, 2, 0);
    const int firstFace[] = {0, 2, 1, 0, 3, 2};
    for (int k = 0; k < 6; k++) EXPECT_EQ(box->indices[k], firstFace[k]);
    EXPECT_NEAR(box->radius, 2 * std::sqrt(3.0), 1e-6);
    expectVec(box->center, 0, 0, 0, 1e-7);
}

TEST(MeshShapes, SphereFourByTwoLayout) {
    Mesh* s = tarnBuildSphere(4, 2, 0);
    ASSERT_EQ(s->vertexCount, 15);
    ASSERT_EQ(s->triangleCount, 16);
    for (int k = 0; k <= 4; k++) expectVec(s->positions[k], 0, 1, 0, 0, "north pole");
    EXPECT_EQ(s->texCoords[3 * 4], 1.0f);
    EXPECT_EQ(s->texCoords[3 * 4 + 1], 0.0f);
    // Equator: theta = 0 along +z, growing toward +x; last column = first.
    expectVec(s->positions[5], 0, 0, 1, 1e-6, "theta 0");
    expectVec(s->positions[6], 1, 0, 0, 1e-6, "theta 90");
    expectVec(s->positions[9], 0, 0, 1, 1e-6, "theta 360");
    EXPECT_FLOAT_EQ(s->texCoords[3 * 7], 0.5f);
    EXPECT_FLOAT_EQ(s->texCoords[3 * 7 + 1], 0.5f);
    for (int k = 10; k < 15; k++) expectVec(s->positions[k], 0, -1, 0, 1e-6, "south pole");
    // Cell (i = 1, j = 2): e = 7, d = 12, f = 13 -> triangles 12 and 13.
    const int cell[] = {7, 12, 13, 7, 13, 8};
    for (int k = 0; k < 6; k++) EXPECT_EQ(s->indices[3 * 12 + k], cell[k]);
    // Outward: face normals point away from the centre, also the last row's
    // (e, d, f) slivers, whose two corners at the south pole lie on a
    // mirrored ring of radius sin(float(pi)) < 0 and whose cross product
    // would turn inward.
    for (int t = 0; t < 16; t++) {
        const MeshTriangle& tri = s->triangles[t];
        EXPECT_GT(double(tri.faceNormal.x) * tri.centroid.x + double(tri.faceNormal.y) * tri.centroid.y +
                      double(tri.faceNormal.z) * tri.centroid.z, 0) << t;
    }
    // The pole vertex normals point up, unharmed by the zero-area triangles
    // around the pole; the seam's pole vertex, which only a zero-area
    // triangle touches, borrows from that triangle's other corners.
    for (int k = 0; k < 4; k++) EXPECT_GT(s->normals[k].y, 0.5f) << k;
    // Vertex 3 (pole, up-tilted) and 9 (equator, +z) summed.
    const Vec3 n3 = s->normals[3], n9 = s->normals[9];
    double bx = n3.x + n9.x, by = n3.y + n9.y, bz = n3.z + n9.z, bl = std::sqrt(bx * bx + by * by + bz * bz);
    expectVec(s->normals[4], bx / bl, by / bl, bz / bl, 1e-6);
    // The zero-area triangle (3, 9, 4) gets a face normal from its corners.
    expectFiniteUnitNormals(s, "sphere 4x2");
    EXPECT_GT(s->triangles[7].faceNormal.y, 0.25f);
}

TEST(MeshShapes, SeamlessSphereFourByTwoJoinsTheLastColumnToTheFirst) {
    Mesh* s = tarnBuildSeamlessSphere(4, 2, 0);
    ASSERT_EQ(s->vertexCount, 12);
    ASSERT_EQ(s->triangleCount, 16);
    // Cell (i = 0, j = 3): d = 3, d' = 7, w = 0 -> (3, 7, 4) and (3, 4, 0).
    const int cell[] = {3, 7, 4, 3, 4, 0};
    for (int k = 0; k < 6; k++) EXPECT_EQ(s->indices[3 * 6 + k], cell[k]);
    // The north ring is tiny but not a point.
    EXPECT_NE(s->positions[0].z, s->positions[2].z);
    EXPECT_NEAR(s->positions[0].y, 1.0, 1e-6);
    EXPECT_FLOAT_EQ(s->texCoords[3 * 7], 0.75f);
    EXPECT_FLOAT_EQ(s->texCoords[3 * 7 + 1], 0.5f);
}

TEST(MeshShapes, GridPositionsShiftEvenCountsHalfACell) {
    struct Case {
        int columns, rows;
        std::set<float> xs;
    };
    const Case cases[] = {
        {2, 2, {-1.5f, -0.5f, 0.5f}},
        {3, 3, {-1.5f, -0.5f, 0.5f, 1.5f}},
    };
    for (const Case& c : cases) {
        Mesh* g = tarnBuildGrid(c.columns, c.rows, 1, 1, 1, 0);
        std::set<float> xs, zs;
        for (int i = 0; i < g->vertexCount; i++) {
            xs.insert(g->positions[i].x);
            zs.insert(g->positions[i].z);
            EXPECT_EQ(g->positions[i].y, 0.0f);
            expectVec(g->normals[i], 0, 1, 0, 1e-6);
        }
        EXPECT_EQ(xs, c.xs);
        EXPECT_EQ(zs, c.xs);
    }
    // The show's grid: 8 x 8 cells of 10 units span -45 ... 35; one texture
    // repeat per cell.
    Mesh* g = tarnBuildGrid(8, 8, 10, 99, 10, 0);
    expectVec(g->positions[0], -45, 0, -45, 0);
    expectVec(g->positions[80], 35, 0, 35, 0);
    EXPECT_EQ(g->texCoords[3 * 80], 8.0f);
    EXPECT_EQ(g->texCoords[3 * 80 + 1], 8.0f);
}

TEST(MeshShapes, TubeRowsAndRadius) {
    Mesh* t = tarnBuildTube(8, 4, 0);
    float top = -100, bottom = 100;
    for (int i = 0; i < t->vertexCount; i++) {
        const Vec3& p = t->positions[i];
        EXPECT_NEAR(std::sqrt(double(p.x) * p.x + double(p.z) * p.z), 1.0, 1e-6) << i;
        top = std::max(top, p.y);
        bottom = std::min(bottom, p.y);
        EXPECT_NEAR(t->normals[i].y, 0, 1e-6) << i;   // straight side: horizontal normals
    }
    EXPECT_EQ(top, 2.0f);
    EXPECT_EQ(bottom, -2.0f);
    // Cell (0, 0): (e, d, f) = (0, 9, 10), then (e + 1, e, f) = (1, 0, 10).
    const int cell[] = {0, 9, 10, 1, 0, 10};
    for (int k = 0; k < 6; k++) EXPECT_EQ(t->indices[k], cell[k]);
    for (int tr = 0; tr < t->triangleCount; tr++) {
        const MeshTriangle& tri = t->triangles[tr];
        EXPECT_GT(double(tri.faceNormal.x) * tri.centroid.x + double(tri.faceNormal.z) * tri.centroid.z, 0) << tr;
    }
}

TEST(MeshShapes, ConeAndHemisphere) {
    Mesh* c = tarnBuildCone(3, 2, 4, 0);
    EXPECT_EQ(c->texCoords, nullptr);
    expectVec(c->positions[0], 0, 3, 0, 0);
    expectVec(c->positions[1], 0, 0, 2, 1e-6);
    expectVec(c->positions[2], 2, 0, 0, 1e-6);
    const int last[] = {0, 4, 1};
    for (int k = 0; k < 3; k++) EXPECT_EQ(c->indices[9 + k], last[k]);
    for (int t = 0; t < 4; t++) {
        const MeshTriangle& tri = c->triangles[t];
        EXPECT_GT(tri.faceNormal.y, 0) << t;
        EXPECT_GT(double(tri.faceNormal.x) * tri.centroid.x + double(tri.faceNormal.z) * tri.centroid.z, 0) << t;
    }
    Mesh* h = tarnBuildHemisphere(4, 2, 0);
    for (int k = 10; k < 15; k++) EXPECT_NEAR(h->positions[k].y, 0, 1e-6) << "equator";
}

Mesh* twoTriangles(int* normalIndices, int* seamPairs, int seamPairCount) {
    // Two triangles folded along the edge 1-2 (a right angle).
    Vec3* positions = copyToHeap<Vec3>({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, -1}});
    int* indices = copyToHeap<int>({0, 1, 2, 1, 4, 2});
    return tarnBuildMesh(indices, positions, nullptr, nullptr, normalIndices, seamPairs, 5, 2, seamPairCount, 0);
}

TEST(MeshNormals, SharedEdgeGetsTheNormalisedSumOfFaceNormals) {
    Mesh* m = twoTriangles(nullptr, nullptr, 0);
    expectVec(m->triangles[0].faceNormal, 0, 0, 1, 1e-6);
    // (1,0,0), (0,0,-1), (0,1,0): (a - c) x (b - c) = (1, 1, -1), normalised.
    const double k = 1 / std::sqrt(3.0);
    expectVec(m->triangles[1].faceNormal, k, k, -k, 1e-6);
    // Shared vertices 1 and 2: the two unit face normals added (each once,
    // whatever the areas) and normalised.
    double sx = k, sy = k, sz = 1 - k, l = std::sqrt(sx * sx + sy * sy + sz * sz);
    expectVec(m->normals[1], sx / l, sy / l, sz / l, 1e-6);
    expectVec(m->normals[2], sx / l, sy / l, sz / l, 1e-6);
    expectVec(m->normals[0], 0, 0, 1, 1e-6);
    // Vertex 3 belongs to no triangle: the fallback normal, still unit.
    expectVec(m->normals[3], 0, 0, 1, 0);
}

TEST(MeshNormals, SeamPairsCopyNormalsOnlyWithNormalIndices) {
    // Vertex 3 duplicates vertex 0; normalIndices send triangle 2 (which
    // uses 3) to 0, and the pair (3, 0) copies the result back.
    Vec3* positions = copyToHeap<Vec3>({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, -1, 0}, {0, 0, 1}});
    int* indices = copyToHeap<int>({0, 1, 2, 3, 4, 1, 3, 5, 2});
    int* normalIndices = copyToHeap<int>({0, 1, 2, 0, 4, 1, 0, 5, 2});
    int* pairs = copyToHeap<int>({3, 0});
    Mesh* with = tarnBuildMesh(indices, positions, nullptr, nullptr, normalIndices, pairs, 6, 3, 1, 0);
    expectVec(with->normals[3], with->normals[0].x, with->normals[0].y, with->normals[0].z, 0);
    EXPECT_GT(length(with->normals[0]), 0.99);

    Vec3* positions2 = copyToHeap<Vec3>({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, -1, 0}, {0, 0, 1}});
    int* indices2 = copyToHeap<int>({0, 1, 2, 3, 4, 1, 3, 5, 2});
    int* pairs2 = copyToHeap<int>({3, 0});
    Mesh* without = tarnBuildMesh(indices2, positions2, nullptr, nullptr, nullptr, pairs2, 6, 3, 1, 0);
    // Vertex 0 only touches triangle 0 (+z); vertex 3 the other two.
    expectVec(without->normals[0], 0, 0, 1, 1e-6);
    EXPECT_GT(std::fabs(without->normals[3].z - without->normals[0].z) + std::fabs(without->normals[3].x), 0.1);
}

TEST(MeshNormals, ZeroAreaTrianglesAndPointMeshesStayFinite) {
    // All corners at the origin: every triangle has zero area.
    Vec3* positions = copyToHeap<Vec3>({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
    int* indices = copyToHeap<int>({0, 1, 2});
    Mesh* m = tarnBuildMesh(indices, positions, nullptr, nullptr, nullptr, nullptr, 3, 1, 0, 0);
    EXPECT_EQ(m->radius, 0.0f);
    expectFiniteUnitNormals(m, "point mesh");
    // A degenerate triangle beside a real one takes its corners' direction.
    Vec3* p2 = copyToHeap<Vec3>({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 1, 0}});
    int* i2 = copyToHeap<int>({0, 1, 2, 1, 2, 3});
    Mesh* m2 = tarnBuildMesh(i2, p2, nullptr, nullptr, nullptr, nullptr, 4, 2, 0, 0);
    expectFiniteUnitNormals(m2, "sliver");
    expectVec(m2->triangles[1].faceNormal, 0, 0, 1, 1e-6);
    expectVec(m2->normals[1], 0, 0, 1, 1e-6);   // the sliver added nothing
}

TEST(MeshTangents, HandednessSignFollowsTheTextureAxes) {
    // A quad in z = 0 facing +z, s along +x. With t along +y the texture's t
    // axis runs along N x T = z x x = +y: w is -1. With t flipped, +1.
    for (int flip = 0; flip < 2; flip++) {
        Vec3* positions = copyToHeap<Vec3>({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
        float t0 = flip ? 1.0f : 0.0f, t1 = flip ? 0.0f : 1.0f;
        float* uv = copyToHeap<float>({0, t0, 0, 1, t0, 0, 1, t1, 0, 0, t1, 0});
        int* indices = copyToHeap<int>({0, 1, 2, 0, 2, 3});
        Mesh* m = tarnBuildMesh(indices, positions, uv, nullptr, nullptr, nullptr, 4, 2, 0, MESH_TANGENTS);
        ASSERT_NE(m->tangents, nullptr);
        for (int i = 0; i < 4; i++) {
            EXPECT_NEAR(m->tangents[4 * i], 1, 1e-6);
            EXPECT_NEAR(m->tangents[4 * i + 1], 0, 1e-6);
            EXPECT_NEAR(m->tangents[4 * i + 2], 0, 1e-6);
            EXPECT_EQ(m->tangents[4 * i + 3], flip ? 1.0f : -1.0f) << "flip " << flip << " vertex " << i;
        }
    }
    // The tangent is made orthogonal to the normal: a box face's tangents
    // lie in the face.
    Mesh* box = tarnBuildBox(1, MESH_TANGENTS);
    for (int i = 0; i < 24; i++) {
        const float* t = &box->tangents[4 * i];
        const Vec3& n = box->normals[i];
        EXPECT_NEAR(t[0] * n.x + t[1] * n.y + t[2] * n.z, 0, 1e-6);
        EXPECT_NEAR(std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]), 1, 1e-6);
        EXPECT_TRUE(t[3] == 1.0f || t[3] == -1.0f);
    }
}

TEST(MeshDerivedArrays, SphereTexCoordsAndNormalColorsFromNormals) {
    const Vec3 normals[] = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}};
    float* st = tarnSphereTexCoords(normals, 4);
    float* rgb = tarnNormalColors(normals, 4);
    const float expectedSt[4][2] = {{0.5f, 0.5f}, {0.75f, 0.5f}, {0.5f, 1.0f}, {1.0f, 0.5f}};
    for (int i = 0; i < 4; i++) {
        EXPECT_FLOAT_EQ(st[3 * i], expectedSt[i][0]) << i;
        EXPECT_FLOAT_EQ(st[3 * i + 1], expectedSt[i][1]) << i;
        EXPECT_EQ(st[3 * i + 2], 0.0f);
        EXPECT_FLOAT_EQ(rgb[3 * i], normals[i].x * 0.5f + 0.5f);
        EXPECT_FLOAT_EQ(rgb[3 * i + 1], normals[i].y * 0.5f + 0.5f);
        EXPECT_FLOAT_EQ(rgb[3 * i + 2], normals[i].z * 0.5f + 0.5f);
    }
    std::free(st);
    std::free(rgb);
    // Options derive them only when the creator gave none.
    Mesh* generated = tarnBuildCone(1, 1, 6, MESH_SPHERE_TEXCOORDS | MESH_NORMAL_COLORS);
    ASSERT_NE(generated->texCoords, nullptr);
    ASSERT_NE(generated->colors, nullptr);
    EXPECT_FLOAT_EQ(generated->colors[1], generated->normals[0].y * 0.5f + 0.5f);
    Mesh* kept = tarnBuildBox(1, MESH_SPHERE_TEXCOORDS);
    EXPECT_EQ(kept->texCoords[3 * 2], 1.0f);   // the box's own (1, 1)
}

TEST(MeshFlat, EveryTriangleGetsItsOwnVerticesAndFaceNormals) {
    const Vec3 positions[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}};
    const int indices[] = {0, 1, 2, 1, 3, 2};
    const float uv[] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
    Mesh* m = tarnBuildFlatMesh(indices, positions, uv, nullptr, 4, 2, 0);
    ASSERT_EQ(m->vertexCount, 6);
    for (int k = 0; k < 6; k++) {
        EXPECT_EQ(m->indices[k], k);
        EXPECT_EQ(std::memcmp(&m->positions[k], &positions[indices[k]], sizeof(Vec3)), 0);
        EXPECT_EQ(m->texCoords[3 * k], uv[3 * indices[k]]);
        const Vec3& face = m->triangles[k / 3].faceNormal;
        expectVec(m->normals[k], face.x, face.y, face.z, 1e-6);
    }
    EXPECT_EQ(m->colors, nullptr);
    expectVec(m->center, (0 + 1 + 0 + 1 + 0 + 0) / 6.0, (0 + 0 + 1 + 0 + 0 + 1) / 6.0, -1 / 6.0, 1e-6);
}

}  // namespace
