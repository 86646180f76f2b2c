// Lattice value noise in fixed point. Expected permutation and values come
// from tests/unit/expected/noise_and_cloud.py, which computes them outside
// the engine from the documented definitions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "engine/geometry/math.h"
#include "engine/geometry/noise.h"
#include "unit/expected/noise_table.h"

namespace {

// The first noise call of the process happens here, before any case, so
// what it took from the shared generator can be checked.
struct FirstNoiseCall : ::testing::Environment {
    static uint32_t seedBefore, seedAfter;
    void SetUp() override {
        tarnRandomSeed = 0;
        for (int i = 0; i < 3; i++) tarnRandom();   // as the point cloud does first
        seedBefore = tarnRandomSeed;
        tarnNoiseInit();
        seedAfter = tarnRandomSeed;
    }
};
uint32_t FirstNoiseCall::seedBefore, FirstNoiseCall::seedAfter;
const auto* const environment = ::testing::AddGlobalTestEnvironment(new FirstNoiseCall);

TEST(NoiseInit, ShufflesWith1024DrawsOnceAndNeverAgain) {
    EXPECT_EQ(FirstNoiseCall::seedAfter, kNoiseSeedAfterInit);
    int differing = 0;
    for (int i = 0; i < 1024; i++) differing += noisePermutation[i] != kNoisePermutation[i];
    EXPECT_EQ(differing, 0) << "entries of the shuffled table";

    int sorted[1024];
    std::copy(noisePermutation, noisePermutation + 1024, sorted);
    std::sort(sorted, sorted + 1024);
    for (int i = 0; i < 1024; i++) ASSERT_EQ(sorted[i], i);
    int fixedPoints = 0;
    for (int i = 0; i < 1024; i++) fixedPoints += noisePermutation[i] == i;
    EXPECT_LT(fixedPoints, 20);   // shuffled, not the identity

    int before[1024];
    std::copy(noisePermutation, noisePermutation + 1024, before);
    uint32_t seed = tarnRandomSeed;
    tarnNoiseInit();
    tarnNoise3(5000, -70, 12);
    EXPECT_EQ(tarnRandomSeed, seed);
    EXPECT_TRUE(std::equal(before, before + 1024, noisePermutation));
}

TEST(Noise, HashReadsThePermutationThreeLevelsDeep) {
    for (const HashSample& h : kHashSamples)
        EXPECT_EQ(tarnNoiseHash(h.x, h.y, h.z), h.value) << h.x << " " << h.y << " " << h.z;
    // Lattice coordinates wrap every 1024 steps, negative ones too.
    EXPECT_EQ(tarnNoiseHash(-1, 0, 0), tarnNoiseHash(1023, 0, 0));
    EXPECT_EQ(tarnNoiseHash(2, -3, 1030), tarnNoiseHash(2, 1021, 6));
}

TEST(Noise, ValuesOfTheThreeVariantsMatchTheTable) {
    for (const NoiseSample& n : kNoiseSamples) {
        SCOPED_TRACE(testing::Message() << "at " << n.x << ", " << n.y << ", " << n.z);
        EXPECT_EQ(tarnNoise3(n.x, n.y, n.z), n.smooth);
        EXPECT_EQ(tarnNoise3Linear(n.x, n.y, n.z), n.linear);
        EXPECT_EQ(tarnNoise3Tiled(n.x, n.y, n.z, 15, 31, 7), n.tiled);
    }
}

TEST(Noise, LatticePointsEqualTheHash) {
    for (int x = -4; x <= 4; x++)
        for (int y = -3; y <= 3; y++)
            for (int z = -2; z <= 2; z++) {
                EXPECT_EQ(tarnNoise3(x * 1024, y * 1024, z * 1024), tarnNoiseHash(x, y, z));
                EXPECT_EQ(tarnNoise3Linear(x * 1024, y * 1024, z * 1024), tarnNoiseHash(x, y, z));
            }
}

TEST(Noise, RepeatsEvery1024LatticeSteps) {
    const int period = 1024 * 1024;
    const int points[][3] = {{0, 0, 0}, {517, -2049, 77777}, {-123456, 98765, -5}, {1023, 1, 512}};
    for (const auto& q : points) {
        int v = tarnNoise3(q[0], q[1], q[2]);
        EXPECT_EQ(tarnNoise3(q[0] + period, q[1], q[2]), v);
        EXPECT_EQ(tarnNoise3(q[0], q[1] - period, q[2]), v);
        EXPECT_EQ(tarnNoise3(q[0], q[1], q[2] + 3 * period), v);
    }
}

TEST(Noise, NegativeCoordinatesFloorIntoTheCellBelow) {
    // (-1, 0, 0) is cell -1 with fraction 1023: almost all of the weight on
    // its right neighbour, lattice point 0.
    int left = tarnNoiseHash(-1, 0, 0), right = tarnNoiseHash(0, 0, 0);
    int v = tarnNoise3(-1, 0, 0);
    EXPECT_LE(std::abs(v - right), 2);
    EXPECT_EQ(tarnNoise3(-1024, 0, 0), left);
    // Halfway, the smooth weight is exactly one half.
    EXPECT_NEAR(tarnNoise3(-512, 0, 0), (left + right) / 2.0, 1.0);
}

TEST(Noise, SmoothAndLinearWeights) {
    int h0 = tarnNoiseHash(7, 2, 9), h1 = tarnNoiseHash(8, 2, 9);
    int x0 = 7 * 1024, y = 2 * 1024, z = 9 * 1024;
    // At the half step both weights are 512.
    EXPECT_EQ(tarnNoise3(x0 + 512, y, z), tarnNoise3Linear(x0 + 512, y, z));
    // A quarter step: linear takes a quarter of the way, smooth only 160/1024
    // (3t^2 - 2t^3 at t = 1/4 is 0.15625).
    EXPECT_NEAR(tarnNoise3Linear(x0 + 256, y, z), h0 + (h1 - h0) * 0.25, 1.0);
    EXPECT_NEAR(tarnNoise3(x0 + 256, y, z), h0 + (h1 - h0) * 0.15625, 1.0);
}

TEST(Noise, ResultsStayWithin0To1023) {
    uint32_t state = 12345;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return int32_t(state) >> 4;   // both signs, wide range
    };
    int low = 1023, high = 0;
    for (int i = 0; i < 200000; i++) {
        int x = next(), y = next(), z = next();
        for (int v : {tarnNoise3(x, y, z), tarnNoise3Linear(x, y, z), tarnNoise3Tiled(x, y, z, 15, 63, 1023)}) {
            ASSERT_GE(v, 0);
            ASSERT_LE(v, 1023);
            low = std::min(low, v);
            high = std::max(high, v);
        }
    }
    EXPECT_LT(low, 50);
    EXPECT_GT(high, 970);
}

TEST(Noise, TiledVariantRepeatsWithItsMasks) {
    const int points[][3] = {{100, 200, 300}, {-5000, 7000, -123}, {65535, 0, 99999}};
    for (const auto& q : points) {
        int v = tarnNoise3Tiled(q[0], q[1], q[2], 15, 31, 7);
        EXPECT_EQ(tarnNoise3Tiled(q[0] + 16 * 1024, q[1], q[2], 15, 31, 7), v);
        EXPECT_EQ(tarnNoise3Tiled(q[0], q[1] - 32 * 1024, q[2], 15, 31, 7), v);
        EXPECT_EQ(tarnNoise3Tiled(q[0], q[1], q[2] + 8 * 1024, 15, 31, 7), v);
    }
    // Each mask wraps its own axis: 16, 32 and 8 lattice steps.
    EXPECT_EQ(tarnNoise3Tiled(3 * 1024, 4 * 1024, 5 * 1024, 15, 31, 7),
              tarnNoise3Tiled(19 * 1024, 36 * 1024, 13 * 1024, 15, 31, 7));
}

}  // namespace
