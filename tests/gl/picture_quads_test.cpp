// Textured 2D quads on pixels: the credits picture and the library members.
#include "engine/texture/picture_quads.h"

#include "engine/render/view.h"
#include "engine/texture/generated.h"
#include "fixture_files.h"
#include "gl_test_helpers.h"

class PictureQuads : public GlTest {
protected:
    FixtureFolder folder;

    // A quad picture: top-left red, top-right green, bottom-left blue, bottom-right white.
    static Texture* quadrants(RenderFlags flags = RF_NO_MIPMAP) {
        static std::vector<uint8_t> pixels;
        pixels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
        return tarnPixelTexture(pixels.data(), 2, 2, 1, 1, 1, flags);
    }
    static void clear(float r, float g, float b) {
        tglClearColor(r, g, b, 1);
        tglClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    static bool near(Rgba8 p, int r, int g, int b, int tolerance = 2) {
        return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
    }
};

TEST_F(PictureQuads, PictureFillsTheViewportUprightWithoutPadding) {
    // 100 x 60 (a 128 x 64 texture): top half red, bottom half blue.
    std::string path =
        folder.convert("-size 100x30 xc:red -size 100x30 xc:blue -append -quality 100", "picture.jpg");
    Texture* picture = tarnLoadTexture(path.c_str(), nullptr, nullptr, 1, 1, 1, RF_NO_MIPMAP);
    ASSERT_NE(picture, nullptr);
    clear(0, 1, 0);
    tarnDrawPicture(picture, 1.0f, RF_NEAREST);
    EXPECT_TRUE(noGlError()) << "after tarnDrawPicture";
    std::vector<Rgba8> pixels = readPixels(0, 0, kWidth, kHeight);
    int padding = 0, wrong = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            Rgba8 p = pixels[std::size_t(y) * kWidth + x];
            if (p.r > 200 && p.g > 200 && p.b > 200) ++padding;
            // Rows are bottom first: the upper half of the screen is the picture's top.
            bool upper = y >= kHeight / 2;
            if (upper ? !near(p, 254, 0, 0, 3) : !near(p, 0, 0, 254, 3)) ++wrong;
        }
    EXPECT_EQ(padding, 0);
    EXPECT_EQ(wrong, 0);
}

TEST_F(PictureQuads, PictureBrightnessIsOpaqueWithoutBlendFlags) {
    Texture* texture = quadrants();
    clear(0, 1, 0);
    tglEnable(GL_DEPTH_TEST);
    tarnDrawPicture(texture, 0.5f, RF_NEAREST);
    EXPECT_TRUE(noGlError()) << "after tarnDrawPicture";
    EXPECT_TRUE(near(readPixel(10, kHeight - 10), 128, 0, 0));    // red, halved, no green behind
    EXPECT_TRUE(near(readPixel(kWidth - 10, 10), 128, 128, 128));
    // State around the drawing is restored.
    EXPECT_TRUE(glOn(GL_DEPTH_TEST));
    EXPECT_FALSE(glOn(GL_TEXTURE_2D));
    EXPECT_EQ(glInt(GL_MATRIX_MODE), GL_MODELVIEW);

    // With alpha blending the brightness is also the picture's opacity.
    clear(0, 1, 0);
    tarnDrawPicture(texture, 0.5f, RF_NEAREST | RF_BLEND_ALPHA);
    EXPECT_TRUE(noGlError()) << "after tarnDrawPicture";
    EXPECT_TRUE(near(readPixel(10, kHeight - 10), 64, 128, 0));
}

