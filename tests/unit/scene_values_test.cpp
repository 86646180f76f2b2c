// The scene's per-frame values, the glow chain sizes and the composition's
// timeline: pure functions of the demo time, band sums and screen size.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "demo/compose.h"
#include "demo/content.h"
#include "demo/frame_random.h"
#include "demo/scene.h"
#include "engine/geometry/math.h"
#include "unit/expected/scene_table.h"

TEST(SceneValues, StartOfTheShow) {
    const SceneValues v = sceneValuesAt(0.0f);
    EXPECT_FLOAT_EQ(v.radius, 32.0f);
    EXPECT_FLOAT_EQ(v.lightPhase, -1.0f);
    EXPECT_NEAR(v.eye.x, 0.0f, 1e-5);
    EXPECT_EQ(v.eye.y, 0.0f);
    EXPECT_FLOAT_EQ(v.eye.z, 32.0f);
    // The light sits opposite the camera, at the top of its swing.
    EXPECT_NEAR(v.light[0], 0.0f, 1e-5);
    EXPECT_FLOAT_EQ(v.light[1], 32.0f);
    EXPECT_FLOAT_EQ(v.light[2], -32.0f);
    EXPECT_EQ(v.light[3], 1.0f);
    EXPECT_EQ(v.roll, 0.0f);
    EXPECT_EQ(v.boxTilt, 0.0f);
    EXPECT_EQ(v.target.x, 0.0f);

    const Camera camera = sceneCamera(v);
    EXPECT_FLOAT_EQ(camera.eye.z, 32.0f);
    EXPECT_EQ(camera.up.y, 1.0f);
    EXPECT_EQ(camera.zNear, 0.01f);
    EXPECT_EQ(camera.zFar, 200.0f);
    EXPECT_EQ(camera.fov, 70.0f);
    EXPECT_EQ(camera.roll, 0.0f);
    EXPECT_EQ(camera.shiftX, 0.0f);
    EXPECT_EQ(camera.shiftY, 0.0f);
}

TEST(SceneValues, OrbitZoomRollAndLightOverTime) {
    // Radius eases from 32 to 5 over 17 units and stays there.
    EXPECT_FLOAT_EQ(sceneValuesAt(8.5f).radius, 18.5f);
    for (float t : {17.0f, 17.2f, 30.0f}) EXPECT_FLOAT_EQ(sceneValuesAt(t).radius, 5.0f) << t;
    // One orbit every 8 units: at t = 2 the eye is on +x, at t = 4 on -z.
    const SceneValues two = sceneValuesAt(2.0f);
    EXPECT_NEAR(two.eye.x, two.radius, 1e-4);
    EXPECT_NEAR(two.eye.z, 0.0f, 1e-4);
    const SceneValues four = sceneValuesAt(4.0f);
    EXPECT_NEAR(four.eye.z, -four.radius, 1e-4);
    // Roll 45 degrees per unit, box rocking with period 2.
    EXPECT_FLOAT_EQ(two.roll, 90.0f);
    EXPECT_FLOAT_EQ(sceneValuesAt(0.5f).boxTilt, 45.0f);
    EXPECT_NEAR(sceneValuesAt(1.5f).boxTilt, -45.0f, 1e-4);
    // From t = 5 on the light's horizontal position follows the camera's.
    for (float t : {5.0f, 6.25f, 10.0f, 16.0f}) {
        const SceneValues v = sceneValuesAt(t);
        EXPECT_NEAR(v.light[0], v.eye.x, 1e-3) << t;
        EXPECT_NEAR(v.light[2], v.eye.z, 1e-3) << t;
    }
    // Until t = 1 it stays half a turn behind.
    const SceneValues half = sceneValuesAt(0.5f);
    EXPECT_NEAR(half.light[0], -half.eye.x, 1e-3);
    EXPECT_NEAR(half.light[2], -half.eye.z, 1e-3);
}

// Every value at a run of times against a table computed outside the engine
// from the documented formulas (tests/unit/expected/scene.py). Positions are
// compared to within a few float steps of the orbit's 32 units.
TEST(SceneValues, MatchTheTableOverTheShow) {
    for (const SceneExpected& e : kSceneValues) {
        SCOPED_TRACE(testing::Message() << "t = " << e.t);
        const SceneValues v = sceneValuesAt(e.t);
        EXPECT_FLOAT_EQ(v.radius, e.radius);
        EXPECT_NEAR(v.lightPhase, e.lightPhase, 1e-6);
        const double position = 3e-5;
        for (int i = 0; i < 3; i++) EXPECT_NEAR(v.light[i], e.light[i], position) << "light " << i;
        EXPECT_EQ(v.light[3], 1.0f);
        const float eye[3] = {v.eye.x, v.eye.y, v.eye.z}, target[3] = {v.target.x, v.target.y, v.target.z};
        for (int i = 0; i < 3; i++) {
            EXPECT_NEAR(eye[i], e.eye[i], position) << "eye " << i;
            EXPECT_NEAR(target[i], e.target[i], position) << "target " << i;
        }
        EXPECT_FLOAT_EQ(v.roll, e.roll);
        EXPECT_NEAR(v.boxTilt, e.boxTilt, 1e-4);
    }
}

