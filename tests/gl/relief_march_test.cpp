// The box's relief march against the plain step-by-step march it replaces,
// on the show's own pictures: the pyramid of largest heights it skips by,
// and the pictures both draw at several demo times.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "app/app_state.h"
#include "demo/compose.h"
#include "demo/content.h"
#include "demo/relief_march.h"
#include "demo/scene.h"
#include "engine/geometry/math.h"
#include "engine/particles/particles.h"
#include "engine/render/render_target.h"
#include "engine/text/overlay.h"
#include "engine/texture/generated.h"
#include "gl_test_helpers.h"
#include "demo/cut_sprites.h"
#include "show_content.h"
#include "sound/analysis.h"

// Cell (x, y) of level k holds the largest texel from x 2^k to (x + 1) 2^k
// and y 2^k to (y + 1) 2^k, ends included, the map repeating: every texel a
// bilinear sample inside the cell can read. Its neighbour levels hold the
// largest of the nine cells around.
TEST(ReliefMaxLevels, EachCellHoldsTheLargestTexelItsSamplesRead) {
    const int size = 32;
    std::mt19937 random(7);
    std::vector<uint8_t> heights(size * size);
    for (uint8_t& h : heights) h = uint8_t(random() % 200);
    heights[5 * size + 0] = 250;   // at the left edge: read again at the right
    const auto levels = reliefMaxLevels(heights.data(), size);
    const auto spread = reliefNeighbourMaxLevels(levels);
    ASSERT_EQ(levels.size(), 6u);
    ASSERT_EQ(spread.size(), 6u);
    auto largest = [&](int x0, int x1, int y0, int y1) {
        int m = 0;
        for (int j = y0; j <= y1; j++)
            for (int i = x0; i <= x1; i++)
                m = std::max<int>(m, heights[((j % size + size) % size) * size + (i % size + size) % size]);
        return m;
    };
    for (std::size_t k = 0; k < levels.size(); k++) {
        const int side = size >> k, cell = 1 << k;
        ASSERT_EQ(levels[k].size(), std::size_t(side * side));
        for (int y = 0; y < side; y++)
            for (int x = 0; x < side; x++) {
                ASSERT_EQ(levels[k][y * side + x], largest(x * cell, (x + 1) * cell, y * cell, (y + 1) * cell))
                    << "level " << k << " cell " << x << ", " << y;
                ASSERT_EQ(spread[k][y * side + x],
                          largest((x - 1) * cell, (x + 2) * cell, (y - 1) * cell, (y + 2) * cell))
                    << "neighbours, level " << k << " cell " << x << ", " << y;
            }
    }
    EXPECT_EQ(levels[0][5 * size + 31], 250);
    EXPECT_EQ(levels[0][4 * size + 31], 250);

    // As the march reads them: at every texel, the four nested cells around
    // it, own maxima of levels 0-3 on the left, neighbours' of 2-5 on the
    // right.
    const auto maxima = reliefCellMaxima(levels, spread, size);
    ASSERT_EQ(maxima.size(), std::size_t(8 * size * size));
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++)
            for (int c = 0; c < 4; c++) {
                const int own = 1 << c, around = 4 << c;
                const int ox = x / own * own, oy = y / own * own, ax = x / around * around, ay = y / around * around;
                ASSERT_EQ(maxima[4 * (y * 2 * size + x) + c], largest(ox, ox + own, oy, oy + own))
                    << "texel " << x << ", " << y << " channel " << c;
                ASSERT_EQ(maxima[4 * (y * 2 * size + size + x) + c],
                          largest(ax - around, ax + 2 * around, ay - around, ay + 2 * around))
                    << "neighbours, texel " << x << ", " << y << " channel " << c;
            }
}

// The march reads the pyramid's layout from #define lines made from the same
// constants as the maxima above: cells of 1 to 8 texels in the left half, 4
// to 32 in the right, whose levels all exist from a 32-texel map on.
TEST(ReliefMaxLevels, TheMarchIsToldTheLayoutOfTheMaxima) {
    EXPECT_EQ(reliefMarchDefines(),
              "#define RELIEF_OWN_CELLS vec4(1.0, 2.0, 4.0, 8.0)\n"
              "#define RELIEF_AROUND_CELLS vec4(4.0, 8.0, 16.0, 32.0)\n"
              "#define RELIEF_AROUND_FIRST 2.0\n"
              "#define RELIEF_LEAST_SIZE 32.0\n");
    // The march's own text has no numbers of its own for them.
    const std::string march = reliefFragmentSource(true, "");
    ASSERT_NE(march.find("#define RELIEF_LEAST_SIZE"), std::string::npos);
    for (const char* own : {"vec4(1.0, 2.0, 4.0, 8.0)", "vec4(4.0, 8.0, 16.0, 32.0)", ">= 32.0", "<= 2.0"})
        EXPECT_EQ(march.find(own, march.find("#define RELIEF_LEAST_SIZE")), std::string::npos) << own;
}

