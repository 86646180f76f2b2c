// The show's content, scene and frame composition on a real context: what
// start-up creates (and how many loading-bar steps it takes), the scene's
// GL state, and what the window ends up showing from the glow chain.
#include <unistd.h>

#include <cmath>

#include "app/app_state.h"
#include "demo/compose.h"
#include "demo/content.h"
#include "demo/frame_random.h"
#include "demo/programs.h"
#include "demo/scene.h"
#include "engine/geometry/math.h"
#include "engine/render/view.h"
#include "engine/text/overlay.h"
#include "engine/texture/generated.h"
#include "fixture_files.h"
#include "gl_test_helpers.h"
#include "sound/analysis.h"

namespace {

// The content of data/ as small pictures: a red credits picture, a mid-grey
// relief, a star sky and a soft cloud.
void makeData(const FixtureFolder& folder) {
    ASSERT_EQ(std::system(("mkdir -p '" + folder.file("data") + "'").c_str()), 0);
    folder.convert("-size 64x32 xc:'rgb(255,0,0)'", "data/credits.jpg");
    folder.convert("-seed 3 -size 64x64 plasma:fractal", "data/spyke_COLOR.jpg");
    folder.convert("-size 64x64 xc:'rgb(128,128,255)'", "data/spyke_NRM.jpg");
    folder.convert("-size 64x64 gradient:white-black", "data/spyke_DISP.jpg");
    folder.convert("-size 128x64 xc:black -fill white -draw 'point 10,10 point 50,30 point 90,20'", "data/stars4.jpg");
    folder.convert("-size 32x32 radial-gradient:white-black", "data/cloudsprite.jpg");
}

std::vector<Rgba8> readTarget(RenderTarget* target) {
    tarnPushTarget(target);
    std::vector<Rgba8> pixels = readPixels(0, 0, target->width, target->height);
    tarnPopTarget();
    return pixels;
}

void fillTarget(RenderTarget* target, float grey) {
    tarnPushTarget(target);
    tglClearColor(grey, grey, grey, 1.0f);
    tglClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    tarnPopTarget();
}

// Level 0 of the glow chain with sharp detail: vertical stripes of 1 to 7
// pixels and a diagonal, so any shift of rows or blocks shows.
void fillPattern(RenderTarget* target) {
    tarnPushTarget(target);
    tglClearColor(0, 0, 0, 1);
    tglClear(GL_COLOR_BUFFER_BIT);
    tglEnable(GL_SCISSOR_TEST);
    for (int x = 0, w = 1; x < target->width; x += 2 * w, w = w % 7 + 1) {
        glScissor(x, 0, w, target->height);
        tglClearColor(float(x % 5) / 4.0f, 1.0f, float(w) / 7.0f, 1.0f);
        tglClear(GL_COLOR_BUFFER_BIT);
    }
    for (int y = 0; y < target->height; y += 3) {
        glScissor(y, y, 2, 2);
        tglClearColor(1, 0, 1, 1);
        tglClear(GL_COLOR_BUFFER_BIT);
    }
    tglDisable(GL_SCISSOR_TEST);
    tarnPopTarget();
}

// Somewhere in the distortion's noise texture (a frame draws its place).
const float kNoisePlace[2] = {0.3f, 0.6f};

int differingPixels(const std::vector<Rgba8>& a, const std::vector<Rgba8>& b, int tolerance = 1) {
    int count = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); i++)
        if (std::abs(a[i].r - b[i].r) > tolerance || std::abs(a[i].g - b[i].g) > tolerance ||
            std::abs(a[i].b - b[i].b) > tolerance)
            count++;
    return count;
}

}  // namespace

// One context and one set of content for every case: like the show, the
// content is created once.
class ShowFrame : public GlTest {
protected:
    static void SetUpTestSuite() {
        GlTest::SetUpTestSuite();
        folder_ = new FixtureFolder();
        makeData(*folder_);
        ASSERT_EQ(chdir(folder_->file("").c_str()), 0);
        DemoConfig.width = kWidth;
        DemoConfig.height = kHeight;
        DemoConfig.aspect = 16.0f / 9.0f;
        DemoConfig.aspectFactor = 1.0f;
        AppState.startupDone = 0;
        // The engine's start-up textures first, as the show makes them.
        stepsStart_ = loadingSteps;
        tarnOverlayInit();
        tarnWhiteTexture = tarnSolidTexture(1, 1, 255, 255, 255, 255, 1.0f, 1.0f, 1.0f, RF_NO_MIPMAP);
        stepsBefore_ = loadingSteps;
        createContent();
        stepsAfter_ = loadingSteps;
        AppState.startupDone = 1;
    }
    static void TearDownTestSuite() {
        delete folder_;
        GlTest::TearDownTestSuite();
    }
    static FixtureFolder* folder_;
    static int stepsStart_, stepsBefore_, stepsAfter_;
};
int ShowFrame::stepsStart_ = 0;
FixtureFolder* ShowFrame::folder_ = nullptr;
int ShowFrame::stepsBefore_ = 0;
int ShowFrame::stepsAfter_ = 0;

