// Textures from memory and the engine's mipmap builders, read back level by level.
#include "engine/texture/generated.h"

#include <cmath>
#include <cstring>

#include "engine/geometry/math.h"
#include "engine/render/view.h"
#include "gl_test_helpers.h"

class GeneratedTextures : public GlTest {
protected:
    static std::vector<uint8_t> level(GLenum target, int n) { return textureLevel(target, n); }
    static std::vector<std::pair<int, int>> levelSizes() {
        std::vector<std::pair<int, int>> sizes;
        for (int n = 0; n < 16; ++n) {
            GLint w = 0, h = 0;
            tglGetTexLevelParameteriv(GL_TEXTURE_2D, n, GL_TEXTURE_WIDTH, &w);
            tglGetTexLevelParameteriv(GL_TEXTURE_2D, n, GL_TEXTURE_HEIGHT, &h);
            if (w == 0) break;
            sizes.push_back({w, h});
        }
        return sizes;
    }
    // A fresh texture name bound to GL_TEXTURE_2D for the builders.
    static GLuint bindNewTexture() {
        GLuint name = 0;
        tglGenTextures(1, &name);
        tglBindTexture(GL_TEXTURE_2D, name);
        return name;
    }
};

TEST_F(GeneratedTextures, SincKernelWeights) {
    const float* k = tarnMipmapKernel();
    // Tap 0 is the outermost and tap 7 the innermost of one half. These eight add up to 0.5, and
    // the mirrored half brings the kernel to 1, which keeps flat areas at their brightness.
    const double outsideIn[8] = {-0.000391, 0.000587, 0.012856, 0.004050, -0.052123, -0.041123, 0.163413, 0.412731};
    double sum = 0.0;
    for (int i = 0; i < 8; ++i) {
        EXPECT_NEAR(k[i], outsideIn[i], 0.5e-6) << "tap " << i;
        // Compared exactly, not within a tolerance: the two halves must be the same floats.
        EXPECT_EQ(k[i], k[15 - i]) << "tap " << i;
    }
    for (int i = 0; i < 16; ++i) sum += k[i];
    EXPECT_NEAR(sum, 1.0, 1e-6);
}

TEST_F(GeneratedTextures, ChainSizesWithBothBuilders) {
    const std::vector<std::pair<int, int>> square = {{128, 128}, {64, 64}, {32, 32}, {16, 16},
                                                     {8, 8},     {4, 4},   {2, 2},   {1, 1}};
    const std::vector<std::pair<int, int>> wide = {{128, 32}, {64, 16}, {32, 8}, {16, 4},
                                                   {8, 2},    {4, 1},   {2, 1},  {1, 1}};
    Texture* a = tarnSolidTexture(128, 128, 10, 20, 30, 40, 1, 1, 1, 0);
    tglBindTexture(GL_TEXTURE_2D, a->glName);
    EXPECT_EQ(levelSizes(), square);
    Texture* b = tarnSolidTexture(128, 32, 10, 20, 30, 40, 1, 1, 1, 0);
    tglBindTexture(GL_TEXTURE_2D, b->glName);
    EXPECT_EQ(levelSizes(), wide);

    std::vector<uint8_t> pixels(128 * 32 * 4, 77);
    bindNewTexture();
    tarnBuildMipmapsBox(128, 32, pixels.data());
    EXPECT_TRUE(noGlError()) << "after tarnBuildMipmapsBox";
    EXPECT_EQ(levelSizes(), wide);
}

TEST_F(GeneratedTextures, SincLosesTheTapsOutsideTheImage) {
    // 2 x 2 opaque white: each pass keeps taps 7 and 8 only, so level 1 is
    // (w7 + w8)^2 in squared light: colour sqrt of it, alpha the value itself.
    Texture* white = tarnSolidTexture(2, 2, 255, 255, 255, 255, 1, 1, 1, 0);
    tglBindTexture(GL_TEXTURE_2D, white->glName);
    const float* k = tarnMipmapKernel();
    const double pass = double(k[7]) + double(k[8]);
    std::vector<uint8_t> texel = level(GL_TEXTURE_2D, 1);
    ASSERT_EQ(texel.size(), 4u);
    EXPECT_EQ(texel[0], int(pass * 255.9));          // 211
    EXPECT_EQ(texel[1], texel[0]);
    EXPECT_EQ(texel[2], texel[0]);
    EXPECT_EQ(texel[3], int(pass * pass * 255.9));   // 174
    EXPECT_LT(texel[0], 255);
}