TEST_F(PictureQuads, CrossfadeWeighsTheTwoPictures) {
    Texture* red = tarnSolidTexture(2, 2, 255, 0, 0, 255, 1, 1, 1, RF_NO_MIPMAP);
    Texture* blue = tarnSolidTexture(2, 2, 0, 0, 255, 255, 1, 1, 1, RF_NO_MIPMAP);
    clear(0, 1, 0);
    tarnCrossfadePictures(red, blue, 0.0f, 1.0f, 0);
    EXPECT_TRUE(noGlError()) << "after tarnCrossfadePictures";
    EXPECT_TRUE(near(readPixel(kWidth / 2, kHeight / 2), 255, 0, 0));
    tarnCrossfadePictures(red, blue, 0.5f, 1.0f, 0);
    EXPECT_TRUE(noGlError()) << "after tarnCrossfadePictures";
    EXPECT_TRUE(near(readPixel(kWidth / 2, kHeight / 2), 128, 0, 128));
    tarnCrossfadePictures(red, blue, 0.5f, 2.0f, 0);
    EXPECT_TRUE(noGlError()) << "after tarnCrossfadePictures";
    EXPECT_TRUE(near(readPixel(kWidth / 2, kHeight / 2), 64, 0, 64));
    EXPECT_FALSE(glOn(GL_BLEND));
}

TEST_F(PictureQuads, LibraryMembersPlaceTheTextureAsDescribed) {
    Texture* texture = quadrants();
    const int left = 10, right = kWidth - 10, top = kHeight - 10, bottom = 10;

    // Scaled: t not flipped, so the picture's first row is at the bottom.
    clear(0, 0, 0);
    tarnDrawPictureScaled(texture, 1.0f, 1, 1, 1, RF_NEAREST);
    EXPECT_TRUE(noGlError()) << "after tarnDrawPictureScaled";
    EXPECT_TRUE(near(readPixel(left, bottom), 255, 0, 0));
    EXPECT_TRUE(near(readPixel(right, top), 255, 255, 255));

    // Quad at half size moved right: only the right half of the screen is covered.
    clear(0, 0, 0);
    tarnDrawQuad(texture, 1.0f, 0.5f, 1.0f, 1.0f, 0.5f, 0.0f, 0.0f, RF_NEAREST);
    EXPECT_TRUE(noGlError()) << "after tarnDrawQuad";
    EXPECT_TRUE(near(readPixel(left, bottom), 0, 0, 0));
    EXPECT_TRUE(near(readPixel(kWidth / 2 + 10, bottom), 255, 0, 0));
    EXPECT_TRUE(near(readPixel(right, top), 255, 255, 255));

    // Plain quad keeps the current colour; rotated by 180 degrees about z turns it round.
    clear(0, 0, 0);
    tglColor4f(1, 1, 1, 1);
    tarnDrawQuadRotated(texture, 1, 1, 1, 0, 0, 0, 180.0f, 0, 0, 1, RF_NEAREST);
    EXPECT_TRUE(noGlError()) << "after tarnDrawQuadRotated";
    EXPECT_TRUE(near(readPixel(right, top), 255, 0, 0));
    EXPECT_TRUE(near(readPixel(left, bottom), 255, 255, 255));

    // Inset with margin 0.25 shows the middle: the centre of each quadrant at the corners.
    clear(0, 0, 0);
    tarnDrawPictureInset(texture, 1.0f, 0.25f, RF_NEAREST);
    EXPECT_TRUE(noGlError()) << "after tarnDrawPictureInset";
    EXPECT_TRUE(near(readPixel(left, top), 255, 0, 0));
    EXPECT_TRUE(near(readPixel(right, bottom), 255, 255, 255));

    // Scrolled by half a texture in s: the columns swap.
    clear(0, 0, 0);
    tarnDrawPictureScrolled(texture, 1.0f, 0.5f, 0.0f, 0.0f, RF_NEAREST);
    EXPECT_TRUE(noGlError()) << "after tarnDrawPictureScrolled";
    // Unshifted, just left of the centre is s = 0.42 (red) and just right 0.58 (green).
    EXPECT_TRUE(near(readPixel(kWidth / 2 - 20, kHeight / 2 - 20), 0, 255, 0));
    EXPECT_TRUE(near(readPixel(kWidth / 2 + 20, kHeight / 2 - 20), 255, 0, 0));

    // Cutout: texels with alpha at most the threshold are dropped.
    std::vector<uint8_t> pixels = {255, 0, 0, 255, 0, 255, 0, 0, 0, 0, 255, 255, 255, 255, 255, 0};
    Texture* holes = tarnPixelTexture(pixels.data(), 2, 2, 1, 1, 1, RF_NO_MIPMAP);
    clear(0, 0, 0);
    tarnDrawPictureCutout(holes, 0.5f, 1.0f, 1, RF_NEAREST);
    EXPECT_TRUE(noGlError()) << "after tarnDrawPictureCutout";
    EXPECT_TRUE(near(readPixel(left, top), 255, 0, 0));
    EXPECT_TRUE(near(readPixel(right, top), 0, 0, 0));
    EXPECT_EQ(glInt(GL_ALPHA_TEST_FUNC), GL_ALWAYS);
    clear(0, 0, 0);
    tarnDrawPictureCutout(holes, 0.5f, 1.0f, 0, RF_NEAREST);
    EXPECT_TRUE(noGlError()) << "after tarnDrawPictureCutout";
    EXPECT_TRUE(near(readPixel(left, top), 0, 0, 0));
    EXPECT_TRUE(near(readPixel(right, top), 0, 255, 0));
}