// What pictures give at start-up (the height map's texels for the pyramid,
// the sprite's kept texels for its trim shapes) is packed tight, and the
// pack and unpack alignments are left as they were found for whoever reads
// or uploads pixels next.
class ReadBacks : public GlTest {};

TEST_F(ReadBacks, LeaveThePackAlignmentAsTheyFoundIt) {
    Texture* picture = tarnSolidTexture(64, 64, 200, 100, 50, 255, 1.0f, 1.0f, 1.0f, 0);
    ASSERT_NE(picture, nullptr);
    std::vector<uint8_t> texels(64 * 64 * 4);
    for (std::size_t i = 0; i < texels.size(); i += 4) texels[i] = 200, texels[i + 1] = 100, texels[i + 3] = 255;
    for (GLint alignment : {2, 8}) {
        tglPixelStorei(GL_PACK_ALIGNMENT, alignment);
        tglPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
        createReliefMaxPyramid(texels.data(), 64, 64);
        EXPECT_EQ(tglGetError(), GLenum(GL_NO_ERROR));
        EXPECT_NE(reliefMaxTexture, 0u);
        EXPECT_EQ(glInt(GL_PACK_ALIGNMENT), alignment) << "pyramid";
        EXPECT_EQ(glInt(GL_UNPACK_ALIGNMENT), alignment) << "pyramid";
        SpriteTrim trim;
        tarnSpriteTrimFromTexels(picture, texels, 8, &trim);
        EXPECT_EQ(tglGetError(), GLenum(GL_NO_ERROR));
        EXPECT_EQ(trim.levels, 7);
        EXPECT_EQ(glInt(GL_PACK_ALIGNMENT), alignment) << "sprite trim";
    }
    tglPixelStorei(GL_PACK_ALIGNMENT, 4);
    tglPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

namespace {

constexpr int kSceneWidth = 640, kSceneHeight = 480;

struct Closeness {
    int maxDiff = 0;
    double over[3] = {0, 0, 0};   // % of pixels with a channel more than 0, 1, 2 levels off
};

Closeness compare(const std::vector<Rgba8>& a, const std::vector<Rgba8>& b) {
    Closeness c;
    long over[3] = {0, 0, 0};
    for (std::size_t i = 0; i < a.size(); i++) {
        const int d = std::max({std::abs(a[i].r - b[i].r), std::abs(a[i].g - b[i].g), std::abs(a[i].b - b[i].b)});
        c.maxDiff = std::max(c.maxDiff, d);
        for (int k = 0; k < 3; k++) over[k] += d > k;
    }
    for (int k = 0; k < 3; k++) c.over[k] = 100.0 * double(over[k]) / double(a.size());
    return c;
}

}  // namespace

// The show's content from the build folder's data/, at 640 x 480.
class ReliefPictures : public GlTest {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(openTestGlContext(kSceneWidth, kSceneHeight));
        tarnInitRenderTargets();
        ASSERT_EQ(chdir(TARN_TEST_BUILD_DIR), 0);
        createShowContent(kSceneWidth, kSceneHeight);
        linearParallaxProgram(contextShaders());
    }

    void SetUp() override {
        GlTest::SetUp();
        DemoConfig.width = kSceneWidth;
        DemoConfig.height = kSceneHeight;
        DemoConfig.aspect = 4.0f / 3.0f;
        DemoConfig.aspectFactor = 1.0f;
    }

    // The scene at demo time t, the random generator as it was before, so
    // that both paths see the same lines.
    std::vector<Rgba8> scene(float t, ScenePaths paths) {
        const uint32_t seed = tarnRandomSeed;
        scenePaths = paths;
        static SceneLines lines;
        walkSceneLines(AnalysisState.bandSum[3], &lines);
        tarnPushTarget(sceneTarget);
        drawScene(t, 1.0f, lines);
        EXPECT_EQ(tglGetError(), GLenum(GL_NO_ERROR)) << "t = " << t;
        std::vector<Rgba8> pixels = readPixels(0, 0, kSceneWidth, kSceneHeight);
        tarnPopTarget();
        scenePaths = kShowPaths;
        tarnRandomSeed = seed;
        return pixels;
    }
};

// The same picture on (nearly) every pixel, far and close, head-on and at
// grazing angles of the box's rocking faces.
TEST_F(ReliefPictures, MarchDrawsTheBoxAsThePlainMarchDoes) {
    ASSERT_NE(reliefMaxTexture, 0u);
    AnalysisState.bandSum[3] = 0.0f;   // no lines: the box and its surroundings
    for (float t : {0.5f, 4.0f, 8.0f, 12.0f, 14.0f, 15.3f, 16.0f, 17.2f}) {
        const std::vector<Rgba8> plain = scene(t, kPlainPaths);
        const std::vector<Rgba8> fast = scene(t, ScenePaths{ReliefMarch::Skipping, tarnDrawParticles});
        const Closeness c = compare(plain, fast);
        std::printf("t = %5.2f: largest difference %d; pixels more than 0 / 1 / 2 levels off: %.3f / %.3f / %.3f %%\n",
                    t, c.maxDiff, c.over[0], c.over[1], c.over[2]);
        EXPECT_LT(c.over[2], 0.3) << "t = " << t;
    }
}

