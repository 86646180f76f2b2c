// Fade-buffer particles on a real context: the two cells a fade mixes and in
// what weights, the picture rows, the tint, the batches and counters, and the
// report about missing buffers.
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/geometry/scratch.h"
#include "engine/particles/fade_particles.h"
#include "engine/texture/generated.h"
#include "gl_test_helpers.h"

namespace {

// Red of column m in row 0, green of column m in row 1.
constexpr int kColumnLevel[4] = {40, 100, 160, 220};

}  // namespace

class FadeParticles : public GlTest {
protected:
    static inline TextureRef sheet{};

    static void SetUpTestSuite() {
        GlTest::SetUpTestSuite();
        // The crossfade tints through the white texture, as after start-up.
        if (!tarnWhiteTexture)
            tarnWhiteTexture = tarnSolidTexture(1, 1, 255, 255, 255, 255, 1.0f, 1.0f, 1.0f, RF_NO_MIPMAP);
        // 4 columns x 2 rows of 16 x 16 texels.
        static std::vector<unsigned char> texels(64 * 32 * 4);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x) {
                unsigned char* t = &texels[(std::size_t(y) * 64 + x) * 4];
                const int level = kColumnLevel[x / 16];
                t[0] = y < 16 ? level : 0;
                t[1] = y < 16 ? 0 : level;
                t[2] = 0;
                t[3] = 255;
            }
        sheet.texture = tarnPixelTexture(texels.data(), 64, 32, 1.0f, 1.0f, 1.0f, RF_NO_MIPMAP);
        sheet.columns = 4;
        sheet.rows = 2;
    }

    Camera camera{};
    void SetUp() override {
        GlTest::SetUp();
        camera.eye = {0.0f, 0.0f, 1.0f};
        camera.target = {0.0f, 0.0f, 0.0f};
        tarnResetState(&tarnBlack);
        tarnOrtho2D();   // identity modelview: right = x, up = y
    }

    // One particle of size 0.5 at the centre; the colour at the centre.
    Rgba8 drawOne(float fade, int picture, const float* rgb = nullptr) {
        const Vec3 position{0.0f, 0.0f, 0.0f};
        tarnDrawFadeParticles(&sheet, &position, nullptr, nullptr, nullptr, rgb, 1, &camera, &fade, &picture, 0.5f,
                              1.0f, 0, RF_NEAREST | RF_CLAMP);
        return readPixel(128, 72);
    }
};

TEST_F(FadeParticles, FadeMixesTwoNeighbouringColumnsOfTheRow) {
    struct Case {
        float fade;
        int picture;
        int red, green;
    } cases[] = {
        {0.0f, 0, 40, 0},                      // column 0 alone
        {0.5f, 0, 160, 0},                     // column 2 alone
        {0.625f, 0, (160 + 220) / 2, 0},       // columns 2 and 3 half and half
        {0.75f, 0, 220, 0},                    // the last column, weight 0 on column 0
        {0.875f, 0, (220 + 40) / 2, 0},        // the last column pairs with column 0
        {0.5f, 3, 0, 160},                     // picture R + 1: row 1
        {0.125f, 1, 0, (40 + 100) / 2},
    };
    // The mix of two columns is GL_COMBINE's interpolation, which ES refuses.
    if (refusedOnEs(kEsLacksCombiners, [&] { drawOne(0.5f, 0); })) return;
    for (const Case& c : cases) {
        tglClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        const Rgba8 p = drawOne(c.fade, c.picture);
        EXPECT_NEAR(p.r, c.red, 2) << "fade " << c.fade << " picture " << c.picture;
        EXPECT_NEAR(p.g, c.green, 2) << "fade " << c.fade << " picture " << c.picture;
        EXPECT_EQ(tglGetError(), GLenum(GL_NO_ERROR));
    }
    // The colours tint the mix; they have three components here.
    tglClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const float half[3] = {0.5f, 1.0f, 1.0f};
    EXPECT_NEAR(drawOne(0.5f, 0, half).r, 80, 2);
}

