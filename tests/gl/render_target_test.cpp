// The render-target stack on framebuffer objects.
#include "engine/render/render_target.h"

#include "app/extensions.h"
#include "gl_test_helpers.h"

// Each test drives the stack through real framebuffer objects and reads the outcome back twice,
// from the stack's own queries (depth, current target, entries) and from GL state such as the
// framebuffer binding and the viewport. Push and pop calls must balance within a test. Misuse
// shows up as recorded reports, so several tests also count those.
class RenderTargets : public GlTest {};

static std::vector<GLint> viewport() {
    std::vector<GLint> v(4);
    tglGetIntegerv(GL_VIEWPORT, v.data());
    return v;
}

// Fills the target's colour with one value through its framebuffer.
static void fillTarget(RenderTarget* target, float r, float g, float b, float a) {
    tarnPushTarget(target);
    tglClearColor(r, g, b, a);
    tglClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    tarnPopTarget();
}

TEST_F(RenderTargets, PushTakesTheTargetsSizePopReturnsToTheLetterboxedWindow) {
    // The pop back to the window is expected to follow these two values, so they are fixed before
    // anything is pushed.
    DemoConfig.aspect = 4.0f / 3.0f;
    DemoConfig.aspectFactor = 0.75f;
    RenderTarget* target = tarnCreateRenderTarget(64, 32, 0);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(tarnTargetDepth(), 0);

    tarnPushTarget(target);
    EXPECT_EQ(tarnTargetDepth(), 1);
    EXPECT_EQ(tarnCurrentTarget(), target);
    EXPECT_EQ(GLuint(glInt(GL_FRAMEBUFFER_BINDING_EXT)), target->framebuffer);
    EXPECT_EQ(viewport(), (std::vector<GLint>{0, 0, 64, 32}));

    tarnPopTarget();
    EXPECT_EQ(tarnTargetDepth(), 0);
    // Framebuffer 0 is the window's own, so the last pop has to unbind the target and not just
    // lower the depth.
    EXPECT_EQ(glInt(GL_FRAMEBUFFER_BINDING_EXT), 0);
    // 144 x 0.75 = 108 high, (144 - 108) / 2 = 18 up: not the window's full size.
    EXPECT_EQ(viewport(), (std::vector<GLint>{0, 18, kWidth, 108}));
}

TEST_F(RenderTargets, SameTargetTwiceAndNestedTargets) {
    RenderTarget* a = tarnCreateRenderTarget(32, 32, RF_NO_MIPMAP);
    RenderTarget* b = tarnCreateRenderTarget(16, 8, RF_NO_MIPMAP);
    tarnPushTarget(a);
    // Pushing the current target again takes an entry of its own. The three pushes a, a, b
    // therefore need three pops, and the screen is current only after the third.
    tarnPushTarget(a);
    tarnPushTarget(b);
    EXPECT_EQ(viewport(), (std::vector<GLint>{0, 0, 16, 8}));
    tarnPopTarget();
    EXPECT_EQ(tarnCurrentTarget(), a);
    EXPECT_EQ(GLuint(glInt(GL_FRAMEBUFFER_BINDING_EXT)), a->framebuffer);
    // The viewport has to be set again on every pop: leaving b for a must change 16 x 8 back to 32
    // x 32.
    EXPECT_EQ(viewport(), (std::vector<GLint>{0, 0, 32, 32}));
    tarnPopTarget();
    EXPECT_EQ(tarnCurrentTarget(), a);
    tarnPopTarget();
    EXPECT_EQ(tarnCurrentTarget(), tarnScreenTarget);
    EXPECT_EQ(recordedReports().size(), 0u);
}

