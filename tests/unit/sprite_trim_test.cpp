// Trim shapes of a sprite picture: each shape holds every point of the quad
// where a bilinear sample of the mip levels up to its own is not zero (the
// repeat included), and is no larger than its sides allow.
//
// The expected values come from the bilinear filter as GL defines it: at
// texel coordinate u (in texels of the level), the sample blends texels
// i0 = floor(u - 1/2) and i0 + 1 (wrapped), with weights 1 - f and f,
// f = frac(u - 1/2); the same along v.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/particles/sprite_trim.h"

namespace {

constexpr int kSize = 32;

using Levels = std::vector<std::vector<uint8_t>>;

// Alpha levels of a picture: level 0 as given, each further level non-zero
// wherever a texel below it is (as a box filter that rounds up would make it).
Levels mipLevels(const std::vector<uint8_t>& base) {
    Levels levels{base};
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

SpriteTrim trimOf(const Levels& levels, float margin, int sides) {
    std::vector<const uint8_t*> pointers;
    for (const auto& level : levels) pointers.push_back(level.data());
    SpriteTrim trim;
    tarnSpriteTrimFromLevels(pointers.data(), kSize, int(levels.size()), margin, sides, &trim);
    return trim;
}

// GL's bilinear sample of level m at (x, y) in level-0 texels, repeating.
double bilinear(const Levels& levels, int m, double x, double y) {
    const int side = kSize >> m;
    const double u = x / (1 << m) - 0.5, v = y / (1 << m) - 0.5;
    const double i0 = std::floor(u), j0 = std::floor(v);
    const double fu = u - i0, fv = v - j0;
    auto texel = [&](double i, double j) {
        const int wi = ((int(i) % side) + side) % side, wj = ((int(j) % side) + side) % side;
        return double(levels[m][std::size_t(wj) * side + wi]);
    };
    return (1 - fu) * (1 - fv) * texel(i0, j0) + fu * (1 - fv) * texel(i0 + 1, j0) +
           (1 - fu) * fv * texel(i0, j0 + 1) + fu * fv * texel(i0 + 1, j0 + 1);
}

// Inside a convex shape (either winding), in level-0 texels, with a little
// room for the corners' single precision.
bool inside(const SpriteShape& shape, double x, double y) {
    int sign = 0;
    for (int i = 0; i < shape.cornerCount; i++) {
        const float* p = shape.corners[i];
        const float* q = shape.corners[(i + 1) % shape.cornerCount];
        const double ex = (q[0] - p[0]) * kSize, ey = (q[1] - p[1]) * kSize;
        const double cross = ex * (y - p[1] * kSize) - ey * (x - p[0] * kSize);
        const double length = std::hypot(ex, ey);
        if (length < 1e-9 || std::abs(cross) / length < 1e-4) continue;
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

// The shape's corners in level-0 texels, as (x0, y0, x1, y1) of their box.
std::vector<double> boxOf(const SpriteShape& shape) {
    std::vector<double> box = {1e9, 1e9, -1e9, -1e9};
    for (int i = 0; i < shape.cornerCount; i++) {
        box[0] = std::min(box[0], double(shape.corners[i][0]) * kSize);
        box[1] = std::min(box[1], double(shape.corners[i][1]) * kSize);
        box[2] = std::max(box[2], double(shape.corners[i][0]) * kSize);
        box[3] = std::max(box[3], double(shape.corners[i][1]) * kSize);
    }
    return box;
}

// Every point of a fine grid over the quad where a sample of levels 0 ... k
// is not zero lies inside shape k.
void expectHoldsEverySample(const SpriteShape& shape, const Levels& levels, int k, const char* which) {
    constexpr int kSteps = 8;   // points per texel
    for (int py = 0; py <= kSize * kSteps; py++)
        for (int px = 0; px <= kSize * kSteps; px++) {
            const double x = double(px) / kSteps, y = double(py) / kSteps;
            for (int m = 0; m <= k; m++)
                if (bilinear(levels, m, x, y) > 0) {
                    ASSERT_TRUE(inside(shape, x, y))
                        << which << " " << k << " misses (" << x << ", " << y << "), sampled from level " << m;
                    break;
                }
        }
}

std::vector<uint8_t> oneTexel(int x, int y) {
    std::vector<uint8_t> base(kSize * kSize, 0);
    base[y * kSize + x] = 1;
    return base;
}

}  // namespace

// One lit texel: by GL's filter the level-0 samples are non-zero strictly
// between half a texel before it and half a texel after it, on both axes;
// level 1 adds its own texel's reach in level-1 texels. Worked by hand.
TEST(SpriteTrim, ALoneTexelGivesTheBoxItsSamplesReach) {
    struct Case {
        int x, y;
        float margin;
        int level;
        double box[4];   // x0, y0, x1, y1 in level-0 texels
    } cases[] = {
        // texel (10, 12): samples at x in (9.5, 11.5), y in (11.5, 13.5).
        {10, 12, 0.0f, 0, {9.5, 11.5, 11.5, 13.5}},
        {10, 12, 0.5f, 0, {9.0, 11.0, 12.0, 14.0}},
        // its level-1 texel (5, 6) covers level-0 texels 10-11 and 12-13 and
        // reaches from 9 to 13 and from 11 to 15.
        {10, 12, 0.0f, 1, {9.0, 11.0, 13.0, 15.0}},
        // level 2: texel (2, 3) covers 8-11 and 12-15; it reaches 6-14, 10-18.
        {10, 12, 0.0f, 2, {6.0, 10.0, 14.0, 18.0}},
        // texel (0, 31) in a corner: its samples reach over the edges, where
        // the picture repeats, and only the part inside the quad counts.
        {0, 31, 0.0f, 0, {0.0, 0.0, 32.0, 32.0}},
    };
    for (const Case& c : cases) {
        const SpriteTrim trim = trimOf(mipLevels(oneTexel(c.x, c.y)), c.margin, 16);
        ASSERT_EQ(trim.levels, 6);
        for (const SpriteShape* shape : {&trim.rectangle[c.level], &trim.fine[c.level]}) {
            const std::vector<double> box = boxOf(*shape);
            for (int k = 0; k < 4; k++)
                EXPECT_NEAR(box[k], c.box[k], 1e-4)
                    << "texel " << c.x << ", " << c.y << " margin " << c.margin << " level " << c.level << " side " << k;
        }
    }
    // The corner texel's samples fill the four corners of the quad and
    // nothing between: the rectangle is the whole quad, and so must be every
    // convex shape round them.
    const SpriteTrim corner = trimOf(mipLevels(oneTexel(0, 31)), 0.0f, 16);
    EXPECT_NEAR(area(corner.rectangle[0]), 1.0, 1e-6);
    EXPECT_TRUE(inside(corner.fine[0], 0.25, 0.25));
    EXPECT_TRUE(inside(corner.fine[0], 31.75, 31.75));
}

// A soft disc off the centre, and one lone texel in the last column that
// the repeat carries over to the first: every shape holds every non-zero
// sample of its levels, the fine shapes close round the disc as their sides
// grow, and the tightest of them is well inside the rectangle.
TEST(SpriteTrim, ShapesHoldEverySampleAndCloseRoundThePicture) {
    std::vector<uint8_t> base(kSize * kSize, 0);
    for (int y = 0; y < kSize; y++)
        for (int x = 0; x < kSize; x++)
            if ((x - 14) * (x - 14) + (y - 12) * (y - 12) <= 36) base[y * kSize + x] = 200;
    const Levels disc = mipLevels(base);
    base[20 * kSize + 31] = 3;
    const Levels wrapped = mipLevels(base);

    for (const Levels* levels : {&disc, &wrapped})
        for (int sides : {4, 6, 8, 16, 32}) {
            const SpriteTrim trim = trimOf(*levels, 0.0f, sides);
            ASSERT_EQ(trim.levels, 6);
            ASSERT_EQ(trim.sides, sides);
            for (int k = 0; k < trim.levels; k++) {
                EXPECT_LE(trim.rectangle[k].cornerCount, 4);
                // Counts without the axes are cut by the rectangle too.
                EXPECT_LE(trim.fine[k].cornerCount, sides % 4 ? sides + 4 : sides);
                expectHoldsEverySample(trim.rectangle[k], *levels, k, "rectangle");
                expectHoldsEverySample(trim.fine[k], *levels, k, "fine shape");
                EXPECT_LE(area(trim.fine[k]), area(trim.rectangle[k]) + 1e-6) << k;
            }
        }
    // The disc's texels lie within 6 of texel (14, 12): columns 8 to 20,
    // rows 6 to 18, and no further than 8 along either diagonal (as (4, 4)
    // and (5, 3) do). Each one's samples reach one texel round its centre:
    // the rectangle spans 7.5 to 21.5 by 5.5 to 19.5, 196 square texels, and
    // the octagon also |x +- y| <= 10 about the centre, which cuts four
    // corners of 4 x 4 / 2: 164. More sides come closer to the hull, which
    // holds a disc of radius 7 (about 154).
    const double texels = kSize * kSize;
    const double rectangle = area(trimOf(disc, 0.0f, 4).rectangle[0]) * texels;
    const double octagon = area(trimOf(disc, 0.0f, 8).fine[0]) * texels;
    const double sixteen = area(trimOf(disc, 0.0f, 16).fine[0]) * texels;
    EXPECT_NEAR(rectangle, 196.0, 1e-3);
    EXPECT_NEAR(octagon, 164.0, 1e-3);
    EXPECT_LT(sixteen, octagon - 1.0);
    EXPECT_GT(sixteen, 150.0);
    // The lone texel at the right edge reaches the left edge through the repeat.
    EXPECT_TRUE(inside(trimOf(wrapped, 0.0f, 16).fine[0], 0.0, 20.5));
    EXPECT_FALSE(inside(trimOf(disc, 0.0f, 16).fine[0], 0.0, 20.5));
}

TEST(SpriteTrim, AFullyTransparentPictureDrawsNothing) {
    const SpriteTrim trim = trimOf(mipLevels(std::vector<uint8_t>(kSize * kSize, 0)), 0.5f, 16);
    ASSERT_EQ(trim.levels, 6);
    for (int k = 0; k < trim.levels; k++) {
        EXPECT_EQ(trim.rectangle[k].cornerCount, 0);
        EXPECT_EQ(trim.fine[k].cornerCount, 0);
    }
}