TEST_F(FadeParticles, QuadIsUprightWithTheCellsCornersInOrder) {
    const Vec3 position{1.0f, 2.0f, 3.0f};
    const float fade = 0.625f;
    const int picture = 1, index = 0;
    Vec3 corners[4];
    float t0[8], t1[8], colors[16];
    tarnFillFadeParticleQuads(&sheet, &position, nullptr, nullptr, nullptr, &index, 1, {1, 0, 0}, {0, 1, 0}, 1.0f,
                              0.5f, 0, &fade, &picture, corners, t0, t1, colors);
    // Size 1 is the distance to each corner: half a side of 1/sqrt(2).
    const float h = 0.70710677f;
    const float expectedCorners[4][2] = {{1 - h, 2 + h}, {1 + h, 2 + h}, {1 + h, 2 - h}, {1 - h, 2 - h}};
    const float expected0[8] = {0.5f, 0.5f, 0.75f, 0.5f, 0.75f, 1.0f, 0.5f, 1.0f};
    const float expected1[8] = {0.75f, 0.5f, 1.0f, 0.5f, 1.0f, 1.0f, 0.75f, 1.0f};
    for (int c = 0; c < 4; ++c) {
        EXPECT_NEAR(corners[c].x, expectedCorners[c][0], 1e-6);
        EXPECT_NEAR(corners[c].y, expectedCorners[c][1], 1e-6);
        EXPECT_FLOAT_EQ(corners[c].z, 3.0f);
        EXPECT_FLOAT_EQ(colors[4 * c], 0.5f);        // colourScale without colours
        EXPECT_FLOAT_EQ(colors[4 * c + 3], 0.5f);    // alpha 1 - w
    }
    for (int k = 0; k < 8; ++k) {
        EXPECT_FLOAT_EQ(t0[k], expected0[k]) << k;
        EXPECT_FLOAT_EQ(t1[k], expected1[k]) << k;
    }
}

// Both variants turn a particle the same way: the same table entry for every
// rotation (also those with no integer product) and the same corners, to the
// bit, for awkward axes and sizes.
TEST_F(FadeParticles, CornersEqualThoseOfThePlainParticlesForEveryRotation) {
    std::vector<float> rotations;
    for (int k = 0; k <= 1023; ++k) rotations.push_back(float(k) / 1023.0f);
    for (float r : {-0.25f, -1.0f / 1023.0f, 2.5f, 1e12f, -1e12f, NAN, INFINITY, -INFINITY}) rotations.push_back(r);
    const int n = int(rotations.size());
    std::vector<Vec3> positions(n);
    std::vector<float> sizes(n), fade(n, 0.0f);
    std::vector<int> pictures(n, 0), indices(n);
    for (int i = 0; i < n; ++i) {
        positions[i] = {0.37f * i, -1.3f + 0.01f * i, 5.1f};
        sizes[i] = 0.3f + 0.007f * i;
        indices[i] = i;
    }
    const Vec3 right{0.6f, 0.0f, -0.8f}, up{0.48f, 0.6f, 0.36f};
    std::vector<Vec3> plain(4 * n), fading(4 * n);
    std::vector<float> texCoords(8 * n), texCoords1(8 * n), colours(16 * n);
    tarnBuildParticleAngleTables();   // as the program's start-up does
    tarnFillParticleQuads(positions.data(), rotations.data(), sizes.data(), nullptr, indices.data(), n, &right, &up,
                          1.7f, 1.0f, PARTICLE_ROTATE, plain.data(), texCoords.data(), colours.data());
    tarnFillFadeParticleQuads(&sheet, positions.data(), rotations.data(), sizes.data(), nullptr, indices.data(), n,
                              right, up, 1.7f, 1.0f, PARTICLE_ROTATE, fade.data(), pictures.data(), fading.data(),
                              texCoords.data(), texCoords1.data(), colours.data());
    int differing = 0;
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < 4; ++c) {
            const Vec3 a = plain[4 * i + c], b = fading[4 * i + c];
            if (std::memcmp(&a, &b, sizeof a) != 0) {
                if (++differing <= 5)
                    ADD_FAILURE() << "rotation " << rotations[i] << " corner " << c << ": plain (" << a.x << ", "
                                  << a.y << ", " << a.z << "), fade (" << b.x << ", " << b.y << ", " << b.z << ")";
            }
        }
    EXPECT_EQ(differing, 0);
}

