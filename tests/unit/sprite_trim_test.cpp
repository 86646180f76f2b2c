// Trim shapes of a sprite picture: each shape holds everything the mip
// levels up to its own can colour (the repeat included), and cuts away
// what they cannot.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/particles/sprite_trim.h"

namespace {

constexpr int kSize = 32;

// Alpha levels of a picture: level 0 as given, each further level non-zero
// wherever a texel below it is (as a box filter that rounds up would make it).
std::vector<std::vector<uint8_t>> mipLevels(const std::vector<uint8_t>& base) {
    std::vector<std::vector<uint8_t>> levels{base};
    for (int side = kSize / 2; side >= 1; side /= 2) {
        const std::vector<uint8_t>& below = levels.back();
        std::vector<uint8_t> level(std::size_t(side) * side);
        for (int y = 0; y < side; y++)
            for (int x = 0; x < side; x++) {
                const int w = 2 * side;
                level[y * side + x] = std::max({below[2 * y * w + 2 * x], below[2 * y * w + 2 * x + 1],
                                                below[(2 * y + 1) * w + 2 * x], below[(2 * y + 1) * w + 2 * x + 1]});
            }
        levels.push_back(level);
    }
    return levels;
}

SpriteTrim trimOf(const std::vector<std::vector<uint8_t>>& levels) {
    std::vector<const uint8_t*> pointers;
    for (const auto& level : levels) pointers.push_back(level.data());
    SpriteTrim trim;
    tarnSpriteTrimFromLevels(pointers.data(), kSize, int(levels.size()), 0.5f, &trim);
    return trim;
}

// Inside a convex shape (either winding), in level-0 texels.
bool inside(const SpriteShape& shape, double x, double y) {
    int sign = 0;
    for (int i = 0; i < shape.cornerCount; i++) {
        const float* p = shape.corners[i];
        const float* q = shape.corners[(i + 1) % shape.cornerCount];
        const double cross = (q[0] - p[0]) * kSize * (y - p[1] * kSize) - (q[1] - p[1]) * kSize * (x - p[0] * kSize);
        if (std::abs(cross) < 1e-6) continue;
        const int s = cross > 0 ? 1 : -1;
        if (sign && s != sign) return false;
        sign = s;
    }
    return true;
}

double area(const SpriteShape& shape) {
    double a = 0;
    for (int i = 0; i < shape.cornerCount; i++) {
        const float* p = shape.corners[i];
        const float* q = shape.corners[(i + 1) % shape.cornerCount];
        a += double(p[0]) * q[1] - double(q[0]) * p[1];
    }
    return std::abs(a) / 2;
}

// Every point of the quad a bilinear sample of level m can take from a
// non-zero texel: the texel widened by one texel of its level, and its
// copies one repeat to either side, within the quad.
void expectCovered(const SpriteShape& shape, const std::vector<std::vector<uint8_t>>& levels, int upTo,
                   const char* which) {
    for (int m = 0; m <= upTo; m++) {
        const int side = kSize >> m;
        const double cell = 1 << m;
        for (int j = 0; j < side; j++)
            for (int i = 0; i < side; i++) {
                if (!levels[m][j * side + i]) continue;
                for (int dj = -1; dj <= 1; dj++)
                    for (int di = -1; di <= 1; di++) {
                        const double x0 = std::max(0.0, (i + di * side - 0.5) * cell);
                        const double x1 = std::min(double(kSize), (i + di * side + 1.5) * cell);
                        const double y0 = std::max(0.0, (j + dj * side - 0.5) * cell);
                        const double y1 = std::min(double(kSize), (j + dj * side + 1.5) * cell);
                        if (x0 >= x1 || y0 >= y1) continue;
                        for (double x : {x0, x1})
                            for (double y : {y0, y1})
                                ASSERT_TRUE(inside(shape, x, y)) << which << " of level " << upTo << " misses ("
                                                                 << x << ", " << y << ") of level " << m;
                    }
            }
    }
}

}  // namespace

TEST(SpriteTrim, ShapesHoldAllThatTheirLevelsCanColourAndCutTheRest) {
    // A soft disc off the centre, and one lone texel in the last column: the
    // repeat carries it over to the first.
    std::vector<uint8_t> base(kSize * kSize, 0);
    for (int y = 0; y < kSize; y++)
        for (int x = 0; x < kSize; x++)
            if ((x - 14) * (x - 14) + (y - 12) * (y - 12) <= 36) base[y * kSize + x] = 200;
    const auto disc = mipLevels(base);
    base[20 * kSize + 31] = 3;
    const auto wrapped = mipLevels(base);

    for (const auto* levels : {&disc, &wrapped}) {
        const SpriteTrim trim = trimOf(*levels);
        ASSERT_EQ(trim.levels, 6);
        for (int k = 0; k < trim.levels; k++) {
            EXPECT_LE(trim.rectangle[k].cornerCount, 4);
            EXPECT_LE(trim.octagon[k].cornerCount, 8);
            expectCovered(trim.rectangle[k], *levels, k, "rectangle");
            expectCovered(trim.octagon[k], *levels, k, "octagon");
            EXPECT_LE(area(trim.octagon[k]), area(trim.rectangle[k]) + 1e-6) << k;
        }
    }
    // The disc alone: the sharpest level keeps well under half the quad, and
    // the octagon less than its rectangle.
    const SpriteTrim trim = trimOf(disc);
    EXPECT_LT(area(trim.rectangle[0]), 0.3);
    EXPECT_LT(area(trim.octagon[0]), area(trim.rectangle[0]) * 0.9);
    // The lone texel at the right edge reaches the left edge through the repeat.
    const SpriteTrim withTexel = trimOf(wrapped);
    EXPECT_TRUE(inside(withTexel.rectangle[0], 0.0, 20.5));
    EXPECT_FALSE(inside(trim.rectangle[0], 0.0, 20.5));
}

TEST(SpriteTrim, AFullyTransparentPictureDrawsNothing) {
    const auto levels = mipLevels(std::vector<uint8_t>(kSize * kSize, 0));
    const SpriteTrim trim = trimOf(levels);
    ASSERT_EQ(trim.levels, 6);
    for (int k = 0; k < trim.levels; k++) {
        EXPECT_EQ(trim.rectangle[k].cornerCount, 0);
        EXPECT_EQ(trim.octagon[k].cornerCount, 0);
    }
}
