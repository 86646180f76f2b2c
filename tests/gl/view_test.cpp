// Viewports, projections, cameras, state save/restore, clears, resets and
// the loading bar, on a real context.
#include "engine/render/view.h"

#include <cmath>

#include "app/extensions.h"
#include "engine/render/render_state.h"
#include "engine/text/overlay_lines.h"
#include "gl_test_helpers.h"

// Adds nothing to GlTest and only names the suite. DemoConfig, AppState, statsLine, consoleLine
// and loadingSteps are globals that outlive a test, so a test that checks one first sets it or
// samples its value.
class View : public GlTest {};

static std::vector<GLint> viewport() {
    std::vector<GLint> v(4);
    tglGetIntegerv(GL_VIEWPORT, v.data());
    return v;
}

TEST_F(View, WindowViewportIsTheLetterboxedBand) {
    struct Case {
        float aspect;
        float aspectFactor;
        std::vector<GLint> expected;
    };
    const Case cases[] = {
        {4.0f / 3.0f, 0.75f, {0, 96, 1024, 576}},
        {1.6f, 0.9f, {0, 38, 1024, 691}},
        {16.0f / 9.0f, 1.0f, {0, 0, 1024, 768}},
    };
    DemoConfig.width = 1024;
    DemoConfig.height = 768;
    for (const Case& c : cases) {
        DemoConfig.aspect = c.aspect;
        DemoConfig.aspectFactor = c.aspectFactor;
        tarnSetViewport();
        EXPECT_EQ(viewport(), c.expected) << "aspect factor " << c.aspectFactor;
        // The 2D projection uses the same rule.
        tglViewport(1, 2, 3, 4);
        tarnOrtho2D();
        EXPECT_EQ(viewport(), c.expected);
    }
}

TEST_F(View, Ortho2DIsTheIdentityWithModelviewCurrent) {
    tglMatrixMode(GL_PROJECTION);
    tglTranslatef(3, 4, 5);
    tglMatrixMode(GL_MODELVIEW);
    tglScalef(2, 2, 2);
    tglMatrixMode(GL_TEXTURE);
    tarnOrtho2D();
    static constexpr float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    expectMatrix(GL_PROJECTION_MATRIX, identity);
    expectMatrix(GL_MODELVIEW_MATRIX, identity);
    EXPECT_EQ(glInt(GL_MATRIX_MODE), GL_MODELVIEW);
}

TEST_F(View, PerspectiveAspectIsAlwaysSixteenByNine) {
    const float factors[][2] = {{4.0f / 3.0f, 0.75f}, {1.6f, 0.9f}, {16.0f / 9.0f, 1.0f}};
    for (const auto& f : factors) {
        DemoConfig.aspect = f[0];
        DemoConfig.aspectFactor = f[1];
        tglMatrixMode(GL_TEXTURE);
        tglScalef(3, 3, 3);
        tarnPerspective(90.0f, 0.0f, 0.0f, 123.0f, 1.0f, 100.0f, 0.0f);
        float m[16];
        tglGetFloatv(GL_PROJECTION_MATRIX, m);
        EXPECT_NEAR(m[0], 9.0f / 16.0f, 1e-5f);   // cot(45 degrees) / (16/9)
        EXPECT_NEAR(m[5], 1.0f, 1e-5f);
        EXPECT_NEAR(m[11], -1.0f, 1e-6f);
        EXPECT_NEAR(m[10], -101.0f / 99.0f, 1e-5f);
        static constexpr float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        expectMatrix(GL_TEXTURE_MATRIX, identity);
        expectMatrix(GL_MODELVIEW_MATRIX, identity);
        EXPECT_EQ(glInt(GL_MATRIX_MODE), GL_MODELVIEW);
    }
}

TEST_F(View, PerspectiveLensShiftAndRoll) {
    // The shift translates the projected image: a point on the axis lands at
    // (shiftX, shiftY) in device units.
    tarnPerspective(90.0f, 0.25f, -0.5f, 0.0f, 1.0f, 100.0f, 0.0f);
    float m[16];
    tglGetFloatv(GL_PROJECTION_MATRIX, m);
    // Column 2 carries the shift times -z (w = -z).
    EXPECT_NEAR(m[8], -0.25f, 1e-6f);
    EXPECT_NEAR(m[9], 0.5f, 1e-6f);

    // A roll of 90 degrees turns the image: x of the eye becomes y on screen.
    tarnPerspective(90.0f, 0.0f, 0.0f, 0.0f, 1.0f, 100.0f, 90.0f);
    tglGetFloatv(GL_PROJECTION_MATRIX, m);
    EXPECT_NEAR(m[0], 0.0f, 1e-6f);
    EXPECT_NEAR(m[1], 1.0f, 1e-6f);   // eye x -> clip y (scaled by f = 1)
    EXPECT_NEAR(m[4], -9.0f / 16.0f, 1e-6f);
}