TEST_F(PictureQuads, ViewAndTwoTextureMembers) {
    Texture* texture = quadrants();
    // No pan, zoom 1, no angle: the screen quad with t = 0 at the bottom.
    clear(0, 0, 0);
    tarnDrawPictureView(texture, 0, 0, 1, 1, 1, 0, 1.0f, RF_NEAREST);
    EXPECT_TRUE(noGlError()) << "after tarnDrawPictureView";
    EXPECT_TRUE(near(readPixel(10, 10), 255, 0, 0));
    EXPECT_TRUE(near(readPixel(kWidth - 10, kHeight - 10), 255, 255, 255));
    // Zoomed in 2x about the centre: the screen shows texture 0.25..0.75.
    clear(0, 0, 0);
    tarnDrawPictureView(texture, 0, 0, 2, 1, 1, 0, 1.0f, RF_NEAREST);
    EXPECT_TRUE(noGlError()) << "after tarnDrawPictureView";
    EXPECT_TRUE(near(readPixel(10, 10), 255, 0, 0));
    EXPECT_TRUE(near(readPixel(kWidth / 2 + 5, kHeight / 2 + 5), 255, 255, 255));

    Texture* blue = tarnSolidTexture(2, 2, 0, 0, 255, 255, 1, 1, 1, RF_NO_MIPMAP);
    clear(0, 0, 0);
    // The two-texture members combine their units with GL_COMBINE, which ES refuses.
    if (refusedOnEs(kEsLacksCombiners, [&] {
            tarnDrawPicture2(texture, RF_NEAREST, blue, RF_NEAREST, RF_BLEND_ADD, 1.0f, 1, 1, 1, 0);
        })) {
        EXPECT_TRUE(refusedOnEs(kEsLacksCombiners, [&] {
            tarnDrawPicture2Zoom(texture, RF_NEAREST, blue, RF_NEAREST, 0, 1.0f, 0.5f, 0.5f, 1, 1, 1, 1, 0);
        }));
        return;
    }
    tarnDrawPicture2(texture, RF_NEAREST, blue, RF_NEAREST, RF_BLEND_ADD, 1.0f, 1, 1, 1, 0);
    EXPECT_TRUE(noGlError()) << "after tarnDrawPicture2";
    // t = 1.05 at the bottom: the picture's top row (red, green) is at the top of the screen.
    EXPECT_TRUE(near(readPixel(10, kHeight - 10), 255, 0, 255));
    EXPECT_TRUE(near(readPixel(kWidth - 10, kHeight - 10), 0, 255, 255));
    clear(0, 0, 0);
    tarnDrawPicture2Zoom(texture, RF_NEAREST, blue, RF_NEAREST, 0, 1.0f, 0.5f, 0.5f, 1, 1, 1, 1, 0);
    EXPECT_TRUE(noGlError()) << "after tarnDrawPicture2Zoom";
    // Unit 0 zoomed by 0.5 shows texture 0.25..0.75 across the screen: still four quadrants.
    EXPECT_TRUE(near(readPixel(kWidth / 2 - 10, kHeight / 2 + 10), 255, 0, 0));
    EXPECT_TRUE(near(readPixel(kWidth / 2 + 10, kHeight / 2 - 10), 255, 255, 255));
    EXPECT_EQ(glInt(GL_ACTIVE_TEXTURE_ARB), GL_TEXTURE0_ARB);
}