// Sprites left out off the screen give the very same scene; trimmed ones
// leave out only fragments that blend to the target's own value, so the
// scene with lines and sprites is the same picture to within rounding,
// early (many sprites on screen) and late (few, large ones).
TEST_F(ReliefPictures, TrimmedSpritesDrawTheSceneAsWholeQuadsDo) {
    const ScenePaths visiblePaths = {ReliefMarch::Skipping, tarnDrawVisibleParticles};
    AnalysisState.bandSum[3] = 5.0f;
    for (int sides : {kCloudSpriteSides, 16}) {
        makeCloudSpriteTrim(sides, 64.0f);
        ASSERT_GT(cloudSpriteTrim.levels, 0);
        for (float t : {0.5f, 2.0f, 6.0f, 10.0f, 14.0f, 17.2f}) {
            const std::vector<Rgba8> whole = scene(t, ScenePaths{ReliefMarch::Skipping, tarnDrawParticles});
            const std::vector<Rgba8> trimmed = scene(t, ScenePaths{ReliefMarch::Skipping, drawCutSprites});
            const std::vector<Rgba8> visible = scene(t, visiblePaths);
            // Leaving out quads wholly off the screen changes nothing at all.
            EXPECT_EQ(compare(whole, visible).maxDiff, 0) << "t = " << t;
            const Closeness c = compare(whole, trimmed);
            std::printf("%d sides, t = %5.2f: largest difference %d; pixels more than 0 / 1 / 2 levels off: %.3f / "
                        "%.3f / %.3f %%\n", sides, t, c.maxDiff, c.over[0], c.over[1], c.over[2]);
            // A cut through the visible part shows as tens of levels (a sprite's
            // centre adds about 25); what stays is the rasteriser rounding the
            // texture coordinates of a polygon a little differently from those
            // of the quad, a level now and then, summed over dozens of sprites.
            EXPECT_LE(c.maxDiff, 8) << sides << " sides, t = " << t;
            EXPECT_LT(c.over[2], 0.2) << sides << " sides, t = " << t;
        }
    }
    makeShowCloudSpriteTrim();
    AnalysisState.bandSum[3] = 0.0f;
    // Close to the box most of the cloud is behind the camera or beside the
    // screen: fewer quads are drawn for the same picture.
    auto polygons = [&](ScenePaths paths) {
        AppState.framePolygonCount = 0;
        scene(17.0f, paths);
        return AppState.framePolygonCount;
    };
    const int whole = polygons(ScenePaths{ReliefMarch::Skipping, tarnDrawParticles});
    const int visible = polygons(visiblePaths);
    EXPECT_GT(visible, 0);
    EXPECT_LT(visible, whole * 3 / 4);
}

// Whole frames as a capture writes them (scene, trail, emboss, glow,
// distortion on the window), the trail black before each, the generator as
// it was: the faster march, and the sprite quads that reach the screen,
// give the frame of the plain ones. (The show's cut sprites are held to
// whole quads on whole frames by the sprite picture rule, as a viewer sees
// them: sprite_picture_test.cpp.)
TEST_F(ReliefPictures, WholeFramesEqualThoseOfThePlainPaths) {
    auto frame = [&](float t, ScenePaths paths) {
        const uint32_t seed = tarnRandomSeed;
        scenePaths = paths;
        tarnPushTarget(trailTarget);
        tarnClearTarget(&tarnBlack);
        EXPECT_TRUE(noGlError()) << "after tarnClearTarget";
        tarnPopTarget();
        composeScene(t, 1.0f, 5.0f);
        EXPECT_EQ(tglGetError(), GLenum(GL_NO_ERROR)) << "t = " << t;
        std::vector<Rgba8> pixels = readPixels(0, 0, kSceneWidth, kSceneHeight);
        scenePaths = kShowPaths;
        tarnRandomSeed = seed;
        return pixels;
    };
    for (float t : {0.5f, 4.0f, 8.0f, 14.0f, 17.2f}) {
        const std::vector<Rgba8> plain = frame(t, kPlainPaths);
        const std::vector<Rgba8> fast = frame(t, ScenePaths{ReliefMarch::Skipping, tarnDrawVisibleParticles});
        const Closeness c = compare(plain, fast);
        std::printf("frame t = %5.2f: largest difference %d; pixels more than 0 / 1 / 2 levels off: %.3f / %.3f / "
                    "%.3f %%\n", t, c.maxDiff, c.over[0], c.over[1], c.over[2]);
        EXPECT_LT(c.over[2], 0.6) << "t = " << t;
    }
}