TEST_F(View, DefaultCameraAndApplyCamera) {
    Camera camera = tarnDefaultCamera(5.0f);
    const float expected[16] = {0, 0, -5, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0.1f, 1000, 90, 0};
    const float* fields = &camera.eye.x;
    for (int i = 0; i < 16; ++i) EXPECT_EQ(fields[i], expected[i]) << "field " << i;

    tarnApplyCamera(&camera);
    // Looking from -z toward the origin: the origin is 5 in front of the eye,
    // and x is mirrored.
    float m[16];
    tglGetFloatv(GL_MODELVIEW_MATRIX, m);
    EXPECT_NEAR(m[0], -1.0f, 1e-6f);
    EXPECT_NEAR(m[5], 1.0f, 1e-6f);
    EXPECT_NEAR(m[10], -1.0f, 1e-6f);
    EXPECT_NEAR(m[14], -5.0f, 1e-5f);
    tglGetFloatv(GL_PROJECTION_MATRIX, m);
    EXPECT_NEAR(m[5], 1.0f, 1e-5f);   // fov 90
}

TEST_F(View, PushPopRestoresFlagsAndMatricesButNotBlendFactors) {
    tglEnable(GL_CULL_FACE);
    tglDisable(GL_BLEND);
    tglBlendFunc(GL_ONE, GL_ZERO);
    tglMatrixMode(GL_PROJECTION);
    tglLoadIdentity();
    tglMatrixMode(GL_MODELVIEW);
    tglLoadIdentity();
    tglTranslatef(1, 2, 3);
    tglMatrixMode(GL_TEXTURE);
    tglLoadIdentity();
    tglMatrixMode(GL_MODELVIEW);
    tglViewport(0, 0, 10, 10);

    tarnPushState();
    EXPECT_EQ(glInt(GL_MATRIX_MODE), GL_MODELVIEW);
    tglDisable(GL_CULL_FACE);
    tglEnable(GL_BLEND);
    tglBlendFunc(GL_SRC_ALPHA, GL_ONE);
    tglViewport(1, 1, 5, 5);
    tglLoadIdentity();
    tglMatrixMode(GL_PROJECTION);
    tglScalef(2, 2, 2);
    tglMatrixMode(GL_TEXTURE);
    tglScalef(3, 3, 3);
    tarnPopState();

    EXPECT_EQ(glInt(GL_MATRIX_MODE), GL_MODELVIEW);
    EXPECT_TRUE(glOn(GL_CULL_FACE));
    EXPECT_FALSE(glOn(GL_BLEND));
    EXPECT_EQ(viewport(), (std::vector<GLint>{0, 0, 10, 10}));
    static constexpr float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    static constexpr float translated[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
    expectMatrix(GL_MODELVIEW_MATRIX, translated);
    expectMatrix(GL_PROJECTION_MATRIX, identity);
    expectMatrix(GL_TEXTURE_MATRIX, identity);
    // Blend factors are outside the saved attributes.
    EXPECT_EQ(glInt(GL_BLEND_SRC), GL_SRC_ALPHA);
    EXPECT_EQ(glInt(GL_BLEND_DST), GL_ONE);
}

TEST_F(View, ClearTargetWithTheBlackPresetDrawsNothing) {
    tglClearColor(1, 1, 1, 1);
    tglClear(GL_COLOR_BUFFER_BIT);
    tglClearDepth(0.25);
    tglClear(GL_DEPTH_BUFFER_BIT);

    tarnClearTarget(&tarnBlack);
    EXPECT_TRUE(noGlError()) << "after tarnClearTarget";
    Rgba8 p = readPixel(kWidth / 2, kHeight / 2);
    EXPECT_EQ(p.r, 0);
    EXPECT_EQ(p.a, 0);   // cleared to 0, 0, 0, 0: no quad added the preset's alpha
    EXPECT_TRUE(noGlError()) << "after tarnClearTarget";
    if (testGlIsEs()) {
        // ES reads no depth back: a quad just short of the far plane passes
        // the depth test only where the depth was cleared to 1.
        tglMatrixMode(GL_PROJECTION);
        tglLoadIdentity();
        tglMatrixMode(GL_MODELVIEW);
        tglLoadIdentity();
        tglDisable(GL_BLEND);
        tglDisable(GL_TEXTURE_2D);
        tglDisable(GL_ALPHA_TEST);
        tglDisable(GL_CULL_FACE);
        tglEnable(GL_DEPTH_TEST);
        tglDepthFunc(GL_LESS);
        tglColor4f(1, 1, 1, 1);
        tglBegin(GL_QUADS);
        tglVertex3f(-1, -1, 0.98f);
        tglVertex3f(1, -1, 0.98f);
        tglVertex3f(1, 1, 0.98f);
        tglVertex3f(-1, 1, 0.98f);
        tglEnd();
        EXPECT_TRUE(noGlError()) << "after the depth-tested quad";
        EXPECT_EQ(readPixel(kWidth / 2, kHeight / 2).r, 255) << "the depth was not cleared to 1";
        tglDisable(GL_DEPTH_TEST);
        return;
    }
    float depth = 0.0f;
    tglReadPixels(kWidth / 2, kHeight / 2, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    EXPECT_EQ(depth, 1.0f);
}

TEST_F(View, ClearTargetWithAnotherRecordAddsTheColour) {
    const ColorRGBA copyOfBlack = tarnBlack;
    tglBlendFunc(GL_ZERO, GL_ZERO);
    tglEnable(GL_CULL_FACE);
    tarnClearTarget(&copyOfBlack);
    EXPECT_TRUE(noGlError()) << "after tarnClearTarget";
    Rgba8 p = readPixel(kWidth / 2, kHeight / 2);
    EXPECT_EQ(p.r, 0);
    EXPECT_EQ(p.a, 255);   // the additive quad added 1 to alpha

    const ColorRGBA tint = {0.5f, 0.25f, 1.0f, 0.5f};
    tarnClearTarget(&tint);
    EXPECT_TRUE(noGlError()) << "after tarnClearTarget";
    p = readPixel(3, 3);
    EXPECT_NEAR(p.r, 128, 1);
    EXPECT_NEAR(p.g, 64, 1);
    EXPECT_EQ(p.b, 255);
    EXPECT_NEAR(p.a, 128, 1);
    // State around the quad is restored, except the blend factors.
    EXPECT_TRUE(glOn(GL_CULL_FACE));
    EXPECT_EQ(glInt(GL_BLEND_SRC), GL_ONE);
}

TEST_F(View, ResetStateSetsTheFrameDefaults) {
    tglFrontFace(GL_CW);
    tglEnable(GL_LIGHTING);
    tglEnable(GL_BLEND);
    tglEnable(GL_TEXTURE_2D);
    tglEnable(GL_SCISSOR_TEST);
    tglEnable(GL_CLIP_PLANE3);
    tglColorMask(GL_FALSE, GL_TRUE, GL_FALSE, GL_TRUE);
    tglDepthMask(GL_FALSE);
    statsLine = 7;
    consoleLine = 3;

    tarnResetState(&tarnBlack);
    EXPECT_EQ(glInt(GL_FRONT_FACE), GL_CCW);
    EXPECT_TRUE(glOn(GL_CULL_FACE));
    EXPECT_EQ(glInt(GL_CULL_FACE_MODE), GL_BACK);
    EXPECT_FALSE(glOn(GL_LIGHTING));
    EXPECT_FALSE(glOn(GL_BLEND));
    EXPECT_FALSE(glOn(GL_TEXTURE_2D));
    EXPECT_FALSE(glOn(GL_SCISSOR_TEST));
    EXPECT_FALSE(glOn(GL_CLIP_PLANE3));
    EXPECT_TRUE(glOn(GL_DEPTH_TEST));
    EXPECT_EQ(glInt(GL_DEPTH_FUNC), GL_LEQUAL);
    EXPECT_TRUE(glOn(GL_NORMALIZE));
    EXPECT_TRUE(glOn(GL_ALPHA_TEST));
    EXPECT_EQ(glInt(GL_ALPHA_TEST_FUNC), GL_ALWAYS);
    EXPECT_EQ(glInt(GL_PERSPECTIVE_CORRECTION_HINT), GL_NICEST);
    GLint mask[4];
    tglGetIntegerv(GL_COLOR_WRITEMASK, mask);
    EXPECT_EQ(mask[0] + mask[1] + mask[2] + mask[3], 4);
    EXPECT_EQ(glInt(GL_DEPTH_WRITEMASK), GL_TRUE);
    float diffuse[4];
    tglGetMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
    EXPECT_FLOAT_EQ(diffuse[0], 0.8f);
    EXPECT_EQ(statsLine, 0);
    EXPECT_EQ(consoleLine, 0);
    // The clear ran: colour and depth at zero and one.
    EXPECT_EQ(readPixel(1, 1).a, 0);
}

TEST_F(View, QuickResetBeforeShaderPasses) {
    tglFrontFace(GL_CW);
    tglEnable(GL_BLEND);
    tglEnable(GL_FOG);
    tglActiveTextureARB(GL_TEXTURE2_ARB);
    tglEnable(GL_TEXTURE_2D);
    tglColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    statsLine = 2;

    tarnResetStateQuick(nullptr);
    EXPECT_EQ(glInt(GL_FRONT_FACE), GL_CCW);
    EXPECT_FALSE(glOn(GL_BLEND));
    EXPECT_FALSE(glOn(GL_FOG));
    EXPECT_EQ(glInt(GL_DEPTH_FUNC), GL_LESS);
    EXPECT_EQ(glInt(GL_ACTIVE_TEXTURE_ARB), GL_TEXTURE0_ARB);
    tglActiveTextureARB(GL_TEXTURE2_ARB);
    EXPECT_FALSE(glOn(GL_TEXTURE_2D));
    tglActiveTextureARB(GL_TEXTURE0_ARB);
    GLint mask[4];
    tglGetIntegerv(GL_COLOR_WRITEMASK, mask);
    EXPECT_EQ(mask[0] + mask[1] + mask[2] + mask[3], 4);
    EXPECT_EQ(statsLine, 0);
}

TEST_F(View, ScreenQuadCoversTheViewportWithCoordinatesOnTwoUnits) {
    // A 2 x 2 texture (red, green / blue, white) sampled nearest over the quad.
    const uint8_t texels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    GLuint name = 0;
    tglGenTextures(1, &name);
    tglBindTexture(GL_TEXTURE_2D, name);
    tglTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    tglTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    tglTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    for (GLenum unit : {GL_TEXTURE1_ARB, GL_TEXTURE0_ARB}) {
        tglActiveTextureARB(unit);
        tglBindTexture(GL_TEXTURE_2D, name);
        tglEnable(GL_TEXTURE_2D);
        tglTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, unit == GL_TEXTURE0_ARB ? GL_REPLACE : GL_MODULATE);
    }
    tarnBegin2D(0);
    EXPECT_TRUE(noGlError()) << "after tarnBegin2D";
    tarnDrawScreenQuad();
    EXPECT_TRUE(noGlError()) << "after tarnDrawScreenQuad";
    // Row 0 of the texture (t = 0) is at the bottom of the viewport; unit 1
    // multiplies by the same texel, so colours are unchanged where they are 0 or 1.
    EXPECT_EQ(readPixel(2, 2).r, 255);
    EXPECT_EQ(readPixel(2, 2).g, 0);
    EXPECT_EQ(readPixel(kWidth - 3, 2).g, 255);
    EXPECT_EQ(readPixel(2, kHeight - 3).b, 255);
    EXPECT_EQ(readPixel(2, kHeight - 3).r, 0);
    Rgba8 white = readPixel(kWidth - 3, kHeight - 3);
    EXPECT_EQ(white.r + white.g + white.b, 3 * 255);
    tarnDisableTextureUnits();
    tglDeleteTextures(1, &name);
}

TEST_F(View, LoadingBarGrowsByOneTwentyFifthPerStep) {
    // Drawn into a pushed target of 250 x 100, which the swap leaves alone:
    // each step adds 10 pixels.
    RenderTarget* target = tarnCreateRenderTarget(250, 100, RF_NO_MIPMAP);
    tarnPushTarget(target);
    AppState.startupDone = 0;
    const int32_t first = loadingSteps;
    for (int n = 1; n <= 27; ++n) {
        const int32_t before = loadingSteps;
        tarnDrawLoadingBar();
        EXPECT_TRUE(noGlError()) << "after tarnDrawLoadingBar";
        EXPECT_EQ(loadingSteps, before + 1);
        std::vector<Rgba8> row = readPixels(0, 50, 250, 1);
        int lit = 0;
        for (const Rgba8& p : row) lit += p.r == 255 ? 1 : 0;
        const int expected = std::min(int(before) * 10, 250);
        EXPECT_NEAR(lit, expected, 1) << "step " << n;
        // 0.1 high, centred: rows well above and below stay black.
        EXPECT_EQ(readPixel(0, 80).r, 0);
        EXPECT_EQ(readPixel(0, 20).r, 0);
    }
    EXPECT_EQ(loadingSteps, first + 27);
    AppState.startupDone = 1;
    tarnPopTarget();
}

TEST_F(View, LoadingBarDoesNothingOnceStartUpIsDone) {
    AppState.startupDone = 1;
    const int32_t before = loadingSteps;
    tglClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    tglClear(GL_COLOR_BUFFER_BIT);
    tarnDrawLoadingBar();
    EXPECT_TRUE(noGlError()) << "after tarnDrawLoadingBar";
    EXPECT_EQ(loadingSteps, before);
    // No clear, no swap: the back buffer still holds the green clear.
    EXPECT_EQ(readPixel(kWidth / 2, kHeight / 2).g, 255);
}
