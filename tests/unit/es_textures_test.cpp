// The ES backend's texture bookkeeping without a context: GLU's choice of
// sizes, the forms ES is given, the texel conversion's row padding, and the
// table of levels the size queries are answered from.
#include <gtest/gtest.h>

#include "app/gl/es_textures.h"

TEST(EsGluSizes, NearestPowerOfTwoRoundsOneAndAHalfUp) {
    const struct {
        int side, power;
    } cases[] = {{1, 1}, {2, 2}, {3, 4}, {5, 4}, {6, 8}, {7, 8}, {11, 8}, {12, 16}, {100, 128}, {1000, 1024}, {0, -1}};
    for (const auto& c : cases) EXPECT_EQ(esGluNearestPower(c.side), c.power) << c.side;
}

TEST(EsGluSizes, ChainHalvesBothSidesWhileAboveTheLargestSize) {
    EsImage picture{300, 20, 4, std::vector<uint8_t>(300 * 20 * 4, 9)};
    const std::vector<EsImage> chain = esGluMipmapChain(picture, 64);
    ASSERT_EQ(chain.size(), 7u);   // 256 x 16 halved to 64 x 4, then down to 1 x 1
    EXPECT_EQ(chain[0].width, 64);
    EXPECT_EQ(chain[0].height, 4);
    EXPECT_EQ(chain.back().width, 1);
    EXPECT_EQ(chain.back().height, 1);
    EXPECT_EQ(chain.back().texels, std::vector<uint8_t>(4, 9));   // a flat picture stays flat
    EXPECT_TRUE(esGluMipmapChain(EsImage{0, 4, 4, {}}, 64).empty());
}

TEST(EsForms, EachDesktopFormatHasItsEsPairOrIsRefused) {
    const struct {
        GLint desktop;
        GLenum format;
        GLenum type;
        bool ok;
        GLint internal;
        GLenum esFormat;
        bool convert;
    } cases[] = {
        {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, true, GL_RGBA8, GL_RGBA, false},
        {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, true, GL_RGBA8, GL_RGBA, false},
        {4, GL_RGBA, GL_UNSIGNED_BYTE, true, GL_RGBA8, GL_RGBA, false},
        {3, GL_RGBA, GL_UNSIGNED_BYTE, true, GL_RGB8, GL_RGB, true},
        {GL_LUMINANCE8, GL_LUMINANCE, GL_UNSIGNED_BYTE, true, GL_LUMINANCE, GL_LUMINANCE, false},
        {GL_INTENSITY, GL_LUMINANCE, GL_UNSIGNED_BYTE, true, GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, true},
        {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, true, GL_RGBA8, GL_RGBA, true},
        {GL_RGBA8, GL_RGBA, GL_FLOAT, false, 0, 0, false},
        {GL_RGBA8, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, false, 0, 0, false},
        {GL_RGB5_A1, GL_RGBA, GL_UNSIGNED_BYTE, false, 0, 0, false},
    };
    for (const auto& c : cases) {
        const EsTexForm form = esTextureForm(c.desktop, c.format, c.type);
        SCOPED_TRACE(std::to_string(c.desktop) + " / " + std::to_string(c.format));
        EXPECT_EQ(form.ok, c.ok);
        if (!c.ok) {
            EXPECT_NE(form.refusal, nullptr);
            continue;
        }
        EXPECT_EQ(form.internalFormat, c.internal);
        EXPECT_EQ(form.format, c.esFormat);
        EXPECT_EQ(form.convert, c.convert);
    }
}

TEST(EsForms, ConversionReadsRowsPaddedToTheUnpackAlignment) {
    // 3 x 2 RGB with rows padded to 4 bytes (9 + 3), into luminance.
    const uint8_t rgb[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0xEE, 0xEE, 0xEE, 10, 11, 12, 13, 14, 15, 16, 17, 18, 0xEE, 0xEE, 0xEE};
    const EsTexForm form = esTextureForm(GL_LUMINANCE, GL_RGB, GL_UNSIGNED_BYTE);
    EXPECT_EQ(esConvertTexels(rgb, 3, 2, 1, GL_RGB, 4, GL_LUMINANCE, form), (std::vector<uint8_t>{1, 4, 7, 10, 13, 16}));
    EXPECT_EQ(esWrapMode(GL_CLAMP), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(esWrapMode(GL_CLAMP_TO_BORDER), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(esWrapMode(GL_REPEAT), GL_REPEAT);
}

TEST(EsTextureTable, AnswersTheLevelsUploadedAndZeroForOthers) {
    EsTextureState state;
    esRecordLevel(&state, 5, EsTextureLevel{GL_TEXTURE_2D, 0, 64, 32, 1, GL_RGBA8});
    esRecordLevel(&state, 5, EsTextureLevel{GL_TEXTURE_2D, 1, 32, 16, 1, GL_RGBA8});
    esRecordLevel(&state, 5, EsTextureLevel{GL_TEXTURE_2D, 0, 16, 8, 1, 3});   // level 0 again: replaced
    esRecordLevel(&state, 0, EsTextureLevel{GL_TEXTURE_2D, 0, 99, 99, 1, 4});  // no texture bound: nothing
    GLint value = -1;
    ASSERT_TRUE(esLevelParameter(state, 5, GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &value));
    EXPECT_EQ(value, 16);
    ASSERT_TRUE(esLevelParameter(state, 5, GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &value));
    EXPECT_EQ(value, 3);
    ASSERT_TRUE(esLevelParameter(state, 5, GL_TEXTURE_2D, 1, GL_TEXTURE_HEIGHT, &value));
    EXPECT_EQ(value, 16);
    value = -1;
    EXPECT_FALSE(esLevelParameter(state, 5, GL_TEXTURE_2D, 2, GL_TEXTURE_WIDTH, &value));
    EXPECT_FALSE(esLevelParameter(state, 5, GL_TEXTURE_CUBE_MAP_POSITIVE_X, 0, GL_TEXTURE_WIDTH, &value));
    EXPECT_FALSE(esLevelParameter(state, 6, GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &value));
    EXPECT_EQ(value, -1);
    EXPECT_EQ(state.textures.size(), 1u);
}
