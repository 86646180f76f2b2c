// Picture textures from real JPEG files: sizes, scales, padding, alpha
// pictures, greyscale, filters, and the failure reports.
#include <cstring>

#include "engine/render/view.h"
#include "engine/texture/texture.h"
#include "fixture_files.h"
#include "gl_test_helpers.h"

class TextureLoad : public GlTest {
protected:
    FixtureFolder folder;

    // Level `level` of the bound texture as RGBA bytes.
    static std::vector<uint8_t> levelTexels(const Texture* texture, int level) {
        tglBindTexture(GL_TEXTURE_2D, texture->glName);
        return textureLevel(GL_TEXTURE_2D, level);
    }
    static GLint levelWidth(const Texture* texture, int level) {
        tglBindTexture(GL_TEXTURE_2D, texture->glName);
        GLint w = 0;
        tglGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &w);
        return w;
    }
};

TEST_F(TextureLoad, PictureGoesTopLeftIntoAPowerOfTwoTextureWithWhitePadding) {
    std::string path = folder.convert("-seed 7 -size 100x60 plasma:red-blue -quality 95", "picture.jpg");
    std::vector<unsigned char> reference = folder.decode(path, "rgb");
    ASSERT_EQ(reference.size(), 100u * 60u * 3u);

    Texture* texture = tarnLoadTexture(path.c_str(), nullptr, nullptr, 1.0f, 1.0f, 1.0f, 0);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width, 128);
    EXPECT_EQ(texture->height, 64);
    EXPECT_EQ(texture->scaleS, 0.78125f);
    EXPECT_EQ(texture->scaleT, 0.9375f);
    EXPECT_EQ(texture->scaleR, 1.0f);
    EXPECT_EQ(texture->flags, 0u);

    std::vector<uint8_t> texels = levelTexels(texture, 0);
    ASSERT_EQ(texels.size(), 128u * 64u * 4u);
    int pictureMismatches = 0;
    int paddingMismatches = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 128; ++x) {
            const uint8_t* t = &texels[(std::size_t(y) * 128 + x) * 4];
            if (x < 100 && y < 60) {
                const unsigned char* r = &reference[(std::size_t(y) * 100 + x) * 3];
                pictureMismatches += (t[0] != r[0] || t[1] != r[1] || t[2] != r[2] || t[3] != 255);
            } else {
                paddingMismatches += (t[0] != 255 || t[1] != 255 || t[2] != 255 || t[3] != 255);
            }
        }
    }
    EXPECT_EQ(pictureMismatches, 0);
    EXPECT_EQ(paddingMismatches, 0);

    // A full chain: 128 x 64 down to 1 x 1 (levels 0..7).
    EXPECT_EQ(levelWidth(texture, 6), 2);
    EXPECT_EQ(levelWidth(texture, 7), 1);
}

TEST_F(TextureLoad, SizesAndScales) {
    struct Case {
        const char* size;
        float scaleS, scaleT, scaleR;
        int width, height;
        float expectedS, expectedT;
    };
    // Each side rounds up to a power of two, and the caller's scale is multiplied by the share
    // used: 3 x 5 goes into 4 x 8, giving 0.75 and 0.625. A side that is a power of two already, 1
    // included, stays as it is. 257 misses 256 by one and takes 512.
    const Case cases[] = {
        {"256x256", 2.0f, 0.5f, 3.0f, 256, 256, 2.0f, 0.5f},
        {"1x1", 1.0f, 1.0f, 1.0f, 1, 1, 1.0f, 1.0f},
        {"3x5", 1.0f, 1.0f, 1.0f, 4, 8, 0.75f, 0.625f},
        {"257x2", 1.0f, 1.0f, 1.0f, 512, 2, float(257.0 / 512.0), 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        std::string path = folder.convert(std::string("-size ") + c.size + " xc:gray50", "sized.jpg");
        Texture* texture = tarnLoadTexture(path.c_str(), nullptr, nullptr, c.scaleS, c.scaleT, c.scaleR, 0);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->width, c.width);
        EXPECT_EQ(texture->height, c.height);
        EXPECT_FLOAT_EQ(texture->scaleS, c.expectedS);
        EXPECT_FLOAT_EQ(texture->scaleT, c.expectedT);
        // The third scale passes through unchanged, as a flat picture has no padding in that
        // direction.
        EXPECT_EQ(texture->scaleR, c.scaleR);
        EXPECT_EQ(levelWidth(texture, 0), c.width);
    }
}