TEST_F(RenderTargets, OverflowAndUnderflowLeaveTheStackIntact) {
    ScopedEnv developer("FUCK_TARN", "1");
    RenderTarget* target = tarnCreateRenderTarget(8, 8, RF_NO_MIPMAP);
    RenderTarget* other = tarnCreateRenderTarget(4, 4, RF_NO_MIPMAP);
    // Entry 0 belongs to the screen, so 255 pushes fill entries 1 to 255 and are the most that
    // succeed without a report.
    for (int i = 1; i <= 255; ++i) tarnPushTarget(target);
    EXPECT_EQ(tarnTargetDepth(), 255);
    EXPECT_EQ(recordedReports().size(), 0u);

    tarnPushTarget(other);   // the 256th nested push
    ASSERT_EQ(recordedReports().size(), 1u);
    EXPECT_EQ(recordedReports()[0].text, "fbo stack overflow");
    EXPECT_EQ(tarnTargetDepth(), 255);
    // The refused push must change neither the stack nor GL. A different target is used for it, so
    // that a wrongly stored or bound one would be noticed here.
    EXPECT_EQ(tarnCurrentTarget(), target);
    EXPECT_EQ(GLuint(glInt(GL_FRAMEBUFFER_BINDING_EXT)), target->framebuffer);
    EXPECT_EQ(tarnTargetStackEntry(0), tarnScreenTarget);
    for (int i = 1; i <= 255; ++i) ASSERT_EQ(tarnTargetStackEntry(i), target) << i;

    // The refused push took no entry, so exactly 255 pops lead back to the screen and none of them
    // adds a report.
    for (int i = 1; i <= 255; ++i) tarnPopTarget();
    EXPECT_EQ(tarnTargetDepth(), 0);
    EXPECT_EQ(recordedReports().size(), 1u);
    tarnPopTarget();   // a pop at depth 0
    ASSERT_EQ(recordedReports().size(), 2u);
    EXPECT_EQ(recordedReports()[1].text, "fbo stack underflow");
    // The depth must stay at 0 and not go negative, or the next push would write to the wrong
    // entry.
    EXPECT_EQ(tarnTargetDepth(), 0);
    EXPECT_EQ(tarnCurrentTarget(), tarnScreenTarget);
    EXPECT_EQ(glInt(GL_FRAMEBUFFER_BINDING_EXT), 0);

    // Still usable afterwards.
    tarnPushTarget(other);
    EXPECT_EQ(viewport(), (std::vector<GLint>{0, 0, 4, 4}));
    tarnPopTarget();
    EXPECT_EQ(recordedReports().size(), 2u);
}

TEST_F(RenderTargets, MipmapChainUnlessNoMipmap) {
    auto levelWidth = [](const RenderTarget* t, int level) {
        tglBindTexture(GL_TEXTURE_2D, t->colorTexture);
        GLint w = -1;
        tglGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &w);
        return w;
    };
    RenderTarget* chained = tarnCreateRenderTarget(64, 16, 0);
    RenderTarget* single = tarnCreateRenderTarget(64, 16, RF_NO_MIPMAP);
    EXPECT_EQ(levelWidth(chained, 0), 64);
    EXPECT_EQ(levelWidth(chained, 1), 32);
    EXPECT_EQ(levelWidth(chained, 6), 1);
    EXPECT_EQ(levelWidth(single, 0), 64);
    EXPECT_EQ(levelWidth(single, 1), 0);
    for (const RenderTarget* t : {chained, single}) {
        tglBindTexture(GL_TEXTURE_2D, t->colorTexture);
        GLint minFilter = 0, magFilter = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
        EXPECT_EQ(minFilter, GL_NEAREST);
        EXPECT_EQ(magFilter, GL_NEAREST);
        EXPECT_NE(t->depthBuffer, 0u);
        EXPECT_NE(t->framebuffer, 0u);
    }
}

