// The render-state word turned into GL state, read back with glGet.
#include "engine/render/render_state.h"

#include "app/extensions.h"
#include "engine/render/view.h"
#include "gl_test_helpers.h"

// The tests plant GL state that differs from what they expect, call the function under test, then
// read the result back through glOn, glInt, glGetFloatv or pixels. The planting matters because a
// value that was already right would pass even if the call never touched it.
class RenderState : public GlTest {};

TEST_F(RenderState, WordZeroIsTheDefaultState) {
    // Start from the opposite of everything the word sets.
    tglDisable(GL_CULL_FACE);
    tglCullFace(GL_FRONT);
    tglDisable(GL_DEPTH_TEST);
    tglDepthMask(GL_FALSE);
    tglDepthFunc(GL_ALWAYS);
    tglEnable(GL_ALPHA_TEST);
    tglEnable(GL_BLEND);
    tglShadeModel(GL_FLAT);

    tarnSetRenderState(0);
    EXPECT_TRUE(glOn(GL_CULL_FACE));
    EXPECT_EQ(glInt(GL_CULL_FACE_MODE), GL_BACK);
    EXPECT_TRUE(glOn(GL_DEPTH_TEST));
    EXPECT_EQ(glInt(GL_DEPTH_FUNC), GL_LESS);
    EXPECT_EQ(glInt(GL_DEPTH_WRITEMASK), GL_TRUE);
    EXPECT_FALSE(glOn(GL_ALPHA_TEST));
    EXPECT_FALSE(glOn(GL_BLEND));
    EXPECT_EQ(glInt(GL_SHADE_MODEL), GL_SMOOTH);
}