TEST_F(TextureLoad, CreationKeepsOnlyTheTextureFlags) {
    std::string path = folder.convert("-size 16x16 xc:red", "red.jpg");
    Texture* single = tarnLoadTexture(path.c_str(), nullptr, nullptr, 1, 1, 1,
                                      RF_NO_MIPMAP | RF_BLEND_ADD | RF_CLAMP | RF_NEAREST | RF_REFLECTION_MAP);
    ASSERT_NE(single, nullptr);
    // Filter, wrap and blend bits are dropped, since they belong to the word given at each bind.
    // The two that stay are those tarnBindTexture takes from the texture itself.
    EXPECT_EQ(single->flags, RF_NO_MIPMAP | RF_REFLECTION_MAP);
    EXPECT_EQ(levelWidth(single, 0), 16);
    EXPECT_EQ(levelWidth(single, 1), 0);   // one level only

    Texture* chained = tarnLoadTexture(path.c_str(), nullptr, nullptr, 1, 1, 1, RF_TRILINEAR | RF_NO_CULL);
    ASSERT_NE(chained, nullptr);
    EXPECT_EQ(chained->flags, 0u);
    // 16 halves to 1 at level 4, so without RF_NO_MIPMAP the chain is complete.
    EXPECT_EQ(levelWidth(chained, 4), 1);
}

TEST_F(TextureLoad, AlphaPictureGivesWhiteTexelsWithItsRedAsAlpha) {
    std::string alphaPath = folder.convert("-size 20x10 gradient:red-blue -quality 100", "alpha.jpg");
    std::vector<unsigned char> reference = folder.decode(alphaPath, "rgb");
    // With no colour picture the alpha picture alone decides the size: 20 x 10 goes into 32 x 16.
    Texture* texture = tarnLoadTexture(nullptr, alphaPath.c_str(), nullptr, 1, 1, 1, RF_NO_MIPMAP);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width, 32);
    EXPECT_EQ(texture->height, 16);
    std::vector<uint8_t> texels = levelTexels(texture, 0);
    int mismatches = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) {
            const uint8_t* t = &texels[(std::size_t(y) * 32 + x) * 4];
            // The factor 3 without an offset picks the red byte of each reference pixel, the one
            // expected as alpha.
            mismatches += (t[0] != 255 || t[1] != 255 || t[2] != 255 || t[3] != reference[(y * 20 + x) * 3]);
        }
    EXPECT_EQ(mismatches, 0);
    // The gradient runs top to bottom: row 0 is the red end.
    EXPECT_GT(texels[3], 200);
    // Row 9 is the picture's last, and 3 is the offset of alpha in a texel. The row length is the
    // texture's 32, not the picture's 20.
    EXPECT_LT(texels[(9 * 32) * 4 + 3], 50);
}

TEST_F(TextureLoad, ColourAndAlphaPicturesTogether) {
    std::string colorPath = folder.convert("-size 8x8 xc:blue -quality 100", "colour.jpg");
    std::string alphaPath = folder.convert("-size 8x8 xc:gray50 -quality 100", "alpha.jpg");
    Texture* texture = tarnLoadTexture(colorPath.c_str(), alphaPath.c_str(), nullptr, 1, 1, 1, RF_NO_MIPMAP);
    ASSERT_NE(texture, nullptr);
    std::vector<uint8_t> texels = levelTexels(texture, 0);
    // JPEG stores brightness and colour difference, so pure blue can come back a level or two off
    // even at quality 100.
    EXPECT_LT(texels[0], 3);
    EXPECT_GT(texels[2], 252);
    EXPECT_NEAR(texels[3], 127, 2);

    // Different sizes would read past the smaller picture: a clear report instead.
    ScopedEnv developer("FUCK_TARN", "1");
    std::string small = folder.convert("-size 4x4 xc:gray50", "small.jpg");
    // The colour picture is 8 x 8 and the alpha picture 4 x 4. The load returns null and creates
    // no half-made texture for the caller.
    EXPECT_EQ(tarnLoadTexture(colorPath.c_str(), small.c_str(), nullptr, 1, 1, 1, 0), nullptr);
    ASSERT_EQ(recordedReports().size(), 1u);
    EXPECT_NE(recordedReports()[0].text.find("differ in size"), std::string::npos);
}