TEST_F(GeneratedTextures, SincFiltersOneTexelHighLevelsHorizontallyOnly) {
    // 4 x 1 with alpha 255: only the horizontal pass runs (taps 5..8 cover the row).
    std::vector<uint8_t> pixels(4 * 4, 255);
    bindNewTexture();
    tarnBuildMipmaps(4, 1, pixels.data());
    EXPECT_TRUE(noGlError()) << "after tarnBuildMipmaps";
    const float* k = tarnMipmapKernel();
    const double first = double(k[5]) + k[6] + k[7] + k[8];
    std::vector<uint8_t> two = level(GL_TEXTURE_2D, 1);
    ASSERT_EQ(two.size(), 8u);
    EXPECT_EQ(two[3], int(first * 255.9));   // 242: no vertical loss
    EXPECT_EQ(two[7], int(first * 255.9));
    EXPECT_EQ(level(GL_TEXTURE_2D, 2).size(), 4u);
}

TEST_F(GeneratedTextures, ZerosStayZeroWithEitherBuilder) {
    for (int box = 0; box < 2; ++box) {
        std::vector<uint8_t> pixels(16 * 8 * 4, 0);
        bindNewTexture();
        if (box)
            tarnBuildMipmapsBox(16, 8, pixels.data());
        else
            tarnBuildMipmaps(16, 8, pixels.data());
        // 16 x 8 has levels 0 to 4, the last being 1 x 1.
        for (int n = 0; n <= 4; ++n) {
            std::vector<uint8_t> texels = level(GL_TEXTURE_2D, n);
            // Without this check a missing level would pass, since the loop below would have
            // nothing to compare.
            ASSERT_FALSE(texels.empty());
            for (uint8_t t : texels) ASSERT_EQ(t, 0) << "box " << box << " level " << n;
        }
    }
}

TEST_F(GeneratedTextures, BoxAveragesRound) {
    // Channel by channel the four texels 0,0,0,1 / 1,1,1,0 / 0,0,1,1 / 255,255,255,254.
    const uint8_t pixels[16] = {0, 1, 0, 255, 0, 1, 0, 255, 0, 1, 1, 255, 1, 0, 1, 254};
    std::vector<uint8_t> buffer(pixels, pixels + 16);
    bindNewTexture();
    tarnBuildMipmapsBox(2, 2, buffer.data());
    EXPECT_TRUE(noGlError()) << "after tarnBuildMipmapsBox";
    std::vector<uint8_t> one = level(GL_TEXTURE_2D, 1);
    EXPECT_EQ(one, (std::vector<uint8_t>{0, 1, 1, 255}));
    // The caller's buffer now starts with the smallest level.
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + 4), one);
}

TEST_F(GeneratedTextures, BoxLevelsOfOneTexelHighAreNotAveraged) {
    // 8 x 2 -> 4 x 1 averaged; then 2 x 1 and 1 x 1 are the first texels as they are.
    std::vector<uint8_t> buffer(8 * 2 * 4);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 8; ++x)
            for (int c = 0; c < 4; ++c) buffer[(y * 8 + x) * 4 + c] = uint8_t(x * 20 + y * 8 + c);
    bindNewTexture();
    tarnBuildMipmapsBox(8, 2, buffer.data());
    EXPECT_TRUE(noGlError()) << "after tarnBuildMipmapsBox";
    std::vector<uint8_t> four = level(GL_TEXTURE_2D, 1);
    ASSERT_EQ(four.size(), 16u);
    // (20x + 20x + 20 + 8 + 8 + 2c ... ) / 4: texel 1 red = (40 + 60 + 48 + 68 + 2) / 4 = 54.
    EXPECT_EQ(four[4], 54);
    std::vector<uint8_t> two = level(GL_TEXTURE_2D, 2);
    std::vector<uint8_t> one = level(GL_TEXTURE_2D, 3);
    EXPECT_EQ(two, std::vector<uint8_t>(four.begin(), four.begin() + 8));
    EXPECT_EQ(one, std::vector<uint8_t>(four.begin(), four.begin() + 4));
}

TEST_F(GeneratedTextures, SolidWhiteTextureAndItsLoadingStep) {
    AppState.startupDone = 0;
    const int32_t before = loadingSteps;
    Texture* white = tarnSolidTexture(1, 1, 255, 255, 255, 255, 1, 1, 1, RF_NO_MIPMAP | RF_CLAMP);
    EXPECT_EQ(loadingSteps, before + 1);
    AppState.startupDone = 1;
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(white->flags, RF_NO_MIPMAP);
    EXPECT_EQ(white->width, 1);
    EXPECT_EQ(white->scaleT, 1.0f);
    tglBindTexture(GL_TEXTURE_2D, white->glName);
    EXPECT_EQ(level(GL_TEXTURE_2D, 0), (std::vector<uint8_t>{255, 255, 255, 255}));
    EXPECT_TRUE(level(GL_TEXTURE_2D, 1).empty());

    Texture* blank = tarnBlankTexture(4, 4, 2, 3, 4, RF_NO_MIPMAP);
    tglBindTexture(GL_TEXTURE_2D, blank->glName);
    EXPECT_EQ(level(GL_TEXTURE_2D, 0), std::vector<uint8_t>(64, 0));
    EXPECT_EQ(blank->scaleS, 2.0f);
    EXPECT_EQ(blank->scaleR, 4.0f);
}