TEST_F(RenderState, DepthAndCullBits) {
    struct Case {
        RenderFlags flags;
        bool cull;
        GLint cullMode;   // checked only when culling is on
        bool depthTest;
        GLint depthWrite;
    };
    const Case cases[] = {
        {RF_NO_CULL, false, 0, true, GL_TRUE},
        {RF_CULL_FRONT, true, GL_FRONT, true, GL_TRUE},
        {RF_NO_CULL | RF_CULL_FRONT, false, 0, true, GL_TRUE},
        {RF_NO_DEPTH_TEST, true, GL_BACK, false, GL_FALSE},
        {RF_NO_DEPTH_TEST | RF_NO_DEPTH_WRITE, true, GL_BACK, false, GL_FALSE},
        {RF_NO_DEPTH_WRITE, true, GL_BACK, true, GL_FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags 0x" << std::hex << c.flags);
        tglCullFace(GL_FRONT_AND_BACK);
        tarnSetRenderState(c.flags);
        EXPECT_EQ(glOn(GL_CULL_FACE), c.cull);
        if (c.cull) {
            EXPECT_EQ(glInt(GL_CULL_FACE_MODE), c.cullMode);
        }
        EXPECT_EQ(glOn(GL_DEPTH_TEST), c.depthTest);
        EXPECT_EQ(glInt(GL_DEPTH_WRITEMASK), c.depthWrite);
        EXPECT_EQ(glInt(GL_DEPTH_FUNC), GL_LESS);
    }
}

TEST_F(RenderState, BlendBitsInTheirFixedOrder) {
    struct Case {
        RenderFlags flags;
        GLint source;
        GLint destination;
        bool alphaTest;
    };
    const Case cases[] = {
        {RF_BLEND_ADD, GL_ONE, GL_ONE, false},
        {RF_BLEND_INV_MUL, GL_ZERO, GL_ONE_MINUS_SRC_COLOR, false},
        {RF_BLEND_MUL, GL_ZERO, GL_SRC_COLOR, false},
        {RF_BLEND_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, true},
        {RF_BLEND_INV_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, false},
        {RF_BLEND_SCREEN, GL_ONE, GL_ONE_MINUS_SRC_COLOR, false},
        {RF_BLEND_INVERT, GL_ONE_MINUS_DST_COLOR, GL_ZERO, false},
        {RF_BLEND_EXCLUSION, GL_ONE_MINUS_DST_COLOR, GL_ONE_MINUS_SRC_COLOR, false},
        {RF_BLEND_DST_ALPHA, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, false},
        {RF_BLEND_INV_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_DST_ALPHA, false},
        // Several bits: only the first in the fixed order counts.
        {RF_BLEND_ADD | RF_BLEND_ALPHA, GL_ONE, GL_ONE, false},
        {RF_BLEND_SCREEN | RF_BLEND_DST_ALPHA, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, false},
        {RF_BLEND_INVERT | RF_BLEND_MUL, GL_ONE_MINUS_DST_COLOR, GL_ZERO, false},
        {RF_BLEND_ALPHA | RF_BLEND_INV_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, true},
        {RF_BLEND_INV_DST_ALPHA | RF_BLEND_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_DST_ALPHA, false},
        {RF_BLEND_EXCLUSION | RF_BLEND_INV_MUL | RF_NO_CULL, GL_ZERO, GL_ONE_MINUS_SRC_COLOR, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags 0x" << std::hex << c.flags);
        tglAlphaFunc(GL_NEVER, 0.5f);
        tarnSetRenderState(c.flags);
        EXPECT_TRUE(glOn(GL_BLEND));
        EXPECT_EQ(glInt(GL_BLEND_SRC), c.source);
        EXPECT_EQ(glInt(GL_BLEND_DST), c.destination);
        EXPECT_EQ(glInt(GL_DEPTH_FUNC), GL_LEQUAL);
        EXPECT_EQ(glOn(GL_ALPHA_TEST), c.alphaTest);
        if (c.alphaTest) {
            EXPECT_EQ(glInt(GL_ALPHA_TEST_FUNC), GL_GREATER);
            float reference = -1.0f;
            tglGetFloatv(GL_ALPHA_TEST_REF, &reference);
            EXPECT_EQ(reference, 0.0f);
        }
    }
    // Unused bits and no blend bit: blending off, GL_LESS again.
    tarnSetRenderState(0x800000 | RF_COMBINE_ADD_SIGNED);
    EXPECT_FALSE(glOn(GL_BLEND));
    EXPECT_EQ(glInt(GL_DEPTH_FUNC), GL_LESS);
}

TEST_F(RenderState, StencilBitIsOnlyEverSwitchedOn) {
    tglDisable(GL_STENCIL_TEST);
    tarnSetRenderState(0);
    EXPECT_FALSE(glOn(GL_STENCIL_TEST));

    tarnSetRenderState(RF_STENCIL_DECR);
    EXPECT_TRUE(glOn(GL_STENCIL_TEST));
    EXPECT_EQ(glInt(GL_STENCIL_FUNC), GL_ALWAYS);
    // The reference reads back clamped to the stencil buffer's range.
    const GLint stencilBits = glInt(GL_STENCIL_BITS);
    EXPECT_EQ(glInt(GL_STENCIL_REF), stencilBits > 0 ? 1 : 0);
    float valueMask = 0.0f;   // as a float: all ones does not fit a GLint
    tglGetFloatv(GL_STENCIL_VALUE_MASK, &valueMask);
    EXPECT_EQ(valueMask, 4294967295.0f);
    EXPECT_EQ(glInt(GL_STENCIL_FAIL), GL_KEEP);
    EXPECT_EQ(glInt(GL_STENCIL_PASS_DEPTH_FAIL), GL_KEEP);
    EXPECT_EQ(glInt(GL_STENCIL_PASS_DEPTH_PASS), GL_DECR);

    // A later word without the bit leaves it all as it was.
    tglStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
    tarnSetRenderState(RF_BLEND_ADD);
    EXPECT_TRUE(glOn(GL_STENCIL_TEST));
    EXPECT_EQ(glInt(GL_STENCIL_PASS_DEPTH_PASS), GL_INCR);

    // Only the full reset switches it off.
    tarnResetState(nullptr);
    EXPECT_FALSE(glOn(GL_STENCIL_TEST));
}

TEST_F(RenderState, Begin2DDrawsAlphaBlendedWithTheAlphaTest) {
    tglClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    tglClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    tglEnable(GL_LIGHTING);
    tglEnable(GL_FOG);
    // ES has neither coordinate generation nor evaluators: it refuses to
    // switch them on, so Begin2D finds them off there.
    refusedOnEs(kEsLacksTexGen, [] { tglEnable(GL_TEXTURE_GEN_S); });
    refusedOnEs(kEsLacksTexGen, [] { tglEnable(GL_TEXTURE_GEN_Q); });
    refusedOnEs(kEsLacksEvaluators, [] { tglEnable(GL_AUTO_NORMAL); });
    tglMatrixMode(GL_PROJECTION);
    tglLoadIdentity();
    tglOrtho(0, 10, 0, 10, -1, 1);
    tglFrontFace(GL_CW);   // the quads below would be back faces

    tarnDisableTextureUnits();
    tarnBegin2D(RF_BLEND_ALPHA);
    EXPECT_TRUE(noGlError()) << "after tarnBegin2D";
    EXPECT_FALSE(glOn(GL_LIGHTING));
    EXPECT_FALSE(glOn(GL_FOG));
    EXPECT_FALSE(glOn(GL_TEXTURE_GEN_S));
    EXPECT_FALSE(glOn(GL_TEXTURE_GEN_Q));
    EXPECT_FALSE(glOn(GL_AUTO_NORMAL));
    EXPECT_FALSE(glOn(GL_DEPTH_TEST));
    EXPECT_FALSE(glOn(GL_CULL_FACE));
    EXPECT_EQ(glInt(GL_MATRIX_MODE), GL_MODELVIEW);

    // Left half: alpha 0 fails the alpha test; right half: red at alpha 0.5.
    tglColor4f(1.0f, 0.0f, 0.0f, 0.0f);
    tglRectf(-1.0f, -1.0f, 0.0f, 1.0f);
    tglColor4f(1.0f, 0.0f, 0.0f, 0.5f);
    tglRectf(0.0f, -1.0f, 1.0f, 1.0f);
    EXPECT_TRUE(noGlError()) << "after the rectangles under tarnBegin2D";
    tglFrontFace(GL_CCW);

    Rgba8 left = readPixel(10, kHeight / 2);
    Rgba8 right = readPixel(kWidth - 10, kHeight / 2);
    EXPECT_EQ(left.r, 0);
    EXPECT_EQ(left.b, 255);
    EXPECT_NEAR(right.r, 128, 2);
    EXPECT_NEAR(right.b, 128, 2);
    // The unit square covers the whole viewport.
    Rgba8 corner = readPixel(kWidth - 1, kHeight - 1);
    EXPECT_NEAR(corner.r, 128, 2);
}

TEST_F(RenderState, DisableTextureUnitsLeavesUnitZeroActive) {
    for (GLenum unit : {GL_TEXTURE0_ARB, GL_TEXTURE1_ARB, GL_TEXTURE2_ARB, GL_TEXTURE3_ARB}) {
        tglActiveTextureARB(unit);
        tglEnable(GL_TEXTURE_2D);
        tglEnable(GL_TEXTURE_3D);
    }
    tglActiveTextureARB(GL_TEXTURE2_ARB);
    tarnDisableTextureUnits();
    EXPECT_EQ(glInt(GL_ACTIVE_TEXTURE_ARB), GL_TEXTURE0_ARB);
    for (GLenum unit : {GL_TEXTURE3_ARB, GL_TEXTURE2_ARB, GL_TEXTURE1_ARB, GL_TEXTURE0_ARB}) {
        tglActiveTextureARB(unit);
        EXPECT_FALSE(glOn(GL_TEXTURE_2D)) << "unit " << unit - GL_TEXTURE0_ARB;
        EXPECT_FALSE(glOn(GL_TEXTURE_3D)) << "unit " << unit - GL_TEXTURE0_ARB;
    }
    tglActiveTextureARB(GL_TEXTURE0_ARB);
}