TEST_F(ShowFrame, ContentTakesTwentyTwoLoadingStepsAndMakesEverything) {
    // 5 meshes, 10 render targets, 7 textures; the engine's start-up (overlay
    // canvases and the white texture) adds the other three.
    EXPECT_EQ(stepsAfter_ - stepsBefore_, 22);
    EXPECT_EQ(stepsBefore_ - stepsStart_, 3);
    EXPECT_EQ(stepsAfter_ - stepsStart_, 25) << "the bar's 25 divisions, exactly full";
    for (Mesh* mesh : {skySphere, seamlessSphere, reliefBox, gridMesh, tubeMesh}) ASSERT_NE(mesh, nullptr);
    EXPECT_NE(reliefBox->tangents, nullptr) << "the relief program reads tangents";
    int32_t widths[kGlowLevels], heights[kGlowLevels];
    glowChainSizes(kWidth, kHeight, widths, heights);
    ASSERT_NE(sceneTarget, nullptr);
    EXPECT_EQ(sceneTarget->width, kWidth);
    EXPECT_EQ(trailTarget->height, kHeight);
    for (int k = 0; k < kGlowLevels; k++) {
        ASSERT_NE(glowChain[k], nullptr);
        EXPECT_EQ(glowChain[k]->width, widths[k]) << k;
        EXPECT_EQ(glowChain[k]->height, heights[k]) << k;
    }
    for (Texture* texture : {creditsTexture, reliefColorTexture, reliefNormalTexture, reliefHeightTexture,
                             starsTexture, cloudTexture, noiseTexture})
        ASSERT_NE(texture, nullptr);
    EXPECT_EQ(noiseTexture->width, 256);
    EXPECT_EQ(cloudPointCount, kCloudPoints);
    EXPECT_TRUE(recordedReports().empty());
}

TEST_F(ShowFrame, TrailStartsBlack) {
    // Nothing has been drawn into the trail yet in this suite's first cases.
    for (const Rgba8& p : readTarget(trailTarget)) {
        ASSERT_EQ(p.r, 0);
        ASSERT_EQ(p.g, 0);
        ASSERT_EQ(p.b, 0);
    }
}

TEST_F(ShowFrame, QuietMusicShowsGlowLevelZeroUndistorted) {
    fillPattern(glowChain[0]);
    for (int k = 1; k < kGlowLevels; k++) fillTarget(glowChain[k], 0.0f);
    const std::vector<Rgba8> level0 = readTarget(glowChain[0]);

    composeWindow(0.0f, 0.0f, kNoisePlace);
    EXPECT_EQ(tarnTargetDepth(), 0);
    EXPECT_EQ(differingPixels(readPixels(0, 0, kWidth, kHeight), level0), 0);

    // The high band shifts rows; the third band moves blocks.
    composeWindow(0.0f, 10.0f, kNoisePlace);
    EXPECT_GT(differingPixels(readPixels(0, 0, kWidth, kHeight), level0), kWidth * kHeight / 20);
    composeWindow(20.0f, 0.0f, kNoisePlace);
    EXPECT_GT(differingPixels(readPixels(0, 0, kWidth, kHeight), level0), kWidth * kHeight / 20);
    // Below 0.4 in the third band the blocks stay still.
    composeWindow(0.39f, 0.0f, kNoisePlace);
    EXPECT_EQ(differingPixels(readPixels(0, 0, kWidth, kHeight), level0), 0);
}

TEST_F(ShowFrame, GlowLayersAddAQuarterAndLevelFiveDarkens) {
    // Uniform levels: window = (L0 + (L1 + L2 + L3 + L4) / 4) (1 - L5 / 4) + L6 / 4.
    const float level[kGlowLevels] = {0.4f, 0.2f, 0.2f, 0.2f, 0.2f, 0.8f, 0.4f, 1.0f};
    for (int k = 0; k < kGlowLevels; k++) fillTarget(glowChain[k], level[k]);
    composeWindow(0.0f, 0.0f, kNoisePlace);
    const double expected = (0.4 + 0.25 * 0.8) * (1.0 - 0.25 * 0.8) + 0.25 * 0.4;
    const Rgba8 centre = readPixel(kWidth / 2, kHeight / 2);
    EXPECT_NEAR(centre.r, expected * 255, 3);
    EXPECT_NEAR(centre.g, expected * 255, 3);
    EXPECT_NEAR(centre.b, expected * 255, 3);
}

