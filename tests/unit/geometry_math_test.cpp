// The shared random generator, curves, table sine, Vec3 operations, paths
// and matrix inverse.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iterator>

#include "engine/geometry/math.h"
#include "support/gl_context.h"
#include "unit/expected/curves_table.h"
#include "unit/expected/generator_table.h"

namespace {

TEST(RandomGenerator, SequenceFromSeedZeroSharedByAllThreeDraws) {
    // The first six values of tarnRandom from seed 0.
    tarnRandomSeed = 0;
    const int expected[] = {0, 0, 3628, 25004, 5897, 29585};
    for (int value : expected) EXPECT_EQ(tarnRandom(), value);

    // A byte or float draw in between takes the next step of the same
    // sequence and shifts the later values by one.
    tarnRandomSeed = 0;
    EXPECT_EQ(tarnRandom(), 0);
    EXPECT_EQ(tarnRandomByte(), 0);               // seed 69070 -> top byte 0
    EXPECT_EQ(tarnRandom(), 3628);                // the third value
    EXPECT_EQ(tarnRandomFloat(), kGeneratorSteps[3].real);   // fourth step
    EXPECT_EQ(int(tarnRandomSeed >> 17), 25004);
    EXPECT_EQ(tarnRandom(), 5897);
}

// Each step from seed 0, taken by each of the three draws, against a table
// computed outside the engine (tests/unit/expected/generator.py).
TEST(RandomGenerator, EveryDrawTakesOneStepOfTheTable) {
    uint32_t before = 0;
    for (const GeneratorStep& step : kGeneratorSteps) {
        SCOPED_TRACE(testing::Message() << "step to seed " << step.seed);
        tarnRandomSeed = before;
        EXPECT_EQ(tarnRandom(), step.random);
        EXPECT_EQ(tarnRandomSeed, step.seed);
        tarnRandomSeed = before;
        EXPECT_EQ(tarnRandomByte(), step.byte);
        EXPECT_EQ(tarnRandomSeed, step.seed);
        tarnRandomSeed = before;
        EXPECT_EQ(tarnRandomFloat(), step.real);
        EXPECT_EQ(tarnRandomSeed, step.seed);
        before = step.seed;
    }
}

TEST(RandomGenerator, FloatReachesExactlyOneAtTheTopSeeds) {
    struct Case {
        uint32_t seedAfter;
        float expected;
    };
    const Case cases[] = {
        {0u, 0.0f},
        {0x80000000u, 0.5f},
        {0xFFFFFF7Fu, float(4294967167.0 / 4294967296.0)},  // just below the rounding point
        {0xFFFFFF80u, 1.0f},                                // 2^32 - 128 rounds up to 1
        {0xFFFFFFFFu, 1.0f},
    };
    for (const Case& c : cases) {
        // Pick the seed whose successor is the wanted one: 69069 is odd, so
        // it has an inverse modulo 2^32.
        uint32_t inverse = 1;
        for (int i = 0; i < 5; i++) inverse *= 2u - 69069u * inverse;
        tarnRandomSeed = (c.seedAfter - 1u) * inverse;
        float value = tarnRandomFloat();
        EXPECT_EQ(tarnRandomSeed, c.seedAfter);
        EXPECT_EQ(value, c.expected) << std::hex << c.seedAfter;
        EXPECT_LE(value, 1.0f);
    }
    EXPECT_LT(float(4294967167.0 / 4294967296.0), 1.0f);
}

TEST(Curves, CosEase) {
    EXPECT_EQ(tarnCosEase(-0.1f), 0.0f);
    EXPECT_NEAR(tarnCosEase(0.5f), 0.5f, 1e-7);
    EXPECT_EQ(tarnCosEase(1.5f), 1.0f);
    EXPECT_EQ(tarnCosEase(0.0f), 0.0f);
    EXPECT_EQ(tarnCosEase(1.0f), 1.0f);
}

// Every curve against values computed outside the engine from the
// documented formulas (tests/unit/expected/curves.py).
TEST(Curves, MatchTheTable) {
    const struct {
        const char* name;
        float (*curve)(float);
        const CurveCase1* cases;
        std::size_t count;
    } oneArgument[] = {
        {"cos ease", tarnCosEase, kCosEaseCases, std::size(kCosEaseCases)},
        {"soft ramp", tarnSoftRamp, kSoftRampCases, std::size(kSoftRampCases)},
        {"triangle wave", tarnTriangleWave, kTriangleWaveCases, std::size(kTriangleWaveCases)},
        {"triangle 0-1", tarnTriangle01, kTriangle01Cases, std::size(kTriangle01Cases)},
        {"pulse 16", tarnPulse16, kPulse16Cases, std::size(kPulse16Cases)},
        {"table sine", tarnSinTurns, kSinTurnsCases, std::size(kSinTurnsCases)},
    };
    for (const auto& curve : oneArgument)
        for (std::size_t i = 0; i < curve.count; ++i) {
            const CurveCase1& c = curve.cases[i];
            EXPECT_NEAR(curve.curve(c.x), c.expected, 1e-6 * std::fmax(1.0, std::fabs(c.expected)))
                << curve.name << " of " << c.x;
        }
    const struct {
        const char* name;
        float (*curve)(float, float);
        const CurveCase2* cases;
        std::size_t count;
    } twoArguments[] = {
        {"truncate", tarnTruncateTo, kTruncateToCases, std::size(kTruncateToCases)},
        {"power step", tarnPowerStep, kPowerStepCases, std::size(kPowerStepCases)},
        {"wobble", tarnWobbleEase, kWobbleEaseCases, std::size(kWobbleEaseCases)},
        {"signed pow", tarnSignedPow, kSignedPowCases, std::size(kSignedPowCases)},
    };
    for (const auto& curve : twoArguments)
        for (std::size_t i = 0; i < curve.count; ++i) {
            const CurveCase2& c = curve.cases[i];
            EXPECT_NEAR(curve.curve(c.x, c.p), c.expected, 1e-6 * std::fmax(1.0, std::fabs(c.expected)))
                << curve.name << " of " << c.x << ", " << c.p;
        }
}

TEST(Curves, TableSine) {
    EXPECT_EQ(tarnSinTurns(0.25f), 1.0f);      // entry 512
    EXPECT_EQ(tarnSinTurns(0.0f), 0.0f);
    EXPECT_EQ(tarnSinTurns(1.0f), tarnSinTurns(0.0f));   // index 2048 wraps to 0
    EXPECT_EQ(tarnSinTurns(0.75f), -1.0f);
    // Between entries: linear interpolation of the two neighbours.
    float t0 = tarnSinTurns(1.0f / 2048), t1 = tarnSinTurns(2.0f / 2048);
    EXPECT_NEAR(tarnSinTurns(1.5f / 2048), 0.5 * t0 + 0.5 * t1, 1e-7);
    // Close to the library sine everywhere in a period.
    for (int i = -3000; i <= 3000; i++) {
        float x = i / 1000.0f;
        if (x < 0 && std::floor(2048.0 * x) != std::ceil(2048.0 * x)) continue;   // extrapolated
        EXPECT_NEAR(tarnSinTurns(x), std::sin(2 * M_PI * x), 2e-6) << x;
    }
}

TEST(Curves, TableSineExtrapolatesForNegativeTurns) {
    // c = -0.5: i = 0 (toward zero), a = -0.5, so the result continues the
    // segment from T[0] to T[1] backward instead of interpolating T[-1], T[0].
    float t1 = tarnSinTurns(1.0f / 2048);
    EXPECT_NEAR(tarnSinTurns(-0.5f / 2048), -0.5 * t1, 1e-9);
    // Whole negative entries are exact table values.
    EXPECT_EQ(tarnSinTurns(-0.25f), -1.0f);
    // Huge and non-finite turns do not index outside the table.
    EXPECT_TRUE(std::isfinite(tarnSinTurns(3.0e9f)));
    EXPECT_EQ(tarnSinTurns(1.0e30f), 0.0f);   // a whole number of turns
    EXPECT_TRUE(std::isnan(tarnSinTurns(INFINITY)));
}

TEST(Curves, LibraryFormulas) {
    struct Case {
        const char* what;
        float got;
        double expected;
    };
    const Case cases[] = {
        {"truncate 7.5 to 2", tarnTruncateTo(7.5f, 2.0f), 6.0},
        {"truncate -7.5 to 2", tarnTruncateTo(-7.5f, 2.0f), -6.0},
        {"power step 0.75 p2", tarnPowerStep(0.75f, 2.0f), 0.625},
        {"power step 0.125 p2", tarnPowerStep(0.125f, 2.0f), 0.25},
        {"power step 0.5", tarnPowerStep(0.5f, 3.0f), 0.5},
        {"wrap 5.5 by 2", tarnWrap(5.5f, 2.0f), 1.5},
        {"wrap -0.5 by 2", tarnWrap(-0.5f, 2.0f), 1.5},
        {"wrap -4.5 by 2", tarnWrap(-4.5f, 2.0f), 1.5},
        {"wrap -2 by 2", tarnWrap(-2.0f, 2.0f), 0.0},
        {"wrap far below", tarnWrap(-1.0e30f, 1.0f), 0.0},   // every float this large is a whole number
        {"wobble 1", tarnWobbleEase(1.0f, 5.0f), 1.0},
        {"wobble below", tarnWobbleEase(-1.0f, 5.0f), 0.0},
        {"soft ramp -1", tarnSoftRamp(-1.0f), 0.0},
        {"soft ramp 0.25", tarnSoftRamp(0.25f), 0.0625},
        {"soft ramp 2", tarnSoftRamp(2.0f), 1.75},
        {"triangle wave 0", tarnTriangleWave(0.0f), -1.0},
        {"triangle wave 1", tarnTriangleWave(1.0f), 1.0},
        {"triangle wave 1.5", tarnTriangleWave(1.5f), 0.0},
        {"triangle wave -0.5", tarnTriangleWave(-0.5f), 0.0},
        {"triangle01 0.25", tarnTriangle01(0.25f), 0.5},
        {"triangle01 0.5", tarnTriangle01(0.5f), 1.0},
        {"triangle01 0.75", tarnTriangle01(0.75f), 0.5},
        {"pulse 6.5", tarnPulse16(6.5f), 0.0},
        {"pulse 7.25", tarnPulse16(7.25f), 0.25},
        {"pulse 10", tarnPulse16(10.0f), 1.0},
        {"pulse 15.75", tarnPulse16(15.75f), 0.25},
        {"pulse -8.75", tarnPulse16(-8.75f), 0.25},   // wraps to 7.25
        {"pulse 23.5", tarnPulse16(23.5f), 0.5},
        {"signed pow -8 1/3", tarnSignedPow(-8.0f, 1.0f / 3.0f), -2.0},
        {"signed pow 0", tarnSignedPow(0.0f, -1.0f), 0.0},
        {"signed pow 3 2", tarnSignedPow(3.0f, 2.0f), 9.0},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.got, c.expected, 1e-6) << c.what;
    EXPECT_EQ(tarnClampIndex(-3, 5), 0);
    EXPECT_EQ(tarnClampIndex(7, 5), 5);
    EXPECT_EQ(tarnClampIndex(2, 5), 2);
    EXPECT_EQ(tarnWrapIndex(-5, 5), 0);
    EXPECT_EQ(tarnWrapIndex(-1, 5), 4);
    EXPECT_EQ(tarnWrapIndex(-6, 5), 4);   // below -n still lands inside
    EXPECT_EQ(tarnWrapIndex(7, 5), 2);
}

// Values just below 0 whose remainder lies within rounding of m: the result
// must still be below m (an index made from it stays inside its array), and
// equal the exact remainder up to a float step, counted around the circle.
TEST(Curves, WrapAlwaysLandsBelowTheModulus) {
    const struct {
        float x, m;
    } cases[] = {
        {-1e-10f, 1.0f}, {-1e-6f, 100.0f}, {-1e-30f, 5.0f}, {-1e-8f, 3.0f},   {-1e-3f, 1e7f},
        {-4.0000001f, 2.0f}, {-0.5f, 2.0f},  {-2.0f, 2.0f},   {5.5f, 2.0f},   {2.0f, 2.0f},
        {0.0f, 1.0f},      {-0.0f, 1.0f},  {-7.25f, 0.5f},  {1e20f, 3.0f},  {-1e20f, 3.0f},
    };
    for (const auto& c : cases) {
        const float got = tarnWrap(c.x, c.m);
        EXPECT_GE(got, 0.0f) << c.x << " by " << c.m;
        EXPECT_LT(got, c.m) << c.x << " by " << c.m;
        double exact = std::fmod(double(c.x), double(c.m));
        if (exact < 0) exact += c.m;
        const double apart = std::fabs(double(got) - exact);
        EXPECT_LE(std::fmin(apart, c.m - apart), c.m * 1e-7) << c.x << " by " << c.m;
    }
}

TEST(Curves, WrapWithNonPositiveModulusReportsAndReturns) {
    recordReports();
    recordedReports().clear();
    ScopedEnv keepRunning("FUCK_TARN", "");
    EXPECT_EQ(tarnWrap(3.0f, 0.0f), 0.0f);
    EXPECT_EQ(tarnWrap(-3.0f, -1.0f), 0.0f);   // would loop forever if it went on
    ASSERT_EQ(recordedReports().size(), 2u);
    EXPECT_EQ(recordedReports()[0].text, "you so saki saki");
    EXPECT_EQ(recordedReports()[0].icon, ICON_ERROR);
}

TEST(VectorOps, ComponentWise) {
    Vec3 a = {1, 2, 3}, b = {4, -5, 0.5f};
    Vec3 sum = tarnVecAdd(&a, &b), difference = tarnVecSub(&a, &b), product = tarnVecMul(&a, &b);
    EXPECT_EQ(sum.x, 5);
    EXPECT_EQ(sum.y, -3);
    EXPECT_EQ(sum.z, 3.5f);
    EXPECT_EQ(difference.x, -3);
    EXPECT_EQ(difference.y, 7);
    EXPECT_EQ(difference.z, 2.5f);
    EXPECT_EQ(product.x, 4);
    EXPECT_EQ(product.y, -10);
    EXPECT_EQ(product.z, 1.5f);
    Vec3 lerp = tarnVecLerp(&a, &b, 0.25f), mid = tarnVecMid(&a, &b), scaled = tarnVecScale(&a, -2);
    EXPECT_EQ(lerp.x, 1.75f);
    EXPECT_EQ(lerp.y, 0.25f);
    EXPECT_EQ(lerp.z, 2.375f);
    EXPECT_EQ(mid.x, 2.5f);
    EXPECT_EQ(mid.y, -1.5f);
    EXPECT_EQ(scaled.z, -6);

    // Quarter turns move the axes into each other as the formulas say.
    Vec3 x = {1, 0, 0}, y = {0, 1, 0}, z = {0, 0, 1};
    Vec3 ry = tarnRotateX(y, float(M_PI / 2));   // y -> z
    Vec3 rz = tarnRotateY(z, float(M_PI / 2));   // z -> x
    Vec3 rx = tarnRotateZ(x, float(M_PI / 2));   // x -> y
    EXPECT_NEAR(ry.z, 1, 1e-7);
    EXPECT_NEAR(ry.y, 0, 1e-7);
    EXPECT_NEAR(rz.x, 1, 1e-7);
    EXPECT_NEAR(rz.z, 0, 1e-7);
    EXPECT_NEAR(rx.y, 1, 1e-7);
    EXPECT_NEAR(rx.x, 0, 1e-7);
}

TEST(VectorOps, TriangleNormalFollowsWinding) {
    Vec3 a = {1, 0, 0}, b = {0, 1, 0}, c = {0, 0, 0}, out;
    tarnTriangleNormal(&a, &b, &c, &out);
    EXPECT_EQ(out.x, 0);
    EXPECT_EQ(out.y, 0);
    EXPECT_EQ(out.z, 1);
    tarnTriangleNormal(&b, &a, &c, &out);
    EXPECT_EQ(out.z, -1);
    // Unit length whatever the size.
    Vec3 p = {10, 0, 3}, q = {0, 0, 40}, r = {0, 7, 0};
    tarnTriangleNormal(&p, &q, &r, &out);
    EXPECT_NEAR(std::sqrt(out.x * out.x + out.y * out.y + out.z * out.z), 1.0, 1e-6);
    // Zero area: non-finite, as documented.
    tarnTriangleNormal(&a, &a, &c, &out);
    EXPECT_FALSE(std::isfinite(out.x));
}

SplineKey key(float x, float y, float z) { return {123.0f, {x, y, z}}; }

TEST(Paths, ClampedPathStartsAtFirstKeyAndPassesThroughKeys) {
    const SplineKey keys[] = {key(0, 0, 0), key(1, 2, 0), key(3, 2, 1), key(4, 0, 5), key(6, 1, 1)};
    const int n = 4;
    Vec3 start = tarnSplineClamped(0.0f, keys, n);
    EXPECT_EQ(start.x, 0);
    EXPECT_EQ(start.y, 0);
    EXPECT_EQ(start.z, 0);
    // At t = i/n the segment starts at key[i - 1] (f = 0).
    for (int i = 1; i < n; i++) {
        Vec3 p = tarnSplineClamped(float(i) / n, keys, n);
        EXPECT_NEAR(p.x, keys[i - 1].position.x, 1e-6) << i;
        EXPECT_NEAR(p.y, keys[i - 1].position.y, 1e-6) << i;
        EXPECT_NEAR(p.z, keys[i - 1].position.z, 1e-6) << i;
    }
    // Inside a middle segment, the Catmull-Rom value at f = 0.5 of keys 1..4
    // (P1 = key 2, P2 = key 3).
    Vec3 mid = tarnSplineClamped(3.5f / n, keys, n);
    auto cr = [](float p0, float p1, float p2, float p3) {
        return (-p0 + 9 * p1 + 9 * p2 - p3) / 16.0;
    };
    EXPECT_NEAR(mid.x, cr(1, 3, 4, 6), 1e-6);
    EXPECT_NEAR(mid.y, cr(2, 2, 0, 1), 1e-6);
    EXPECT_NEAR(mid.z, cr(0, 1, 5, 1), 1e-6);
}

TEST(Paths, LoopedPathWrapsAndStaysInsideForNegativeParameters) {
    const SplineKey keys[] = {key(0, 0, 0), key(1, 0, 0), key(1, 1, 0), key(0, 1, 0)};
    const int n = 4;
    // t = 0: segment i = 0 runs from key[3] to key[0].
    Vec3 p = tarnSplineLooped(0.0f, keys, n);
    EXPECT_NEAR(p.x, 0, 1e-6);
    EXPECT_NEAR(p.y, 1, 1e-6);
    // One period later the same point.
    Vec3 q = tarnSplineLooped(0.3f, keys, n), r = tarnSplineLooped(1.3f, keys, n);
    EXPECT_NEAR(q.x, r.x, 1e-5);
    EXPECT_NEAR(q.y, r.y, 1e-5);
    // Negative parameters reach indices below -n; they must still read keys.
    for (float t : {-0.8f, -0.6f, -0.3f}) {
        Vec3 s = tarnSplineLooped(t, keys, n);
        EXPECT_GE(s.x, -0.5f) << t;
        EXPECT_LE(s.x, 1.5f) << t;
    }
}

void multiply(const float* a, const float* b, float* out) {
    for (int c = 0; c < 4; c++)
        for (int r = 0; r < 4; r++) {
            double s = 0;
            for (int k = 0; k < 4; k++) s += double(a[4 * k + r]) * b[4 * c + k];
            out[4 * c + r] = float(s);
        }
}

TEST(Matrices, InverseTimesOriginalIsIdentity) {
    const float matrices[][16] = {
        // rotation, scale and translation (column-major)
        {0, 2, 0, 0, -3, 0, 0, 0, 0, 0, 0.5f, 0, 4, -1, 7, 1},
        // needs row swaps: zero on the diagonal
        {0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0},
        // a perspective projection
        {1.2f, 0, 0, 0, 0, 1.6f, 0, 0, 0, 0, -1.0002f, -1, 0, 0, -0.20002f, 0},
        // general
        {2, 1, -1, 3, 0.5f, 4, 2, -2, 1, -3, 5, 1, 2, 2, 0.25f, 6},
    };
    for (const auto& original : matrices) {
        float inverse[16], product[16];
        std::copy(original, original + 16, inverse);
        tarnInvertMatrix(inverse);
        multiply(original, inverse, product);
        for (int i = 0; i < 16; i++) EXPECT_NEAR(product[i], (i % 5 == 0) ? 1.0 : 0.0, 1e-5) << i;
    }
}

TEST(Matrices, TransformPointsByMatrixIncludesTranslation) {
    const float m[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1};   // turn about z, move
    Vec3 points[2] = {{1, 0, 0}, {0, 2, 3}};
    tarnTransformPointsBy(points, points, 2, m);   // in place
    EXPECT_EQ(points[0].x, 10);
    EXPECT_EQ(points[0].y, 21);
    EXPECT_EQ(points[0].z, 30);
    EXPECT_EQ(points[1].x, 8);
    EXPECT_EQ(points[1].y, 20);
    EXPECT_EQ(points[1].z, 33);
}

}  // namespace