TEST(SceneValues, LineVertexCountFollowsTheHighBand) {
    const struct {
        float bandSum;
        int vertices;
    } cases[] = {{-3.0f, 0}, {0.0f, 0}, {0.039f, 0}, {2.5f, 64}, {5.0f, 128}, {9.99f, 255}, {10.0f, 256}, {40.0f, 256}};
    for (const auto& c : cases) EXPECT_EQ(lineVertexCount(c.bandSum), c.vertices) << c.bandSum;
}

TEST(SceneValues, LineWidthFollowsTheScreenWidth) {
    const struct {
        int width, lineWidth;
    } cases[] = {{320, 0}, {639, 0}, {640, 4}, {1024, 4}, {1279, 4}, {1280, 8}, {1919, 8}, {1920, 12}};
    for (const auto& c : cases) EXPECT_EQ(lineWidthFor(c.width), c.lineWidth) << c.width;
}

TEST(SceneValues, SpriteRotationsSpinEachAtItsOwnRate) {
    std::vector<float> zero(kCloudPoints, 1.0f), one(kCloudPoints), three(kCloudPoints);
    cloudSpriteRotations(0.0f, zero.data(), kCloudPoints);
    cloudSpriteRotations(1.0f, one.data(), kCloudPoints);
    cloudSpriteRotations(3.0f, three.data(), kCloudPoints);
    // Sampled sprites against the table (the table sine of i x 2.4287 / 2 pi
    // turns, times t).
    for (const RotationExpected& r : kSpriteRotations) {
        EXPECT_NEAR(one[r.index], r.atOne, 1e-6) << r.index;
        EXPECT_NEAR(three[r.index], r.atThree, 3e-6) << r.index;
    }
    // Every sprite: still at t = 0, a steady rate of at most one turn per unit.
    for (int i = 0; i < kCloudPoints; i++) {
        ASSERT_EQ(zero[i], 0.0f) << i;
        ASSERT_NEAR(three[i], 3.0f * one[i], 1e-5) << i;
        ASSERT_LE(std::fabs(one[i]), 1.0f);
    }
}

