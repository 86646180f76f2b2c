// The point cloud against an independent computation of its rejection
// sampling: a generator, lattice noise and candidate test written out here
// from their definitions, consumed in the start-up's order (the noise texture's
// 65536 draws come first; the noise table is shuffled after the first
// candidate's three draws). Runs in a fresh process: it needs the engine's
// noise table not yet built.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "demo/content.h"
#include "engine/geometry/math.h"
#include "support/gl_context.h"

namespace {

struct Reference {
    uint32_t seed = 0;
    int perm[1024];
    bool permReady = false;

    uint32_t step() { return seed = seed * 69069u + 1u; }
    int random() { return int(step() >> 17); }
    float randomFloat() { return static_cast<float>(double(step()) / 4294967296.0); }

    int hash(int x, int y, int z) { return perm[(perm[(perm[z & 1023] + y) & 1023] + x) & 1023]; }
    static int weight(int f) { return ((1536 - f) * f * f) >> 19; }
    int noise(int x, int y, int z) {
        if (!permReady) {
            permReady = true;
            for (int i = 0; i < 1024; i++) perm[i] = i;
            for (int i = 0; i < 1024; i++) {
                int j = random() & 1023;
                std::swap(perm[i], perm[j]);
            }
        }
        int X = x >> 10, Y = y >> 10, Z = z >> 10;
        int a = weight(x & 1023), b = weight(y & 1023), c = weight(z & 1023);
        int s[2];
        for (int k = 0; k < 2; k++)
            s[k] = ((hash(X, Y, Z + k) * (1024 - a) + hash(X + 1, Y, Z + k) * a) * (1024 - b) +
                    (hash(X, Y + 1, Z + k) * (1024 - a) + hash(X + 1, Y + 1, Z + k) * a) * b) >>
                   15;
        return ((1024 - c) * s[0] + c * s[1]) >> 15;
    }

    // One rounding from the exact double value to float. (The volatile keeps
    // the vectoriser from computing the three coordinates another way.)
    static float coordinate(int cell, float offset) {
        volatile double exact = 4.0 * (cell + double(offset));
        return static_cast<float>(exact);
    }

    std::vector<Vec3> cloud(int band) {
        std::vector<Vec3> points;
        while (points.size() < 8000) {
            int X = random() % 32, Y = random() % 32, Z = random() % 32;
            int dx = X - 16, dy = Y - 16, dz = Z - 16;
            double dist = std::sqrt(double(dx * dx + dy * dy + dz * dz));
            float F = static_cast<float>((1 - dist * 0.0625) * 1024);
            int sum = noise(334 * X + 105, 144 * Y - 471, 94 * Z + 171) +
                      noise(282 * X + 573, 562 * Y - 489, 320 * Z - 181) +
                      noise(312 * X - 417, 96 * Y + 182, 396 * Z + 212) +
                      noise(162 * X + 187, 316 * Y - 712, 222 * Z - 192);
            double V = 4.0 * sum + 16000 - 16.0 * F;
            if (1000.0 * band < V && V < 1000.0 * (band + 2)) {
                float rx = randomFloat(), ry = randomFloat(), rz = randomFloat();
                points.push_back({coordinate(dx, rx), coordinate(dy, ry), coordinate(dz, rz)});
            }
        }
        return points;
    }
};

}  // namespace

TEST(PointCloud, SameEightThousandPointsAsAnIndependentComputation) {
    Reference reference;
    for (int i = 0; i < 65536; i++) reference.random();   // the noise texture
    const std::vector<Vec3> expected = reference.cloud(kCloudBand);

    ASSERT_EQ(tarnRandomSeed, 0u) << "the engine's generator is untouched so far";
    for (int i = 0; i < 65536; i++) tarnRandom();
    createPointCloud(kCloudBand);

    ASSERT_EQ(cloudPointCount, kCloudPoints);
    int differing = 0;
    for (int i = 0; i < kCloudPoints; i++) {
        const Vec3& p = cloudPoints[i];
        if (p.x != expected[i].x || p.y != expected[i].y || p.z != expected[i].z) {
            if (differing++ < 5)
                ADD_FAILURE() << "point " << i << ": (" << p.x << ", " << p.y << ", " << p.z << ") expected ("
                              << expected[i].x << ", " << expected[i].y << ", " << expected[i].z << ")";
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(tarnRandomSeed, reference.seed) << "the generator advanced by exactly the same draws";

    // The shell: every coordinate in [-64, 64); the points spread around the
    // origin at roughly 16 to 24 units.
    double meanDistance = 0;
    for (int i = 0; i < kCloudPoints; i++) {
        const Vec3& p = cloudPoints[i];
        for (float c : {p.x, p.y, p.z}) {
            ASSERT_GE(c, -64.0f);
            ASSERT_LT(c, 64.0f);
        }
        meanDistance += std::sqrt(double(p.x) * p.x + double(p.y) * p.y + double(p.z) * p.z);
    }
    meanDistance /= kCloudPoints;
    EXPECT_GT(meanDistance, 14.0);
    EXPECT_LT(meanDistance, 28.0);
}

TEST(PointCloud, ABandNoCellReachesEndsInKilling) {
    // Band 100 asks for V above 100000, which no cell reaches: after 800000
    // candidates the search reports "killing" and (fatal reports ending the
    // program) the process ends with the fatal exit code.
    recordReports();   // no box to wait on; the text still reaches standard error
    EXPECT_EXIT(createPointCloud(100), testing::ExitedWithCode(1), "killing");
}