TEST_F(RenderTargets, CreatingWhilePushedLeavesTheWindowBound) {
    RenderTarget* outer = tarnCreateRenderTarget(16, 16, RF_NO_MIPMAP);
    tarnPushTarget(outer);
    RenderTarget* inner = tarnCreateRenderTarget(8, 8, RF_NO_MIPMAP);
    ASSERT_NE(inner, nullptr);
    // Creation ends with framebuffer 0 bound, whatever was pushed before. Until the next push or
    // pop, GL and the stack disagree, and drawing would go to the window instead of outer.
    EXPECT_EQ(glInt(GL_FRAMEBUFFER_BINDING_EXT), 0);
    EXPECT_EQ(tarnCurrentTarget(), outer);   // the stack still names the pushed target
    tarnPopTarget();
}

TEST_F(RenderTargets, DrawTintedAddsOrDarkens) {
    RenderTarget* target = tarnCreateRenderTarget(32, 32, 0);
    fillTarget(target, 0.5f, 1.0f, 0.0f, 1.0f);
    const ColorRGBA tint = {0.5f, 0.5f, 0.5f, 1.0f};

    tglClearColor(0.25f, 0.0f, 0.5f, 1.0f);
    tglClear(GL_COLOR_BUFFER_BIT);
    tarnDrawTargetTinted(target, &tint, RF_BLEND_ADD);
    EXPECT_TRUE(noGlError()) << "after tarnDrawTargetTinted";
    Rgba8 added = readPixel(kWidth / 2, kHeight / 2);
    EXPECT_NEAR(added.r, 64 + 64, 2);    // 0.25 + 0.5 x 0.5
    EXPECT_NEAR(added.g, 128, 2);        // 0 + 1 x 0.5
    EXPECT_NEAR(added.b, 128, 2);        // 0.5 + 0
    EXPECT_EQ(tglGetError(), GLenum(GL_NO_ERROR));

    tglClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    tglClear(GL_COLOR_BUFFER_BIT);
    tarnDrawTargetTinted(target, &tint, RF_BLEND_INV_MUL);
    EXPECT_TRUE(noGlError()) << "after tarnDrawTargetTinted";
    Rgba8 darkened = readPixel(kWidth / 2, kHeight / 2);
    EXPECT_NEAR(darkened.r, 191, 2);     // 1 x (1 - 0.25)
    EXPECT_NEAR(darkened.g, 128, 2);     // 1 x (1 - 0.5)
    EXPECT_EQ(darkened.b, 255);          // 1 x (1 - 0)

    // Back to nearest filtering, with the state around the drawing restored.
    tglBindTexture(GL_TEXTURE_2D, target->colorTexture);
    GLint minFilter = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    EXPECT_EQ(minFilter, GL_NEAREST);
    EXPECT_FALSE(glOn(GL_TEXTURE_2D));

    // tarnDrawTarget: one value in all four channels without RF_BLEND_ALPHA.
    tglClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    tglClear(GL_COLOR_BUFFER_BIT);
    tarnDrawTarget(target, 0.5f, RF_BLEND_ADD);
    EXPECT_TRUE(noGlError()) << "after tarnDrawTarget";
    Rgba8 halved = readPixel(5, 5);
    EXPECT_NEAR(halved.r, 64, 2);
    EXPECT_NEAR(halved.g, 128, 2);
    // With RF_BLEND_ALPHA the colour stays white and alpha mixes.
    tglClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    tglClear(GL_COLOR_BUFFER_BIT);
    tarnDrawTarget(target, 0.5f, RF_BLEND_ALPHA);
    EXPECT_TRUE(noGlError()) << "after tarnDrawTarget";
    Rgba8 mixed = readPixel(5, 5);
    EXPECT_NEAR(mixed.r, 64, 2);
    EXPECT_NEAR(mixed.g, 128, 2);
    EXPECT_NEAR(mixed.b, 128, 2);
}