TEST_F(GeneratedTextures, UpdateReplacesContentsAndReusesTheCanvas) {
    Texture* canvas = tarnSolidTexture(128, 128, 0, 0, 0, 0, 1, 1, 1, 0);
    std::vector<uint8_t> pixels(128 * 128 * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 7 / 5);
    const std::vector<uint8_t> drawn = pixels;
    tarnUpdateTexture(canvas, pixels.data());
    EXPECT_TRUE(noGlError()) << "after tarnUpdateTexture";
    EXPECT_EQ(GLuint(glInt(GL_TEXTURE_BINDING_2D)), canvas->glName);
    EXPECT_EQ(level(GL_TEXTURE_2D, 0), drawn);
    // The buffer was used as the box builder's work space.
    EXPECT_NE(pixels, drawn);
    EXPECT_EQ(std::vector<uint8_t>(pixels.begin(), pixels.begin() + 4), level(GL_TEXTURE_2D, 7));

    Texture* single = tarnSolidTexture(2, 2, 0, 0, 0, 0, 1, 1, 1, RF_NO_MIPMAP);
    std::vector<uint8_t> small(16, 9);
    tarnUpdateTexture(single, small.data());
    EXPECT_TRUE(noGlError()) << "after tarnUpdateTexture";
    EXPECT_EQ(level(GL_TEXTURE_2D, 0), std::vector<uint8_t>(16, 9));
    EXPECT_EQ(small, std::vector<uint8_t>(16, 9));
}

TEST_F(GeneratedTextures, PixelTextureUsesTheCallersBuffer) {
    std::vector<uint8_t> pixels(4 * 4 * 4, 200);
    pixels[0] = 0;
    Texture* texture = tarnPixelTexture(pixels.data(), 4, 4, 1, 1, 1, 0);
    ASSERT_NE(texture, nullptr);
    tglBindTexture(GL_TEXTURE_2D, texture->glName);
    std::vector<uint8_t> base = level(GL_TEXTURE_2D, 0);
    EXPECT_EQ(base[0], 0);
    EXPECT_EQ(base[1], 200);
    EXPECT_NE(pixels[0], 0);   // overwritten by the smaller levels
    TextureRef ref = tarnPixelTextureRef(pixels.data(), 4, 4, 2, 2);
    EXPECT_NE(ref.texture, nullptr);
    EXPECT_EQ(ref.columns, 2);
}

TEST_F(GeneratedTextures, NoiseTexturesFollowTheSharedGenerator) {
    const uint32_t seed = tarnRandomSeed;
    std::vector<int> expected(16 * 8);
    for (int& v : expected) v = tarnRandom();
    tarnRandomSeed = seed;

    Texture* noise = tarnNoiseTexture(16, 8, 0, 256, 1, 1, 1, 0);
    ASSERT_NE(noise, nullptr);
    EXPECT_EQ(noise->width, 16);
    EXPECT_EQ(noise->height, 8);
    tglBindTexture(GL_TEXTURE_2D, noise->glName);
    std::vector<uint8_t> texels = level(GL_TEXTURE_2D, 0);
    for (int i = 0; i < 16 * 8; ++i) {
        ASSERT_EQ(texels[i * 4], expected[i] % 256) << i;
        ASSERT_EQ(texels[i * 4 + 1], texels[i * 4]);
        ASSERT_EQ(texels[i * 4 + 2], texels[i * 4]);
        ASSERT_EQ(texels[i * 4 + 3], 255);
    }
    EXPECT_EQ(level(GL_TEXTURE_2D, 4).size(), 4u);   // a full chain

    // A narrower range lands inside low..high-1; an empty range gives low.
    Texture* narrow = tarnNoiseTexture(8, 8, 100, 110, 1, 1, 1, RF_NO_MIPMAP);
    tglBindTexture(GL_TEXTURE_2D, narrow->glName);
    for (uint8_t t : level(GL_TEXTURE_2D, 0)) EXPECT_TRUE(t == 255 || (t >= 100 && t < 110));
    Texture* empty = tarnNoiseTexture(2, 2, 7, 7, 1, 1, 1, RF_NO_MIPMAP);
    tglBindTexture(GL_TEXTURE_2D, empty->glName);
    EXPECT_EQ(level(GL_TEXTURE_2D, 0)[0], 7);
}