TEST_F(TextureLoad, GreyscalePictureLoadsAsGrey) {
    std::string path =
        folder.convert("-size 37x11 gradient:black-white -colorspace Gray -type Grayscale -quality 100", "grey.jpg");
    // This decode has one byte per pixel, which the loader must spread over red, green and blue
    // with an alpha of 255.
    std::vector<unsigned char> reference = folder.decode(path, "gray");
    ASSERT_EQ(reference.size(), 37u * 11u);
    Texture* texture = tarnLoadTexture(path.c_str(), nullptr, nullptr, 1, 1, 1, RF_NO_MIPMAP);
    ASSERT_NE(texture, nullptr);
    std::vector<uint8_t> texels = levelTexels(texture, 0);
    int mismatches = 0;
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 37; ++x) {
            // 37 x 11 goes into a 64 x 16 texture, so texture rows are 64 texels apart and
            // reference rows 37.
            const uint8_t* t = &texels[(std::size_t(y) * 64 + x) * 4];
            uint8_t g = reference[std::size_t(y) * 37 + x];
            mismatches += (t[0] != g || t[1] != g || t[2] != g || t[3] != 255);
        }
    EXPECT_EQ(mismatches, 0);
}

static uint32_t unchanged(uint32_t texel) { return texel; }
// Red is the lowest byte of the word, then green, blue and alpha. The argument is ignored, so any
// texel that went through the filter is recognisable.
static uint32_t halfBlue(uint32_t) { return 0x80FF0000u; }   // alpha 128, blue 255

TEST_F(TextureLoad, PixelFilterSeesPictureTexelsOnly) {
    std::string path = folder.convert("-seed 3 -size 10x6 plasma:green-yellow", "filtered.jpg");
    Texture* plain = tarnLoadTexture(path.c_str(), nullptr, nullptr, 1, 1, 1, RF_NO_MIPMAP);
    Texture* same = tarnLoadTexture(path.c_str(), nullptr, unchanged, 1, 1, 1, RF_NO_MIPMAP);
    Texture* blue = tarnLoadTexture(path.c_str(), nullptr, halfBlue, 1, 1, 1, RF_NO_MIPMAP);
    ASSERT_TRUE(plain && same && blue);
    EXPECT_EQ(levelTexels(plain, 0), levelTexels(same, 0));

    std::vector<uint8_t> texels = levelTexels(blue, 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            const uint8_t* t = &texels[(std::size_t(y) * 16 + x) * 4];
            bool inside = x < 10 && y < 6;
            const uint8_t expected[4] = {uint8_t(inside ? 0 : 255), uint8_t(inside ? 0 : 255), 255,
                                         uint8_t(inside ? 128 : 255)};
            EXPECT_EQ(std::memcmp(t, expected, 4), 0) << "texel " << x << ", " << y;
        }
}

TEST_F(TextureLoad, EachTextureTakesOneLoadingBarStep) {
    std::string path = folder.convert("-size 4x4 xc:white", "step.jpg");
    AppState.startupDone = 0;
    // The step counter is global and may already have moved, so only the change is checked. Steps
    // count while startupDone is 0, and a load after that adds none.
    const int32_t before = loadingSteps;
    tarnLoadTexture(path.c_str(), nullptr, nullptr, 1, 1, 1, 0);
    tarnLoadTexture(nullptr, path.c_str(), nullptr, 1, 1, 1, 0);
    EXPECT_EQ(loadingSteps, before + 2);
    AppState.startupDone = 1;
    tarnLoadTexture(path.c_str(), nullptr, nullptr, 1, 1, 1, 0);
    EXPECT_EQ(loadingSteps, before + 2);
}

