// Screen primitives' arithmetic: strobe values over a period, the graph's
// bar colours, and the widening of depth bytes into grey texels.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/screen_primitives.h"

namespace {

TEST(ScreenValues, StrobeFallsFromItsLevelOncePerPeriod) {
    struct Case {
        float time, level, frequency, decay, value;
    } cases[] = {
        // period 0.5, falling to 0 after a quarter of it (decay 4)
        {0.0f, 0.8f, 2.0f, 4.0f, 0.8f},
        {0.0625f, 0.8f, 2.0f, 4.0f, 0.4f},
        {0.125f, 0.8f, 2.0f, 4.0f, 0.0f},
        {0.3f, 0.8f, 2.0f, 4.0f, 0.0f},
        {0.5f, 0.8f, 2.0f, 4.0f, 0.8f},       // the next period starts at the level
        {0.5625f, 0.8f, 2.0f, 4.0f, 0.4f},
        {10.0625f, 0.8f, 2.0f, 4.0f, 0.4f},
        // decay 1: reaches 0 only at the period's end; below 1 never
        {0.375f, 1.0f, 2.0f, 1.0f, 0.25f},
        {0.25f, 1.0f, 2.0f, 0.5f, 0.75f},
        // before time 0 the phase is negative: the full level
        {-0.0625f, 0.8f, 2.0f, 4.0f, 0.8f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(tarnStrobeLevel(c.time, c.level, c.frequency, c.decay), c.value, 1e-6)
            << "time " << c.time << " decay " << c.decay;
}

TEST(ScreenValues, GraphColourChangesEvery64Bars) {
    // Bands of 64 bars: red on even bands; green and blue from bits 1 and 2
    // of band + 1, clamped to 1 by OpenGL.
    const float expected[8][3] = {{1, 0, 0}, {0, 2, 0}, {1, 2, 0}, {0, 0, 4},
                                  {1, 0, 4}, {0, 2, 4}, {1, 2, 4}, {0, 0, 0}};
    for (int i = 0; i < 512; ++i) {
        float rgb[3];
        tarnGraphBarColor(i, rgb);
        for (int k = 0; k < 3; ++k) ASSERT_EQ(rgb[k], expected[i / 64][k]) << "bar " << i << " channel " << k;
    }
}

TEST(ScreenValues, DepthBytesWidenInPlaceIntoFourEqualBytes) {
    std::vector<unsigned char> buffer(4 * 5, 0xEE);
    const unsigned char depths[] = {0, 64, 128, 200, 255};
    for (int i = 0; i < 5; ++i) buffer[i] = depths[i];
    tarnWidenDepthBytes(buffer.data(), 5);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(buffer[i], depths[i / 4]) << i;
}

}  // namespace
