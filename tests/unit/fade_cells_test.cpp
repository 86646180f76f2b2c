// Fade-buffer particles without GL: the sheet cells and weights a fade
// selects, and the fades the camera's focus gives.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/particles/fade_cells.h"

namespace {

TEST(FadeCells, FadeSelectsTwoNeighbouringColumnsAndTheirWeight) {
    struct Case {
        float fade;
        int columns;
        int column0, column1;
        float weight;   // share of column1; the vertex alpha is 1 - weight
    } cases[] = {
        {0.0f, 4, 0, 1, 0.0f},        // column 0 alone
        {0.5f, 4, 2, 3, 0.0f},        // column 2 alone
        {0.625f, 4, 2, 3, 0.5f},      // columns 2 and 3 half and half
        {0.75f, 4, 3, 0, 0.0f},       // the last column pairs with column 0, weight 0
        {0.8125f, 4, 3, 0, 0.25f},
        {0.3f, 1, 0, 0, 0.3f},        // a single column pairs with itself
        {-0.125f, 4, 0, 1, 0.5f},     // below 0: truncation gives column 0, the weight stays in 0..1
        {std::numeric_limits<float>::quiet_NaN(), 4, 0, 1, 0.0f},
        {std::numeric_limits<float>::infinity(), 4, 0, 1, 0.0f},
        {3e38f, 8, 0, 1, 0.0f},       // huge but finite: no overflow
    };
    for (const Case& c : cases) {
        const FadeCell cell = tarnFadeCell(c.fade, c.columns, 0, 1);
        EXPECT_EQ(cell.column0, c.column0) << "fade " << c.fade << " N " << c.columns;
        EXPECT_EQ(cell.column1, c.column1) << "fade " << c.fade << " N " << c.columns;
        EXPECT_FLOAT_EQ(cell.weight, c.weight) << "fade " << c.fade << " N " << c.columns;
        EXPECT_GE(cell.column0, 0);
        EXPECT_LT(cell.column0, c.columns);
    }
}

TEST(FadeCells, CellsSpanTheirColumnAndRow) {
    struct Case {
        int picture, rows, row;
    } cases[] = {{0, 3, 0}, {2, 3, 2}, {4, 3, 1}, {-1, 3, 2}, {7, 1, 0}, {5, 0, 0}};
    for (const Case& c : cases) {
        const FadeCell cell = tarnFadeCell(0.625f, 4, c.picture, c.rows);
        EXPECT_EQ(cell.row, c.row) << "picture " << c.picture << " of " << c.rows;
        const int rows = c.rows < 1 ? 1 : c.rows;
        EXPECT_FLOAT_EQ(cell.t0, float(c.row) / rows);
        EXPECT_FLOAT_EQ(cell.t1, float(c.row + 1) / rows);
    }
    const FadeCell last = tarnFadeCell(0.75f, 4, 0, 1);
    EXPECT_FLOAT_EQ(last.s0[0], 0.75f);
    EXPECT_FLOAT_EQ(last.s1[0], 1.0f);
    EXPECT_FLOAT_EQ(last.s0[1], 0.0f);
    EXPECT_FLOAT_EQ(last.s1[1], 0.25f);
}

TEST(FadeCells, FocusFadeGrowsWithDistanceFromTheTargetsDepth) {
    Camera camera{};
    camera.eye = {1, 2, 3};
    camera.target = {1, 2, -7};   // looking down -z, target 10 away
    const TextureRef sheet{nullptr, 8, 2};
    struct Case {
        float depth;     // along the view axis, in units of the target's distance
        float sideways;  // off the axis (does not change the depth)
        float fade, fadeFront;
    } cases[] = {
        {1.0f, 0.0f, 0.0f, 0.0f},        // at the target's depth: sharp
        {1.5f, 3.0f, 0.5f, 0.5f},        // 1.5 times the target's depth: 0.5
        {0.75f, 0.0f, 0.25f, 0.25f},
        {4.0f, 0.0f, 0.875f, 0.875f},    // clamped to (N - 1)/N
        {0.0f, 5.0f, 0.875f, 0.875f},    // in the eye's plane: 1 / range, clamped
        {-0.5f, 0.0f, 0.0f, 0.875f},     // behind the eye: 0, or as in its plane for the front variant
    };
    for (const Case& c : cases) {
        const Vec3 p{1.0f + c.sideways, 2.0f, 3.0f - 10.0f * c.depth};
        float fade = -1.0f, fadeFront = -1.0f;
        tarnFocusFade(&sheet, &p, &fade, 1, &camera, 1.0f);
        tarnFocusFadeFront(&sheet, &p, &fadeFront, 1, &camera, 1.0f);
        EXPECT_FLOAT_EQ(fade, c.fade) << "depth " << c.depth;
        EXPECT_FLOAT_EQ(fadeFront, c.fadeFront) << "depth " << c.depth;
    }
    // Range 2 halves the fade; a single-column sheet allows fades up to 1.
    const Vec3 far{1.0f, 2.0f, 3.0f - 10.0f * 2.5f};
    float fade;
    tarnFocusFade(&sheet, &far, &fade, 1, &camera, 2.0f);
    EXPECT_FLOAT_EQ(fade, 0.75f);
    const TextureRef single{nullptr, 1, 1};
    tarnFocusFade(&single, &far, &fade, 1, &camera, 1.0f);
    EXPECT_FLOAT_EQ(fade, 1.0f);
}

TEST(FadeCells, UndefinedFocusCasesStayInRange) {
    EXPECT_EQ(tarnFocusFadeOf(1.0, 0.0f, 0.875f), 0.0f);   // 0 / 0 at the focus
    EXPECT_EQ(tarnFocusFadeOf(2.0, 0.0f, 0.875f), 0.875f);
    EXPECT_EQ(tarnFocusFadeOf(std::nan(""), 1.0f, 0.875f), 0.0f);
    Camera camera{};   // eye == target
    const TextureRef sheet{nullptr, 4, 1};
    const Vec3 p{1, 1, 1};
    float fade = -1.0f;
    tarnFocusFade(&sheet, &p, &fade, 1, &camera, 1.0f);
    EXPECT_GE(fade, 0.0f);
    EXPECT_LE(fade, 0.75f);
}

}  // namespace
