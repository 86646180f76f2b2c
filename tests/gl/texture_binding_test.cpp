// Texture binding: the filter table, wrap, coordinate generation, the
// texture matrix, and the combiner set-ups checked on pixels.
#include "engine/texture/binding.h"

#include "app/extensions.h"
#include "engine/render/view.h"
#include "engine/texture/generated.h"
#include "gl_test_helpers.h"

class TextureBinding : public GlTest {
protected:
    static Texture* solid(uint8_t r, uint8_t g, uint8_t b, uint8_t a, RenderFlags flags = RF_NO_MIPMAP) {
        return tarnSolidTexture(2, 2, r, g, b, a, 1, 1, 1, flags);
    }
    static GLint texParameter(GLenum name) {
        GLint value = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
        return value;
    }
    static GLint genMode(GLenum coordinate) {
        GLint mode = 0;
        glGetTexGeniv(coordinate, GL_TEXTURE_GEN_MODE, &mode);
        return mode;
    }
    static GLint envValue(GLenum name) {
        GLint value = 0;
        tglGetTexEnviv(GL_TEXTURE_ENV, name, &value);
        return value;
    }
    // Unit-square quad with one colour and texture coordinates (s, 0.5) on
    // units 0 and 1.
    static void drawQuad(float r, float g, float b, float a, float s0 = 0.5f, float s1 = 0.5f) {
        tglColor4f(r, g, b, a);
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        tglBegin(GL_QUADS);
        for (const auto& c : corners) {
            tglMultiTexCoord2fARB(GL_TEXTURE0_ARB, s0, 0.5f);
            tglMultiTexCoord2fARB(GL_TEXTURE1_ARB, s1, 0.5f);
            tglVertex2f(c[0], c[1]);
        }
        tglEnd();
        EXPECT_TRUE(noGlError()) << "after the quad of the bound units";
    }
    static Rgba8 centre() { return readPixel(kWidth / 2, kHeight / 2); }
};