TEST_F(RenderTargets, BindTargetTextureForModulatedSampling) {
    RenderTarget* target = tarnCreateRenderTarget(8, 8, RF_NO_MIPMAP);
    tglMatrixMode(GL_PROJECTION);
    tarnBindTargetTexture(target, GL_TEXTURE1_ARB, RF_NO_MIPMAP | RF_CLAMP);
    EXPECT_EQ(glInt(GL_ACTIVE_TEXTURE_ARB), GL_TEXTURE1_ARB);
    EXPECT_TRUE(glOn(GL_TEXTURE_2D));
    EXPECT_EQ(GLuint(glInt(GL_TEXTURE_BINDING_2D)), target->colorTexture);
    EXPECT_EQ(glInt(GL_MATRIX_MODE), GL_MODELVIEW);
    GLint env = 0, wrap = 0, minFilter = 0;
    tglGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    EXPECT_EQ(env, GL_MODULATE);
    EXPECT_EQ(wrap, GL_CLAMP_TO_EDGE);
    EXPECT_EQ(minFilter, GL_LINEAR);
    tglDisable(GL_TEXTURE_2D);
    tglActiveTextureARB(GL_TEXTURE0_ARB);
}

TEST_F(RenderTargets, CubeTargetLeavesTheNegativeZFaceAttached) {
    RenderTarget* cube = tarnCreateCubeRenderTarget(16);
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->width, 16);
    EXPECT_EQ(recordedReports().size(), 0u);
    tarnPushTarget(cube);
    // Zero is not a cube face, so the check passes only if the query really wrote the attached
    // face. The push before it binds the framebuffer that is queried.
    GLint face = 0;
    tgl::glGetFramebufferAttachmentParameterivEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT,
                                                  GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_CUBE_MAP_FACE_EXT, &face);
    EXPECT_EQ(face, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z);
    tarnPopTarget();
}

TEST_F(RenderTargets, IncompleteFramebufferIsReportedByItsStatus) {
    ScopedEnv developer("FUCK_TARN", "1");
    GLuint framebuffer = 0;
    tglGenFramebuffersEXT(1, &framebuffer);
    tglBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
    tarnCheckFramebuffer();
    tglBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    tgl::glDeleteFramebuffersEXT(1, &framebuffer);
    ASSERT_EQ(recordedReports().size(), 1u);
    EXPECT_EQ(recordedReports()[0].text, "GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT_EXT\n");

    EXPECT_STREQ(tarnFramebufferStatusText(GL_FRAMEBUFFER_UNSUPPORTED_EXT), "GL_FRAMEBUFFER_UNSUPPORTED_EXT\n");
    EXPECT_STREQ(tarnFramebufferStatusText(GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS_EXT),
                 "GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS_EXT\n");
    EXPECT_STREQ(tarnFramebufferStatusText(0x8CD8), "UNKNWON\n");   // the old duplicate-attachment status
}

// An extension list that lacks GL_EXT_framebuffer_object, whatever the real driver offers.
static const char* withoutFramebufferObjects() { return "GL_ARB_multitexture GL_ARB_texture_env_combine"; }

TEST_F(RenderTargets, MissingExtensionIsFatal) {
    ScopedEnv developer("FUCK_TARN", "1");
    TarnGlProbe probe;
    probe.extensions = withoutFramebufferObjects;
    tarnSetGlProbe(&probe);
    tarnInitRenderTargets();
    tarnSetGlProbe(nullptr);
    if (testGlIsEs()) {
        // ES has framebuffer objects in core, whatever the extension list says.
        EXPECT_TRUE(recordedReports().empty()) << recordedReports()[0].text;
        RenderTarget* target = tarnCreateRenderTarget(8, 8, RF_NO_MIPMAP);
        ASSERT_NE(target, nullptr);
        EXPECT_NE(target->framebuffer, 0u);
        EXPECT_TRUE(noGlError()) << "after tarnCreateRenderTarget";
        return;
    }
    ASSERT_GE(recordedReports().size(), 1u);
    EXPECT_EQ(recordedReports()[0].text, "GL_EXT_framebuffer_object not supported, KTHXBYE!");
}