TEST_F(GeneratedTextures, NoiseAlphaAndNoise3D) {
    const uint32_t seed = tarnRandomSeed;
    const int grey = tarnRandom() & 255;
    const int alpha = int(tarnRandomFloat() * 255.0);
    tarnRandomSeed = seed;
    Texture* noiseAlpha = tarnNoiseAlphaTexture(4, 4, RF_NO_MIPMAP);
    tglBindTexture(GL_TEXTURE_2D, noiseAlpha->glName);
    std::vector<uint8_t> texels = level(GL_TEXTURE_2D, 0);
    EXPECT_EQ(texels[0], grey);
    EXPECT_EQ(texels[2], grey);
    EXPECT_EQ(texels[3], alpha);

    const uint32_t seed3 = tarnRandomSeed;
    tarnRandom();
    const int r = tarnRandom() & 255, g = tarnRandom() & 255, b = tarnRandom() & 255, a = tarnRandom() & 255;
    tarnRandomSeed = seed3;
    Texture* volume = tarnNoise3DTexture(4, 2, 2, 0);
    ASSERT_NE(volume, nullptr);
    tglBindTexture(GL_TEXTURE_3D, volume->glName);
    std::vector<uint8_t> voxels = level(GL_TEXTURE_3D, 0);
    ASSERT_EQ(voxels.size(), 4u * 2u * 2u * 4u);
    EXPECT_EQ(voxels[0], r);
    EXPECT_EQ(voxels[1], g);
    EXPECT_EQ(voxels[2], b);
    EXPECT_EQ(voxels[3], a);
    GLint minFilter = 0;
    glGetTexParameteriv(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, &minFilter);
    EXPECT_EQ(minFilter, GL_LINEAR);
}

TEST(ImageFilters, HalveImageAveragesAndClearsTheRest) {
    std::vector<uint8_t> image(4 * 4 * 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            for (int c = 0; c < 4; ++c) image[(y * 4 + x) * 4 + c] = uint8_t(10 * x + 50 * y + c);
    // The size passed is that of the result, 2 x 2. The return value, 64, equals the byte size of
    // the 4 x 4 source.
    EXPECT_EQ(tarnHalveImage(image.data(), 2, 2), 64);
    // Texel (1, 1): x 2..3, y 2..3 -> (20+30)/2 + (100+150)/2 = 150 for red; truncated quarter sums.
    EXPECT_EQ(image[(1 * 2 + 1) * 4 + 0], (20 + 30 + 20 + 30 + 100 + 100 + 150 + 150) / 4);
    EXPECT_EQ(image[0], (0 + 10 + 50 + 60) / 4);
    EXPECT_EQ(image[3], (3 + 13 + 53 + 63) / 4);   // 33 exactly: 132 / 4
    // The result fills the first 2 x 2 x 4 = 16 bytes; the other 48 must be zero.
    for (std::size_t i = 16; i < image.size(); ++i) ASSERT_EQ(image[i], 0) << i;
}

TEST(ImageFilters, ApertureBlurKeepsFlatAreasAndSpreadsAPoint) {
    const int w = 32, h = 32;
    std::vector<uint8_t> flat(w * h * 4, 128), out(w * h * 4, 0);
    tarnApertureBlur(flat.data(), out.data(), 0.1f, w, h);
    const uint8_t* centre = &out[(16 * w + 16) * 4];
    EXPECT_NEAR(centre[0], 128, 1);
    EXPECT_NEAR(centre[3], 128, 1);
    EXPECT_LT(out[0], 120);   // the corner misses the taps outside the image

    std::vector<uint8_t> dot(w * h * 4, 0);
    dot[(16 * w + 16) * 4 + 0] = 255;
    // out still holds the flat result, so pixels far from the dot must be written as 0 too; any
    // left over would fail the distance checks below.
    tarnApertureBlur(dot.data(), out.data(), 0.1f, w, h);
    int lit = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (out[(y * w + x) * 4] > 0) {
                ++lit;
                // Radius 3.2 pixels (x 1.1 for the pentagon's corners): nothing beyond 5.
                EXPECT_LE(std::abs(x - 16), 5);
                EXPECT_LE(std::abs(y - 16), 5);
            }
    // More than a 3 x 3 block must light up, so a blur that barely spreads the point fails.
    EXPECT_GT(lit, 9);
}