TEST_F(FadeParticles, BatchesCountPolygonsAndReleaseScratch) {
    std::vector<Vec3> positions(1500);
    for (int i = 0; i < 1500; ++i) positions[i] = {float(i % 30) / 15.0f - 1.0f, float(i / 30) / 25.0f - 1.0f, 0.0f};
    std::vector<float> fade(1500, 0.25f);
    std::vector<int> pictures(1500, 0);
    AppState.framePolygonCount = 0;
    AppState.frameVertexCount = 0;
    const void* top = tarnScratchTop();
    // Each batch binds the crossfade's combiners, which ES refuses; the
    // counts and the scratch are the batches' all the same.
    refusedOnEs(kEsLacksCombiners, [&] {
        tarnDrawFadeParticles(&sheet, positions.data(), nullptr, nullptr, nullptr, nullptr, 1500, &camera, fade.data(),
                              pictures.data(), 0.01f, 1.0f, PARTICLE_SORT, 0);
        EXPECT_EQ(AppState.framePolygonCount, 3000);
        EXPECT_EQ(AppState.frameVertexCount, 6000);
        EXPECT_EQ(tarnScratchTop(), top);
        EXPECT_EQ(fadeAngleTablesBuilt, 1);

        // Behind the eye: dropped unless all are kept.
        const Vec3 behind{0.0f, 0.0f, 2.0f};
        const float f = 0.0f;
        const int q = 0;
        AppState.framePolygonCount = 0;
        tarnDrawFadeParticles(&sheet, &behind, nullptr, nullptr, nullptr, nullptr, 1, &camera, &f, &q, 0.1f, 1.0f, 0, 0);
        EXPECT_EQ(AppState.framePolygonCount, 0);
        tarnDrawFadeParticles(&sheet, &behind, nullptr, nullptr, nullptr, nullptr, 1, &camera, &f, &q, 0.1f, 1.0f,
                              PARTICLE_KEEP_ALL, 0);
        EXPECT_EQ(AppState.framePolygonCount, 2);
    });
    EXPECT_TRUE(noGlError()) << "after the batches";
}

TEST_F(FadeParticles, MissingBuffersAreReportedAndNothingIsDrawn) {
    ScopedEnv goOn("FUCK_TARN", "");
    const Vec3 position{0.0f, 0.0f, 0.0f};
    const float fade = 0.0f;
    const int picture = 0;
    AppState.framePolygonCount = 0;
    tglClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    tarnDrawFadeParticles(&sheet, &position, nullptr, nullptr, nullptr, nullptr, 1, &camera, nullptr, &picture, 0.5f,
                          1.0f, 0, 0);
    tarnDrawFadeParticles(&sheet, &position, nullptr, nullptr, nullptr, nullptr, 1, &camera, &fade, nullptr, 0.5f,
                          1.0f, 0, 0);
    ASSERT_EQ(recordedReports().size(), 2u);
    for (const RecordedReport& r : recordedReports()) {
        EXPECT_EQ(r.text, "give me fadebuf and pnumbuf dipshit!");
        EXPECT_EQ(r.icon, ICON_ERROR);
    }
    EXPECT_EQ(AppState.framePolygonCount, 0);
    const Rgba8 p = readPixel(128, 72);
    EXPECT_EQ(p.r + p.g + p.b, 0);

    // More particles than the sort buffers hold: refused.
    recordedReports().clear();
    tarnDrawFadeParticles(&sheet, &position, nullptr, nullptr, nullptr, nullptr, kFadeMaxParticles + 1, &camera,
                          &fade, &picture, 0.5f, 1.0f, PARTICLE_SORT, 0);
    ASSERT_EQ(recordedReports().size(), 1u);
    EXPECT_EQ(recordedReports()[0].text, "dumbass");
}
