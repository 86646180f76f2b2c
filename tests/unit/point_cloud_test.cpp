// The point cloud against a table computed outside the engine from the
// documented rejection sampling (tests/unit/expected/noise_and_cloud.py),
// consumed in the start-up's order: the noise texture's 65536 draws come
// first, and the noise table is shuffled after the first candidate's three
// draws. Runs in a fresh process: it needs the engine's noise table not yet
// built.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "demo/content.h"
#include "engine/geometry/math.h"
#include "support/gl_context.h"
#include "unit/expected/point_cloud_table.h"

// The allocator's own entry, so that the replacement below can pass calls on.
extern "C" void* __libc_malloc(std::size_t size);

namespace {
// Set to make the next request of exactly the cloud's size fail, as on a
// machine out of memory.
bool failCloudAllocation = false;
}  // namespace

// Every allocation of this test program passes through here.
extern "C" void* malloc(std::size_t size) {
    if (failCloudAllocation && size == sizeof(Vec3) * kCloudPoints) {
        failCloudAllocation = false;
        return nullptr;
    }
    return __libc_malloc(size);
}

namespace {

uint32_t fnv1a(const Vec3* points, int count) {
    uint32_t h = 0x811C9DC5u;
    for (int i = 0; i < count; i++)
        for (float c : {points[i].x, points[i].y, points[i].z}) {
            uint32_t bits;
            std::memcpy(&bits, &c, sizeof bits);
            for (int shift = 0; shift < 32; shift += 8) {
                h ^= (bits >> shift) & 0xFFu;
                h *= 0x01000193u;
            }
        }
    return h;
}

}  // namespace

TEST(PointCloud, SameEightThousandPointsAsTheTable) {
    ASSERT_EQ(tarnRandomSeed, 0u) << "the engine's generator is untouched so far";
    for (int i = 0; i < 65536; i++) tarnRandom();
    createPointCloud(kCloudBand);

    ASSERT_EQ(cloudPointCount, kCloudPoints);
    for (const CloudSample& s : kCloudSamples) {
        const Vec3& p = cloudPoints[s.index];
        EXPECT_EQ(p.x, s.x) << "point " << s.index;
        EXPECT_EQ(p.y, s.y) << "point " << s.index;
        EXPECT_EQ(p.z, s.z) << "point " << s.index;
    }
    EXPECT_EQ(fnv1a(cloudPoints, cloudPointCount), kCloudChecksum) << "some point differs from the table";
    EXPECT_EQ(tarnRandomSeed, kCloudSeedAfter) << "the generator advanced by exactly the table's draws";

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

// Without memory for the points the search must not start: the report is
// fatal, and where fatal reports return the cloud stays empty. Each case
// runs in a child process of its own (the cloud's array is allocated once).
TEST(PointCloud, NoMemoryForThePointsIsReported) {
    recordReports();
    EXPECT_EXIT(
        {
            cloudPoints = nullptr;   // as at start-up, also after the case above
            failCloudAllocation = true;
            createPointCloud(kCloudBand);
        },
        testing::ExitedWithCode(1), "out of memory");
    EXPECT_EXIT(
        {
            setenv("FUCK_TARN", "", 1);
            cloudPoints = nullptr;
            failCloudAllocation = true;
            createPointCloud(kCloudBand);
            const bool reported = recordedReports().size() == 1 && recordedReports()[0].text == "out of memory";
            std::exit(reported && cloudPointCount == 0 && cloudPoints == nullptr ? 0 : 3);
        },
        testing::ExitedWithCode(0), "out of memory");
}

TEST(PointCloud, ABandNoCellReachesEndsInKilling) {
    // Band 100 asks for V above 100000, which no cell reaches: after 800000
    // candidates the search reports "killing" and (fatal reports ending the
    // program) the process ends with the fatal exit code.
    recordReports();   // no box to wait on; the text still reaches standard error
    EXPECT_EXIT(createPointCloud(100), testing::ExitedWithCode(1), "killing");
}