TEST(GlowChain, SizesHalveDownToAtLeastOne) {
    const struct {
        int w, h;
        int widths[kGlowLevels], heights[kGlowLevels];
    } cases[] = {
        {1024, 768, {1024, 512, 256, 128, 64, 32, 16, 8}, {768, 384, 192, 96, 48, 24, 12, 6}},
        {800, 600, {800, 400, 200, 100, 50, 25, 12, 6}, {600, 300, 150, 75, 37, 18, 9, 4}},
        {640, 1, {640, 320, 160, 80, 40, 20, 10, 5}, {1, 1, 1, 1, 1, 1, 1, 1}},
        {3, 40, {3, 1, 1, 1, 1, 1, 1, 1}, {40, 20, 10, 5, 2, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        int32_t widths[kGlowLevels], heights[kGlowLevels];
        glowChainSizes(c.w, c.h, widths, heights);
        for (int k = 0; k < kGlowLevels; k++) {
            EXPECT_EQ(widths[k], c.widths[k]) << c.w << " x " << c.h << " level " << k;
            EXPECT_EQ(heights[k], c.heights[k]) << c.w << " x " << c.h << " level " << k;
        }
    }
    EXPECT_EQ(atLeastOne(0), 1);
    EXPECT_EQ(atLeastOne(-5), 1);
    EXPECT_EQ(atLeastOne(1), 1);
    EXPECT_EQ(atLeastOne(7), 7);
}

TEST(Composition, CreditsThresholdComparedAsADouble) {
    const float nearest = 17.24f;   // 17.2399998..., just below 17.24
    ASSERT_LT(static_cast<double>(nearest), 17.24);
    EXPECT_TRUE(showsScene(nearest));
    EXPECT_FALSE(showsScene(std::nextafter(nearest, 100.0f)));
    EXPECT_TRUE(showsScene(0.0f));
    EXPECT_TRUE(showsScene(-0.0875f));
    EXPECT_FALSE(showsScene(20.0f));
    EXPECT_FALSE(showsScene(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE(showsScene(std::numeric_limits<float>::infinity()));
}

TEST(Composition, CaptureFramesStepFortyMillisecondsOfSoundtrack) {
    EXPECT_EQ(captureFrameMs(0), 0);
    EXPECT_EQ(captureFrameMs(1), 40);
    EXPECT_EQ(captureFrameMs(400), 16000);
    EXPECT_EQ(captureFrameTime(0, 60.0f), 0.0f);
    // 25 frames a second at 60 beats per minute: one unit every 400 frames.
    EXPECT_EQ(captureFrameTime(400, 60.0f), 1.0f);
    EXPECT_EQ(captureFrameTime(7, 60.0f), 0.0175f);   // 280 ms: 0.28 beats of the 16 in a unit
    // Frame 6896 lands on 17.24 exactly; rounded to a float it is just below
    // and still draws the scene. The next frame shows the credits.
    EXPECT_EQ(captureFrameTime(6896, 60.0f), 17.24f);
    EXPECT_TRUE(showsScene(captureFrameTime(6896, 60.0f)));
    EXPECT_FALSE(showsScene(captureFrameTime(6897, 60.0f)));
}

// Frame n's position at each capture rate, from n alone: one step at the
// start, and at 290 s (a whole show) the same position as a clock that
// never drifted. Summing a truncated 16 or 33 ms step would lose 0.67 ms a
// frame there, about 10 s by the end.
TEST(Composition, CaptureFramePositionsAtEachRateDoNotDrift) {
    struct Case {
        int32_t fps, frame, ms;
    } const cases[] = {
        {25, 1, 40},       {25, 7250, 290000},  {30, 1, 33},        {30, 2, 66},
        {30, 3, 100},      {30, 8700, 290000},  {30, 8701, 290033}, {50, 1, 20},
        {50, 14500, 290000}, {60, 1, 16},       {60, 2, 33},        {60, 17400, 290000},
        {60, 17401, 290016}, {25, 0, 0},        {60, 0, 0},
        // At 25 per second whole 40 ms steps, however far into the show.
        {25, 2, 80},       {25, 6896, 275840},  {25, 99999, 3999960}, {25, 53687056, 2147482240},
        {30, 64424467, 2147482233},             {60, 128848934, 2147482233},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fps << " fps, frame " << c.frame);
        EXPECT_EQ(captureFrameMsAt(c.frame, c.fps), c.ms);
    }
}

TEST(Composition, Clamp01) {
    EXPECT_EQ(clamp01(-0.5f), 0.0f);
    EXPECT_EQ(clamp01(0.25f), 0.25f);
    EXPECT_EQ(clamp01(1.5f), 1.0f);
    EXPECT_EQ(clamp01(0.0f / 17.0f), 0.0f);
}

// Everything a frame takes from the shared generator, against the table: a
// frame of the scene walks its lines, then takes the distortion's place;
// the credits take nothing.
TEST(SceneValues, AFrameTakesItsLinesThenTheDistortionsPlace) {
    static FrameRandom taken;
    tarnRandomSeed = kLineWalkSeed;
    takeFrameRandom(6.0f, 1.5625f, &taken);   // 0.15625 of 256 vertices a line
    ASSERT_EQ(taken.lines.vertices, kLineWalkVertices);
    for (int k = 0; k < kSceneLines * kLineWalkVertices; k++) {
        ASSERT_EQ(taken.lines.points[k].x, kLineWalk[k][0]) << "vertex " << k;
        ASSERT_EQ(taken.lines.points[k].y, kLineWalk[k][1]) << "vertex " << k;
        ASSERT_EQ(taken.lines.points[k].z, kLineWalk[k][2]) << "vertex " << k;
    }
    EXPECT_EQ(taken.noisePlace[0], kFrameNoisePlace[0]);
    EXPECT_EQ(taken.noisePlace[1], kFrameNoisePlace[1]);
    EXPECT_EQ(tarnRandomSeed, kFrameSeedAfter);

    // The last frame of the scene and the first of the credits.
    tarnRandomSeed = kLineWalkSeed;
    takeFrameRandom(17.2399998f, 0.0f, &taken);
    EXPECT_EQ(taken.lines.vertices, 0);
    EXPECT_EQ(tarnRandomSeed, kLineWalkSeed * 69069u * 69069u + 69069u + 1u) << "the distortion's two numbers";
    takeFrameRandom(17.24f + 0.001f, 10.0f, &taken);
    EXPECT_EQ(taken.lines.vertices, 0);
    EXPECT_EQ(tarnRandomSeed, kLineWalkSeed * 69069u * 69069u + 69069u + 1u) << "the credits took numbers";
}

TEST(SceneValues, LinesWalkOutOfTheFaceCentresInSteps) {
    // The walk from a known generator state against the table
    // (tests/unit/expected/scene.py).
    const int n = kLineWalkVertices;
    std::vector<Vec3> points(kSceneLines * n);
    tarnRandomSeed = kLineWalkSeed;
    sceneLinePoints(n, points.data());
    EXPECT_EQ(tarnRandomSeed, kLineWalkSeedAfter) << "two draws per step, also for the last one";
    for (int k = 0; k < kSceneLines * n; k++) {
        ASSERT_EQ(points[k].x, kLineWalk[k][0]) << "line " << k / n << " vertex " << k % n;
        ASSERT_EQ(points[k].y, kLineWalk[k][1]) << "line " << k / n << " vertex " << k % n;
        ASSERT_EQ(points[k].z, kLineWalk[k][2]) << "line " << k / n << " vertex " << k % n;
    }
    // No vertices: no draws.
    const uint32_t after = tarnRandomSeed;
    sceneLinePoints(0, points.data());
    EXPECT_EQ(tarnRandomSeed, after);
}