TEST_F(TextureBinding, FilterTable) {
    struct Case {
        RenderFlags flags;
        GLint minFilter;
        GLint magFilter;
    };
    const Case cases[] = {
        {RF_NEAREST | RF_NO_MIPMAP, GL_NEAREST, GL_NEAREST},
        {RF_NEAREST | RF_NO_MIPMAP | RF_TRILINEAR, GL_NEAREST, GL_NEAREST},
        {RF_NEAREST | RF_TRILINEAR, GL_NEAREST_MIPMAP_LINEAR, GL_NEAREST},
        {RF_NEAREST, GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST},
        {RF_NO_MIPMAP, GL_LINEAR, GL_LINEAR},
        {RF_NO_MIPMAP | RF_TRILINEAR, GL_LINEAR, GL_LINEAR},
        {RF_TRILINEAR, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR},
        {0, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR},
    };
    Texture* texture = solid(1, 2, 3, 4, 0);
    tglBindTexture(GL_TEXTURE_2D, texture->glName);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags 0x" << std::hex << c.flags);
        tarnApplyTextureFlags(c.flags);
        EXPECT_EQ(texParameter(GL_TEXTURE_MIN_FILTER), c.minFilter);
        EXPECT_EQ(texParameter(GL_TEXTURE_MAG_FILTER), c.magFilter);
        EXPECT_EQ(texParameter(GL_TEXTURE_WRAP_S), GL_REPEAT);
        EXPECT_EQ(texParameter(GL_TEXTURE_WRAP_T), GL_REPEAT);
        tarnApplyTextureFlags(c.flags | RF_CLAMP);
        EXPECT_EQ(texParameter(GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
        EXPECT_EQ(texParameter(GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
    }
}

TEST_F(TextureBinding, CoordinateGenerationFirstMatchWins) {
    struct Case {
        RenderFlags flags;
        bool s, t, r;
        GLint mode;   // of s and t (and r when enabled)
    };
    const Case cases[] = {
        {RF_SPHERE_MAP | RF_OBJECT_LINEAR, true, true, false, GL_SPHERE_MAP},
        {RF_OBJECT_LINEAR | RF_EYE_LINEAR, true, true, false, GL_OBJECT_LINEAR},
        {RF_EYE_LINEAR | RF_REFLECTION_MAP, true, true, false, GL_EYE_LINEAR},
        {RF_REFLECTION_MAP, true, true, true, GL_REFLECTION_MAP},
        {RF_SPHERE_MAP | RF_REFLECTION_MAP, true, true, false, GL_SPHERE_MAP},
        {0, false, false, false, 0},
        {RF_BLEND_ADD | RF_NO_CULL, false, false, false, 0},
    };
    Texture* texture = solid(1, 2, 3, 4, 0);
    tglBindTexture(GL_TEXTURE_2D, texture->glName);
    // ES has no coordinate generation to switch on, and refuses the flags
    // that ask for it; the flags that generate nothing it applies.
    if (testGlIsEs()) {
        for (RenderFlags flags : {RF_SPHERE_MAP, RF_OBJECT_LINEAR, RF_EYE_LINEAR, RF_REFLECTION_MAP})
            EXPECT_TRUE(refusedOnEs(kEsLacksTexGen, [&] { tarnApplyTextureFlags(flags); })) << flags;
        EXPECT_TRUE(refusedOnEs(kEsLacksTexGen, [] { tglEnable(GL_TEXTURE_GEN_S); }));
        for (RenderFlags flags : {RenderFlags(0), RenderFlags(RF_BLEND_ADD | RF_NO_CULL)}) {
            tarnApplyTextureFlags(flags);
            EXPECT_TRUE(recordedReports().empty()) << flags;
            EXPECT_FALSE(glOn(GL_TEXTURE_GEN_S));
            EXPECT_TRUE(noGlError()) << "after tarnApplyTextureFlags " << flags;
        }
        EXPECT_EQ(texParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_NEAREST);
        return;
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags 0x" << std::hex << c.flags);
        tglEnable(GL_TEXTURE_GEN_Q);
        tglEnable(GL_TEXTURE_GEN_R);
        tglEnable(GL_TEXTURE_GEN_S);
        tarnApplyTextureFlags(c.flags);
        EXPECT_EQ(glOn(GL_TEXTURE_GEN_S), c.s);
        EXPECT_EQ(glOn(GL_TEXTURE_GEN_T), c.t);
        EXPECT_EQ(glOn(GL_TEXTURE_GEN_R), c.r);
        EXPECT_FALSE(glOn(GL_TEXTURE_GEN_Q));
        if (c.s) {
            EXPECT_EQ(genMode(GL_S), c.mode);
            EXPECT_EQ(genMode(GL_T), c.mode);
        }
        if (c.r) {
            EXPECT_EQ(genMode(GL_R), c.mode);
        }
        if (c.mode == GL_OBJECT_LINEAR) {
            float s[4], t[4];
            glGetTexGenfv(GL_S, GL_OBJECT_PLANE, s);
            glGetTexGenfv(GL_T, GL_OBJECT_PLANE, t);
            EXPECT_EQ(std::vector<float>(s, s + 4), (std::vector<float>{1, 0, 0, 0}));
            EXPECT_EQ(std::vector<float>(t, t + 4), (std::vector<float>{0, 0, 1, 0}));
        }
        // Bits outside the binding mask change nothing (also the filters).
        if (c.flags & RF_BLEND_ADD) {
            EXPECT_EQ(texParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_NEAREST);
        }
    }
}

TEST_F(TextureBinding, BindUsesTheTexturesOwnFlagsAndScale) {
    // A reflection-map texture gets reflection coordinates whatever the word,
    // and a single-level one never a mipmap filter.
    Texture* reflecting = solid(9, 9, 9, 9, RF_NO_MIPMAP | RF_REFLECTION_MAP);
    reflecting->scaleS = 0.5f;
    reflecting->scaleT = 0.25f;
    reflecting->scaleR = 2.0f;
    // A reflection-map texture is bound with reflection coordinates: ES
    // refuses the binding by that name.
    if (refusedOnEs(kEsLacksTexGen, [&] { tarnBindTexture(reflecting, RF_NEAREST); })) return;
    for (GLenum unit : {GL_TEXTURE1_ARB, GL_TEXTURE2_ARB, GL_TEXTURE3_ARB}) {
        tglActiveTextureARB(unit);
        tglEnable(GL_TEXTURE_2D);
    }
    tglMatrixMode(GL_PROJECTION);
    tarnBindTexture(reflecting, RF_NEAREST);
    EXPECT_EQ(glInt(GL_ACTIVE_TEXTURE_ARB), GL_TEXTURE0_ARB);
    EXPECT_TRUE(glOn(GL_TEXTURE_2D));
    EXPECT_EQ(GLuint(glInt(GL_TEXTURE_BINDING_2D)), reflecting->glName);
    EXPECT_EQ(texParameter(GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    EXPECT_EQ(texParameter(GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    EXPECT_EQ(genMode(GL_R), GL_REFLECTION_MAP);
    EXPECT_TRUE(glOn(GL_TEXTURE_GEN_R));
    EXPECT_EQ(envValue(GL_TEXTURE_ENV_MODE), GL_MODULATE);
    float envColor[4];
    tglGetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, envColor);
    EXPECT_EQ(std::vector<float>(envColor, envColor + 4), (std::vector<float>{1, 1, 1, 1}));
    EXPECT_EQ(glInt(GL_MATRIX_MODE), GL_MODELVIEW);
    const float scale[16] = {0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 2.0f, 0, 0, 0, 0, 1};
    expectMatrix(GL_TEXTURE_MATRIX, scale);
    for (GLenum unit : {GL_TEXTURE1_ARB, GL_TEXTURE2_ARB, GL_TEXTURE3_ARB}) {
        tglActiveTextureARB(unit);
        EXPECT_FALSE(glOn(GL_TEXTURE_2D));
    }
    tglActiveTextureARB(GL_TEXTURE0_ARB);

    // With a sphere-map word the caller's choice wins.
    tarnBindTexture(reflecting, RF_SPHERE_MAP);
    EXPECT_FALSE(glOn(GL_TEXTURE_GEN_R));
    EXPECT_EQ(genMode(GL_S), GL_SPHERE_MAP);
    tglDisable(GL_TEXTURE_GEN_S);
    tglDisable(GL_TEXTURE_GEN_T);
    tglDisable(GL_TEXTURE_2D);
}

TEST_F(TextureBinding, NullTextureIsReported) {
    ScopedEnv developer("FUCK_TARN", "1");
    tarnBindTexture(nullptr, 0);
    Texture* t = solid(1, 1, 1, 1);
    tarnBindTexture2(t, 0, nullptr, 0, 0);
    tarnBindTexture4(nullptr, 0, t, 0, t, 0, t, 0, 0, 0, 0);
    // Three calls and three reports: a null texture counts once per call, whether it stands first
    // or second.
    ASSERT_EQ(recordedReports().size(), 3u);
    for (const RecordedReport& report : recordedReports()) EXPECT_EQ(report.text, "error: NULL texture");
}

TEST_F(TextureBinding, TextureMatrixHelpersActOnTheScaledMatrix) {
    Texture* texture = solid(1, 1, 1, 1);
    texture->scaleS = 0.5f;
    texture->scaleT = 0.5f;
    tarnBindTexture(texture, 0);
    tglMatrixMode(GL_PROJECTION);
    tarnTexTranslate(0, 1.0f, 2.0f, 0.0f);
    EXPECT_EQ(glInt(GL_MATRIX_MODE), GL_PROJECTION);
    EXPECT_EQ(glInt(GL_ACTIVE_TEXTURE_ARB), GL_TEXTURE0_ARB);
    tglMatrixMode(GL_MODELVIEW);
    // Scale first, then the translation in the scaled space: s' = 0.5 (s + 1).
    const float translated[16] = {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1, 0, 0.5f, 1.0f, 0, 1};
    expectMatrix(GL_TEXTURE_MATRIX, translated);
    // Unit 5 is not a unit of the helpers: it acts on unit 0.
    tarnTexScale(5, 2.0f, 2.0f, 1.0f);
    const float scaled[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.5f, 1.0f, 0, 1};
    expectMatrix(GL_TEXTURE_MATRIX, scaled);
    // Unit 2 gets its own matrix.
    tarnTexRotate(2, 90.0f, 0, 0, 1);
    expectMatrix(GL_TEXTURE_MATRIX, scaled);
    tglActiveTextureARB(GL_TEXTURE2_ARB);
    const float rotated[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    tglMatrixMode(GL_TEXTURE);
    float m[16];
    tglGetFloatv(GL_TEXTURE_MATRIX, m);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(m[i], rotated[i], 1e-6f);
    tglLoadIdentity();
    tglMatrixMode(GL_MODELVIEW);
    tglActiveTextureARB(GL_TEXTURE0_ARB);
    tglDisable(GL_TEXTURE_2D);
}

TEST_F(TextureBinding, TwoTextureCombines) {
    Texture* red = solid(255, 0, 0, 255);
    Texture* green = solid(0, 255, 0, 128);
    struct Case {
        RenderFlags combine;
        int r, g, b;
    };
    const Case cases[] = {
        {0, 255, 0, 0},                        // unit 1 passes the previous result
        {RF_BLEND_ADD, 255, 255, 0},
        {RF_BLEND_MUL, 0, 0, 0},
        {RF_COMBINE_ADD_SIGNED, 128, 128, 0},  // r 1 + 0 - 0.5, g 0 + 1 - 0.5
    };
    tarnBegin2D(0);
    EXPECT_TRUE(noGlError()) << "after tarnBegin2D";
    // The adding combine is GL_COMBINE's, which ES refuses.
    if (refusedOnEs(kEsLacksCombiners, [&] { tarnBindTexture2(red, 0, green, 0, RF_BLEND_ADD); })) return;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "combine 0x" << std::hex << c.combine);
        tarnBindTexture2(red, 0, green, 0, c.combine);
        EXPECT_EQ(glInt(GL_ACTIVE_TEXTURE_ARB), GL_TEXTURE0_ARB);
        drawQuad(1, 1, 1, 1);
        Rgba8 p = centre();
        EXPECT_NEAR(p.r, c.r, 1);
        EXPECT_NEAR(p.g, c.g, 1);
        EXPECT_NEAR(p.b, c.b, 1);
    }
    // RF_BLEND_ALPHA: unit 0 replaces (the vertex colour does not tint it) and
    // unit 1 interpolates by vertex alpha: previous x a + texture x (1 - a).
    tarnBindTexture2(red, 0, green, 0, RF_BLEND_ALPHA);
    drawQuad(0.5f, 0.5f, 0.5f, 0.25f);
    Rgba8 p = centre();
    EXPECT_NEAR(p.r, 64, 2);
    EXPECT_NEAR(p.g, 191, 2);
    // Unit 0 modulates with the vertex colour otherwise.
    tarnBindTexture2(red, 0, green, 0, 0);
    drawQuad(0.5f, 0.5f, 0.5f, 1.0f);
    EXPECT_NEAR(centre().r, 128, 2);
    tarnDisableTextureUnits();
}

TEST_F(TextureBinding, SplitCombineWordsAndStages) {
    Texture* grey = solid(128, 128, 128, 64);
    Texture* blue = solid(0, 0, 255, 255);
    if (refusedOnEs(kEsLacksCombiners,
                    [&] { tarnBindTexture2Split(grey, 0, blue, 0, RF_BLEND_ALPHA, RF_BLEND_ALPHA); }))
        return;
    tglActiveTextureARB(GL_TEXTURE1_ARB);
    EXPECT_EQ(envValue(GL_TEXTURE_ENV_MODE), GL_COMBINE);
    EXPECT_EQ(envValue(GL_COMBINE_RGB), GL_INTERPOLATE);
    EXPECT_EQ(envValue(GL_SOURCE2_RGB), GL_PRIMARY_COLOR);
    EXPECT_EQ(envValue(GL_OPERAND2_RGB), GL_SRC_ALPHA);
    EXPECT_EQ(envValue(GL_COMBINE_ALPHA), GL_REPLACE);   // the alpha word's RF_BLEND_ALPHA replaces
    EXPECT_EQ(envValue(GL_SOURCE0_ALPHA), GL_PREVIOUS);
    tglActiveTextureARB(GL_TEXTURE0_ARB);
    EXPECT_EQ(envValue(GL_COMBINE_RGB), GL_MODULATE);
    EXPECT_EQ(envValue(GL_SOURCE0_RGB), GL_TEXTURE);
    EXPECT_EQ(envValue(GL_SOURCE1_RGB), GL_PRIMARY_COLOR);

    tarnBindTexture2Split(grey, 0, blue, 0, RF_BLEND_MUL, RF_BLEND_ADD);
    tglActiveTextureARB(GL_TEXTURE1_ARB);
    EXPECT_EQ(envValue(GL_COMBINE_RGB), GL_MODULATE);
    EXPECT_EQ(envValue(GL_COMBINE_ALPHA), GL_ADD);

    // A stage with a null texture switches its unit off and stays active.
    tarnBindTextureStage(GL_TEXTURE3_ARB, nullptr, 0, 0, 0);
    EXPECT_EQ(glInt(GL_ACTIVE_TEXTURE_ARB), GL_TEXTURE3_ARB);
    EXPECT_FALSE(glOn(GL_TEXTURE_2D));
    tarnBindTextureStage(GL_TEXTURE2_ARB, blue, 0, RF_COMBINE_ADD_SIGNED, RF_BLEND_MUL);
    EXPECT_EQ(glInt(GL_ACTIVE_TEXTURE_ARB), GL_TEXTURE2_ARB);
    EXPECT_TRUE(glOn(GL_TEXTURE_2D));
    EXPECT_EQ(envValue(GL_COMBINE_RGB), GL_ADD_SIGNED);
    EXPECT_EQ(envValue(GL_COMBINE_ALPHA), GL_MODULATE);
    tarnDisableTextureUnits();
}

TEST_F(TextureBinding, FourTextureChain) {
    Texture* red = solid(255, 0, 0, 255);
    Texture* green = solid(0, 255, 0, 255);
    Texture* blue = solid(0, 0, 255, 255);
    tarnBegin2D(0);
    EXPECT_TRUE(noGlError()) << "after tarnBegin2D";
    if (refusedOnEs(kEsLacksCombiners, [&] {
            tarnBindTexture4(red, 0, green, 0, blue, 0, nullptr, 0, RF_BLEND_ADD, RF_BLEND_ADD, RF_BLEND_MUL);
        }))
        return;
    EXPECT_EQ(glInt(GL_ACTIVE_TEXTURE_ARB), GL_TEXTURE0_ARB);
    tglActiveTextureARB(GL_TEXTURE3_ARB);
    EXPECT_FALSE(glOn(GL_TEXTURE_2D));   // the null texture's unit is off
    tglActiveTextureARB(GL_TEXTURE0_ARB);
    drawQuad(1, 1, 1, 1);
    Rgba8 p = centre();
    EXPECT_EQ(p.r, 255);
    EXPECT_EQ(p.g, 255);
    EXPECT_EQ(p.b, 255);

    tarnBindTexture4Split(red, 0, green, 0, blue, 0, green, 0, RF_BLEND_ADD, 0, RF_BLEND_ADD, 0, RF_BLEND_MUL, 0);
    drawQuad(1, 1, 1, 1);
    p = centre();
    EXPECT_EQ(p.r, 0);   // (red + green + blue) x green
    EXPECT_EQ(p.g, 255);
    EXPECT_EQ(p.b, 0);
    tarnDisableTextureUnits();
}

TEST_F(TextureBinding, CrossfadeMixesTwoSamplesByVertexAlpha) {
    tarnWhiteTexture = tarnSolidTexture(1, 1, 255, 255, 255, 255, 1, 1, 1, RF_NO_MIPMAP);
    // Left texel red, right texel blue.
    std::vector<uint8_t> pixels = {255, 0, 0, 255, 0, 0, 255, 255};
    Texture* pair = tarnPixelTexture(pixels.data(), 2, 1, 1, 1, 1, RF_NO_MIPMAP);
    tarnBegin2D(0);
    EXPECT_TRUE(noGlError()) << "after tarnBegin2D";
    if (refusedOnEs(kEsLacksCombiners, [&] { tarnBindTextureCrossfade(pair, RF_NEAREST | RF_CLAMP); })) return;
    EXPECT_EQ(glInt(GL_ACTIVE_TEXTURE_ARB), GL_TEXTURE0_ARB);

    drawQuad(1, 1, 1, 1, 0.25f, 0.75f);   // all of unit 0's sample
    EXPECT_EQ(centre().r, 255);
    EXPECT_EQ(centre().b, 0);
    drawQuad(1, 1, 1, 0, 0.25f, 0.75f);   // all of unit 1's sample
    EXPECT_EQ(centre().r, 0);
    EXPECT_EQ(centre().b, 255);
    drawQuad(0.5f, 1, 1, 0.5f, 0.25f, 0.75f);   // half each, red tinted by half
    EXPECT_NEAR(centre().r, 64, 2);
    EXPECT_NEAR(centre().b, 128, 2);
    tarnDisableTextureUnits();
}
