// Point-set shadowing: the hiding test's edges, the recursion against the
// all-pairs test, and the mesh-to-spheres radii.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "engine/geometry/scratch.h"
#include "engine/particles/point_shadows.h"
#include "support/gl_context.h"

namespace {

struct Colors {
    float* data;
    explicit Colors(float* d) : data(d) {}
    ~Colors() { std::free(data); }
    float grey(int i) const { return data[3 * i]; }
};

// The whole sets tested pair by pair, clamped like the routine's colours.
std::vector<float> bruteForce(const std::vector<Vec3>& points, const std::vector<Vec3>& occluders, Vec3 light,
                              float radius, float attenuation) {
    std::vector<ShadowPoint> p, o;
    for (const Vec3& v : points) p.push_back(tarnToShadowPoint(light, v));
    for (const Vec3& v : occluders) o.push_back(tarnToShadowPoint(light, v));
    std::vector<float> factors(points.size(), 1.0f);
    tarnShadowLeaf(p.data(), int(p.size()), o.data(), int(o.size()), factors.data(), radius, attenuation);
    for (float& f : factors) f = std::fmin(1.0f, std::fmax(0.0f, f));
    return factors;
}

class PointShadows : public ::testing::Test {
protected:
    void SetUp() override {
        recordReports();
        recordedReports().clear();
    }
    void TearDown() override {
        EXPECT_EQ(tarnScratchTop(), tarnScratchPoolStart()) << "scratch memory not released";
        EXPECT_TRUE(recordedReports().empty());
    }
};

TEST_F(PointShadows, ShadowPointIsDirectionTowardTheLightAndDistance) {
    const ShadowPoint s = tarnToShadowPoint({1, 2, 3}, {1, 2, -1});
    EXPECT_FLOAT_EQ(s.x, 0.0f);
    EXPECT_FLOAT_EQ(s.y, 0.0f);
    EXPECT_FLOAT_EQ(s.z, 1.0f);
    EXPECT_FLOAT_EQ(s.w, 4.0f);
    const ShadowPoint atLight = tarnToShadowPoint({1, 2, 3}, {1, 2, 3});
    EXPECT_EQ(atLight.w, 0.0f);
    EXPECT_TRUE(std::isfinite(atLight.x) && std::isfinite(atLight.y) && std::isfinite(atLight.z));
}

TEST_F(PointShadows, WithoutOccludersEveryPointIsWhite) {
    std::vector<Vec3> points;
    for (int i = 0; i < 100; ++i) points.push_back({float(i % 7), float(i % 5) - 2.0f, float(i) * 0.1f - 3.0f});
    Colors colors(tarnPointShadows(points.data(), int(points.size()), nullptr, 0, {0, 10, 0}, 1.0f, 0.5f));
    ASSERT_NE(colors.data, nullptr);
    for (int i = 0; i < int(points.size()) * 3; ++i) EXPECT_EQ(colors.data[i], 1.0f);
}

// One line of points away from the light at the origin, along -z; occluders
// on that line at distances 5 and 10 (radius 1).
TEST_F(PointShadows, PointsBehindOccludersInLineTakeTheAttenuationOnceEach) {
    const Vec3 light{0, 0, 0};
    const std::vector<Vec3> occluders{{0, 0, -5}, {0, 0, -10}};
    struct Case {
        float z;                 // the point at (0, 0, z)
        float attenuation;
        float grey;
    } cases[] = {
        {-3.0f, 0.5f, 1.0f},     // before both
        {-6.0f, 0.5f, 1.0f},     // exactly at the first's far side: not darkened (strict test)
        {-6.01f, 0.5f, 0.5f},    // just beyond it
        {-11.0f, 0.5f, 0.5f},    // at the second's far side: only the first counts
        {-12.0f, 0.5f, 0.25f},   // behind both
        {-12.0f, 2.0f, 1.0f},    // factor 4, clamped
        {-12.0f, -1.0f, 1.0f},   // factor (-1)^2 = 1
        {-6.5f, -1.0f, 0.0f},    // factor -1, clamped to 0
    };
    for (const Case& c : cases) {
        // Enough points to go through the splitting: the tested one first,
        // nine more sideways and out of every shadow.
        std::vector<Vec3> points{{0, 0, c.z}};
        for (int i = 1; i < 12; ++i) points.push_back({float(i) * 3.0f, float(i % 3), -4.0f});
        Colors colors(tarnPointShadows(points.data(), int(points.size()), occluders.data(), 2, light, 1.0f,
                                       c.attenuation));
        EXPECT_EQ(colors.grey(0), c.grey) << "z " << c.z << " attenuation " << c.attenuation;
        EXPECT_EQ(colors.data[1], colors.data[0]);
        EXPECT_EQ(colors.data[2], colors.data[0]);
        for (int i = 1; i < int(points.size()); ++i) EXPECT_EQ(colors.grey(i), 1.0f) << i;
    }
}

// Random scenes of a few thousand points and occluders; the recursion must
// give exactly the colours of the all-pairs test. Points clustered near the
// occluders make many points sit close to splitting planes and shadows.
TEST_F(PointShadows, RecursionEqualsAllPairsOnRandomScenes) {
    struct Scene {
        unsigned seed;
        int points, occluders;
        float radius, attenuation;
        Vec3 light;
    } scenes[] = {
        {1, 3000, 1000, 0.3f, 0.7f, {0, 0, 0}},
        {2, 4000, 500, 1.0f, 0.5f, {20, 5, -3}},
        {3, 2000, 2000, 0.1f, 0.9f, {0, 30, 0}},
        {4, 3000, 300, 2.0f, 0.5f, {0.5f, 0.5f, 0.5f}},   // light inside the cloud
    };
    for (const Scene& s : scenes) {
        std::mt19937 rng(s.seed);
        std::uniform_real_distribution<float> box(-10.0f, 10.0f), near(-1.5f, 1.5f);
        std::vector<Vec3> occluders, points;
        for (int j = 0; j < s.occluders; ++j) occluders.push_back({box(rng), box(rng), box(rng)});
        for (int i = 0; i < s.points; ++i) {
            if (i % 2) {
                points.push_back({box(rng), box(rng), box(rng)});
            } else {
                const Vec3& o = occluders[rng() % occluders.size()];
                points.push_back({o.x + near(rng), o.y + near(rng), o.z + near(rng)});
            }
        }
        const std::vector<float> expected = bruteForce(points, occluders, s.light, s.radius, s.attenuation);
        Colors colors(tarnPointShadows(points.data(), s.points, occluders.data(), s.occluders, s.light, s.radius,
                                       s.attenuation));
        int shadowed = 0, different = 0;
        for (int i = 0; i < s.points; ++i) {
            shadowed += expected[i] < 1.0f;
            different += colors.grey(i) != expected[i];
        }
        EXPECT_EQ(different, 0) << "seed " << s.seed;
        // The scene must actually test something.
        EXPECT_GT(shadowed, s.points / 20) << "seed " << s.seed;
        EXPECT_LT(shadowed, s.points) << "seed " << s.seed;
    }
}

// Every point lies in the plane z = 0 through the light: the first split
// plane holds them all, and each factor must come back to its own point.
TEST_F(PointShadows, PointsOnTheSplittingPlaneKeepTheirOwnFactors) {
    std::vector<Vec3> points, occluders;
    for (int i = 0; i < 40; ++i)
        for (int j = 0; j < 40; ++j) points.push_back({float(i) - 19.5f, float(j) - 19.5f, 0.0f});
    for (int k = 0; k < 30; ++k) occluders.push_back({float(k % 6) * 3.0f - 8.0f, float(k / 6) * 3.0f - 7.0f, 0.0f});
    const Vec3 light{0.25f, 0.75f, 0.0f};
    const std::vector<float> expected = bruteForce(points, occluders, light, 0.8f, 0.5f);
    Colors colors(tarnPointShadows(points.data(), int(points.size()), occluders.data(), int(occluders.size()), light,
                                   0.8f, 0.5f));
    int shadowed = 0;
    for (int i = 0; i < int(points.size()); ++i) {
        ASSERT_EQ(colors.grey(i), expected[i]) << i;
        shadowed += expected[i] < 1.0f;
    }
    EXPECT_GT(shadowed, 50);
}

// Large sets whose split fits the scratch pool: every level may hold only
// what its two groups really contain. Points and occluders fill a cube
// around the light, so each split halves the directions. A sample of the
// points is checked against the all-pairs test, so the large run is also
// right, not only finished.
TEST_F(PointShadows, LargeSetsFitTheScratchPool) {
    ScopedEnv keepRunning("FUCK_TARN", "");   // an exhausted pool reports and goes on
    const struct {
        int points, occluders;
        float radius;
    } sizes[] = {{200000, 200000, 0.02f}, {400000, 20000, 0.06f}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.points << " points, " << size.occluders << " occluders");
        std::mt19937 rng(unsigned(size.points + size.occluders));
        std::uniform_real_distribution<float> box(-10.0f, 10.0f);
        std::vector<Vec3> points(std::size_t(size.points)), occluders(std::size_t(size.occluders));
        for (Vec3& o : occluders) o = {box(rng), box(rng), box(rng)};
        for (Vec3& p : points) p = {box(rng), box(rng), box(rng)};
        const Vec3 light{0.3f, -0.2f, 0.1f};
        recordedReports().clear();
        Colors colors(tarnPointShadows(points.data(), size.points, occluders.data(), size.occluders, light,
                                       size.radius, 0.5f));
        ASSERT_NE(colors.data, nullptr);
        EXPECT_TRUE(recordedReports().empty()) << recordedReports().front().text;
        recordedReports().clear();

        std::vector<Vec3> sample;
        std::vector<int> indices;
        for (int i = 0; i < size.points; i += size.points / 400) {
            sample.push_back(points[std::size_t(i)]);
            indices.push_back(i);
        }
        const std::vector<float> expected = bruteForce(sample, occluders, light, size.radius, 0.5f);
        int shadowed = 0;
        for (std::size_t k = 0; k < sample.size(); ++k) {
            EXPECT_EQ(colors.grey(indices[k]), expected[k]) << "point " << indices[k];
            shadowed += expected[k] < 1.0f;
        }
        EXPECT_GT(shadowed, int(sample.size()) / 20);
        EXPECT_LT(shadowed, int(sample.size()));
    }
}