TEST_F(TextureLoad, FailuresAreReported) {
    ScopedEnv developer("FUCK_TARN", "1");
    struct Case {
        const char* name;
        std::string contents;   // empty: no file at all
        std::string expected;   // part of the report
    };
    const std::string cut = "\xFF\xD8\xFF\xE0";
    // The one-byte contents need the explicit length: a plain literal would end at its zero byte
    // and give an empty string, which here means that no file is written. The last row expects an
    // empty text, which is found in any report, so only the icon, the path and the number of
    // reports are checked for it.
    const Case cases[] = {
        {"missing.jpg", "", "error opening file: "},
        {"text.jpg", "this is not a picture", "Not a JPEG file"},
        {"empty.jpg", std::string("\0", 1), "Not a JPEG file"},
        {"cut.jpg", cut, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the list for each row makes the count of 1 below apply to that row's load
        // alone.
        recordedReports().clear();
        std::string path = folder.file(c.name);
        if (!c.contents.empty()) folder.write(c.name, c.contents);
        Texture* texture = tarnLoadTexture(path.c_str(), nullptr, nullptr, 1, 1, 1, 0);
        EXPECT_EQ(texture, nullptr);
        ASSERT_EQ(recordedReports().size(), 1u);
        EXPECT_EQ(recordedReports()[0].icon, ICON_ERROR);
        const std::string& text = recordedReports()[0].text;
        EXPECT_NE(text.find(c.expected), std::string::npos) << text;
        EXPECT_NE(text.find(path), std::string::npos) << text;
    }
    recordedReports().clear();
    // With neither a colour nor an alpha picture named there is nothing to open, and the call
    // still has to report once and return null.
    EXPECT_EQ(tarnLoadTexture(nullptr, nullptr, nullptr, 1, 1, 1, 0), nullptr);
    ASSERT_EQ(recordedReports().size(), 1u);
    EXPECT_EQ(recordedReports()[0].text, "stoopid");
}

TEST_F(TextureLoad, LoadJpegReturnsTheDecodedRows) {
    std::string path = folder.convert("-seed 1 -size 5x3 plasma:white-black -quality 90", "rows.jpg");
    std::vector<unsigned char> reference = folder.decode(path, "rgb");
    int w = 0, h = 0;
    unsigned char* pixels = tarnLoadJpeg(path.c_str(), &w, &h);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 3);
    EXPECT_EQ(std::vector<unsigned char>(pixels, pixels + 5 * 3 * 3), reference);
    std::free(pixels);

    TextureRef ref = tarnLoadTextureRef(path.c_str(), nullptr, nullptr, 4, 2, 0);
    ASSERT_NE(ref.texture, nullptr);
    EXPECT_EQ(ref.columns, 4);
    EXPECT_EQ(ref.rows, 2);
    EXPECT_EQ(ref.texture->scaleS, 5.0f / 8.0f);
    EXPECT_EQ(ref.texture->scaleT, 3.0f / 4.0f);
}

TEST_F(TextureLoad, OversizedPictureIsRefusedBeforeDecoding) {
    // A real file whose frame header claims 30000 x 20000 pixels: more than
    // any texture the driver takes, and 1.8 GB to decode.
    std::string small = folder.convert("-size 16x16 xc:gray50 -quality 90", "small.jpg");
    std::ifstream in(small, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::size_t frame = bytes.find("\xFF\xC0");
    ASSERT_NE(frame, std::string::npos);
    bytes[frame + 5] = char(20000 >> 8);   // height
    bytes[frame + 6] = char(20000 & 0xFF);
    bytes[frame + 7] = char(30000 >> 8);   // width
    bytes[frame + 8] = char(30000 & 0xFF);
    folder.write("huge.jpg", bytes);
    GLint maxSize = 0;
    tglGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    ASSERT_LT(maxSize, 30000);

    ScopedEnv developer("FUCK_TARN", "1");
    std::string path = folder.file("huge.jpg");
    EXPECT_EQ(tarnLoadTexture(path.c_str(), nullptr, nullptr, 1, 1, 1, 0), nullptr);
    ASSERT_EQ(recordedReports().size(), 1u);
    EXPECT_NE(recordedReports()[0].text.find("picture too large for a texture (30000 x 20000"), std::string::npos)
        << recordedReports()[0].text;
}

// The texels a loader keeps for its caller are level 0 as GL holds it
// (padding and filter included), mipmapped or not: whoever uses them never
// needs to read the texture back.
TEST_F(TextureLoad, KeptTexelsAreLevelZeroAsUploaded) {
    std::string path = folder.convert("-seed 3 -size 50x30 plasma:green-yellow -quality 90", "kept.jpg");
    const PixelFilter swapRedBlue = [](uint32_t t) { return (t & 0xFF00FF00u) | (t >> 16 & 0xFFu) | (t & 0xFFu) << 16; };
    for (RenderFlags flags : {RenderFlags(0), RenderFlags(RF_NO_MIPMAP)})
        for (PixelFilter filter : {PixelFilter(nullptr), swapRedBlue}) {
            std::vector<uint8_t> kept;
            Texture* texture =
                tarnLoadTextureKeepingTexels(path.c_str(), nullptr, filter, 1.0f, 1.0f, 1.0f, flags, &kept);
            ASSERT_NE(texture, nullptr);
            EXPECT_EQ(texture->width, 64);
            EXPECT_EQ(texture->height, 32);
            EXPECT_EQ(kept, levelTexels(texture, 0)) << "flags " << flags << (filter ? ", filtered" : "");
            EXPECT_EQ(tglGetError(), GLenum(GL_NO_ERROR));
        }
}
