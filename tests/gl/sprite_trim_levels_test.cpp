// The sprite trim's alpha levels are made on the CPU from the texels the
// loader kept, so nothing is read back from GL: on desktop GL they are the
// very levels GLU uploaded (read back here, as only a test may), and the
// shapes made from either are the same.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/gl/layer.h"
#include "engine/particles/sprite_trim.h"
#include "engine/texture/texture.h"
#include "fixture_files.h"
#include "gl_test_helpers.h"

namespace {

class SpriteTrimLevels : public GlTest {
protected:
    FixtureFolder folder;
};

// Level k of the bound texture's alpha, read back from the driver.
std::vector<uint8_t> readAlphaLevel(int level, int size) {
    std::vector<uint8_t> alpha = textureLevel(GL_TEXTURE_2D, level, GL_ALPHA);
    tglPixelStorei(GL_PACK_ALIGNMENT, 4);
    EXPECT_EQ(alpha.size(), std::size_t(size) * size) << "level " << level;
    return alpha;
}

TEST_F(SpriteTrimLevels, TheCpuLevelsAreTheUploadedOnesAndGiveTheSameShapes) {
    struct Case {
        const char* picture;   // the alpha picture (its red channel)
        int size;              // the texture's side
        RenderFlags flags;
    } const cases[] = {
        {"-size 64x64 radial-gradient:white-black -quality 95", 64, 0},
        {"-seed 11 -size 128x128 plasma:fractal -quality 90", 128, 0},
        {"-size 256x256 xc:black -fill white -draw 'circle 100,140 100,190' -blur 0x9", 256, 0},
        {"-seed 3 -size 32x32 plasma:fractal", 32, RF_NO_MIPMAP},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        const std::string path = folder.convert(c.picture, "alpha" + std::to_string(index++) + ".jpg");
        std::vector<uint8_t> texels;
        Texture* texture = tarnLoadTextureKeepingTexels(nullptr, path.c_str(), nullptr, 1.0f, 1.0f, 1.0f, c.flags,
                                                        &texels);
        ASSERT_NE(texture, nullptr);
        ASSERT_EQ(texture->width, c.size);
        EXPECT_EQ(tglGetError(), GLenum(GL_NO_ERROR));

        const std::vector<std::vector<uint8_t>> levels = tarnSpriteAlphaLevels(texture, texels);
        int expectedLevels = 1;
        if (!(c.flags & RF_NO_MIPMAP))
            while ((c.size >> (expectedLevels - 1)) > 1) ++expectedLevels;
        ASSERT_EQ(int(levels.size()), expectedLevels);
        tglBindTexture(GL_TEXTURE_2D, texture->glName);
        std::vector<std::vector<uint8_t>> readBack;
        for (int k = 0; k < expectedLevels; ++k) {
            readBack.push_back(readAlphaLevel(k, c.size >> k));
            EXPECT_EQ(levels[k], readBack[k]) << "level " << k;
        }
        tglBindTexture(GL_TEXTURE_2D, 0);
        EXPECT_EQ(tglGetError(), GLenum(GL_NO_ERROR));
        // Something to trim: neither all clear nor all opaque.
        bool clear = false, opaque = false;
        for (uint8_t a : levels[0]) clear |= a == 0, opaque |= a > 0;
        EXPECT_TRUE(clear && opaque);

        for (int sides : {4, 8}) {
            SpriteTrim fromTexels, fromReadBack;
            tarnSpriteTrimFromTexels(texture, texels, sides, &fromTexels);
            std::vector<const uint8_t*> pointers;
            for (const std::vector<uint8_t>& level : readBack) pointers.push_back(level.data());
            tarnSpriteTrimFromLevels(pointers.data(), c.size, int(pointers.size()), 0.5f, sides, &fromReadBack);
            EXPECT_EQ(fromTexels.levels, expectedLevels);
            EXPECT_EQ(std::memcmp(&fromTexels, &fromReadBack, sizeof fromTexels), 0) << sides << " sides";
        }
        EXPECT_EQ(tglGetError(), GLenum(GL_NO_ERROR));
    }
}

// A texture the quad does not span once, or kept texels of another size,
// gives no shapes: sprites are then drawn whole.
TEST_F(SpriteTrimLevels, NoShapesWithoutTexelsOfTheTexture) {
    const std::string path = folder.convert("-size 48x40 radial-gradient:white-black", "padded.jpg");
    std::vector<uint8_t> texels;
    Texture* padded = tarnLoadTextureKeepingTexels(nullptr, path.c_str(), nullptr, 1.0f, 1.0f, 1.0f, 0, &texels);
    ASSERT_NE(padded, nullptr);
    SpriteTrim trim;
    tarnSpriteTrimFromTexels(padded, texels, 4, &trim);
    EXPECT_EQ(trim.levels, 0) << "the picture fills only part of its texture";

    const std::string square = folder.convert("-size 64x64 radial-gradient:white-black", "square.jpg");
    Texture* texture = tarnLoadTextureKeepingTexels(nullptr, square.c_str(), nullptr, 1.0f, 1.0f, 1.0f, 0, &texels);
    ASSERT_NE(texture, nullptr);
    texels.resize(texels.size() / 2);
    tarnSpriteTrimFromTexels(texture, texels, 4, &trim);
    EXPECT_EQ(trim.levels, 0) << "texels of another size";
    EXPECT_EQ(tglGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