TEST_F(ShowFrame, CreditsFillTheLetterboxedBandOfAClearedWindow) {
    DemoConfig.aspect = 4.0f / 3.0f;
    DemoConfig.aspectFactor = 0.75f;
    tglClearColor(0, 1, 0, 1);
    tglClear(GL_COLOR_BUFFER_BIT);
    composeCredits();
    // 144 x 0.75 = 108 rows from row 18: red inside, black outside.
    const Rgba8 inside = readPixel(kWidth / 2, 72);
    EXPECT_GT(inside.r, 240);
    EXPECT_LT(inside.g, 15);
    const Rgba8 low = readPixel(kWidth / 2, 5), high = readPixel(kWidth / 2, 140);
    EXPECT_EQ(low.r + low.g + low.b, 0);
    EXPECT_EQ(high.r + high.g + high.b, 0);
    EXPECT_EQ(readPixel(3, 19).r, inside.r) << "the picture reaches the band's edges";
}

TEST_F(ShowFrame, SceneDrawsSkyBoxLinesAndSpritesWithoutErrors) {
    static SceneLines lines;
    walkSceneLines(0.0f, &lines);
    tglLineWidth(1.0f);
    AppState.framePolygonCount = 0;
    tarnPushTarget(sceneTarget);
    drawScene(6.0f, 1.0f, lines);
    const std::vector<Rgba8> quiet = readPixels(0, 0, kWidth, kHeight);
    tarnPopTarget();
    EXPECT_EQ(tglGetError(), GLenum(GL_NO_ERROR));
    EXPECT_GT(AppState.framePolygonCount, 0);
    // At t = 6 the light has swung to the camera's side: the box (off the
    // centre, where the wandering aim puts it) shows its lit colour map.
    int lit = 0;
    for (const Rgba8& p : quiet) lit += (p.r + p.g + p.b > 20);
    EXPECT_GT(lit, 200);
    // Below 640 pixels of screen width the line width stays as it was.
    GLfloat width = 0;
    tglGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, 1.0f);

    // Loud music: lines crackle out of the box and the picture changes.
    walkSceneLines(10.0f, &lines);
    const int savedWidth = DemoConfig.width;
    DemoConfig.width = 640;
    tarnPushTarget(sceneTarget);
    drawScene(6.0f, 1.0f, lines);
    const std::vector<Rgba8> loud = readPixels(0, 0, kWidth, kHeight);
    tarnPopTarget();
    DemoConfig.width = savedWidth;
    tglGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, 4.0f);
    EXPECT_GT(differingPixels(quiet, loud, 8), 50);
}

TEST_F(ShowFrame, WholeScenePathEndsAtTheWindowWithoutErrors) {
    for (float t : {0.5f, 8.0f, 17.0f}) {
        composeScene(t, 1.0f, 2.0f);
        EXPECT_EQ(tarnTargetDepth(), 0) << t;
        EXPECT_EQ(tglGetError(), GLenum(GL_NO_ERROR)) << t;
    }
    // At t = 17 the trail is the blurred scene alone, and the window shows a
    // picture (not black).
    int bright = 0;
    for (const Rgba8& p : readPixels(0, 0, kWidth, kHeight)) bright += (p.r + p.g + p.b > 30);
    EXPECT_GT(bright, 100);
}

// A frame of the scene takes from the shared generator exactly what
// takeFrameRandom takes, its drawing nothing more: a capture run that starts
// late passes over the earlier frames with takeFrameRandom alone, and any
// number a drawing routine took by itself would give every later frame
// other lines and another distortion than a whole run has. The credits take
// none.
TEST_F(ShowFrame, ADrawnFrameTakesOnlyTheRandomNumbersOfItsDefinition) {
    const struct {
        float t, band3;
    } cases[] = {{0.5f, 0.0f}, {6.0f, 0.0f}, {6.0f, 3.37f}, {8.0f, 10.0f}, {16.9f, 55.0f}, {17.5f, 4.0f}};
    static FrameRandom taken;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "t " << c.t << ", high band " << c.band3);
        tarnRandomSeed = 12345u;
        if (showsScene(c.t)) {
            composeScene(c.t, 1.0f, c.band3);
        } else {
            composeCredits();
        }
        EXPECT_EQ(tglGetError(), GLenum(GL_NO_ERROR));
        const uint32_t drawn = tarnRandomSeed;
        tarnRandomSeed = 12345u;
        takeFrameRandom(c.t, c.band3, &taken);
        EXPECT_EQ(tarnRandomSeed, drawn);
        if (showsScene(c.t)) {
            EXPECT_NE(drawn, 12345u);
            // The distortion reads the noise where the definition put it.
            float place[2] = {};
            tgl::glGetUniformfvARB(distortProgram, tglGetUniformLocationARB(distortProgram, "randpos"), place);
            EXPECT_EQ(place[0], taken.noisePlace[0]);
            EXPECT_EQ(place[1], taken.noisePlace[1]);
        }
    }
}