TEST_F(PointShadows, MeshSphereRadiiAreQuarterPerimetersAveragedPerVertex) {
    // Two triangles sharing an edge; vertex 4 is in no triangle. Room for
    // two centre entries.
    std::vector<Vec3> positions{{0, 0, 0}, {3, 0, 0}, {0, 4, 0}, {3, 4, 0}, {9, 9, 9}, {}, {}};
    std::vector<Vec3> normals(7, Vec3{0, 0, 0});
    const int triangles[] = {0, 1, 2, 1, 3, 2};   // both counter-clockwise seen from +z, perimeter 12
    const float extra = 0.125f;

    int count = 5;
    float* plain = tarnMeshSphereRadii(positions.data(), normals.data(), &count, triangles, 2, 2, extra, 0);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(count, 5);
    const float expectedPlain[] = {3, 3, 3, 3, 0, extra, extra};
    for (int i = 0; i < 7; ++i) EXPECT_FLOAT_EQ(plain[i], expectedPlain[i]) << i;
    std::free(plain);

    float* centred = tarnMeshSphereRadii(positions.data(), normals.data(), &count, triangles, 2, 1, extra, 1);
    ASSERT_NE(centred, nullptr);
    EXPECT_EQ(count, 7);
    // Shared vertices: (3 + 3) / 2 = 3 from both triangles; centres start at e.
    const float expectedCentred[] = {3, 3, 3, 3, 0, 3, 3, extra};
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(centred[i], expectedCentred[i]) << i;
    std::free(centred);
    // The first centre: centroid (1, 4/3, 0) moved 0.3 against its normal +z.
    EXPECT_FLOAT_EQ(positions[5].x, 1.0f);
    EXPECT_FLOAT_EQ(positions[5].y, 4.0f / 3.0f);
    EXPECT_FLOAT_EQ(positions[5].z, -0.3f);
    EXPECT_FLOAT_EQ(normals[5].z, 1.0f);
    EXPECT_FLOAT_EQ(positions[6].x, 2.0f);
    EXPECT_FLOAT_EQ(positions[6].y, 8.0f / 3.0f);
}

}  // namespace
