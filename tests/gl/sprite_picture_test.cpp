// The show's sprite draw (sprites cut to the visible part of their
// picture) against every sprite quad drawn whole, on frames of the real
// show as a capture draws them: each compared frame comes after 24 frames
// of history (the trail carries them forward, and the emboss and glow
// passes work on it), at 640 x 480 and 1024 x 768, through the first two
// thirds of the show where the sprites fill the screen.
//
// A cut polygon's corners make the rasteriser round the texture
// coordinates a little differently from the quad's: single levels here and
// there in the sprite layer. The emboss pass lights the picture's slope by
// its direction alone and turns those levels, where the picture is flat,
// into glints of tens of levels that sit a few pixels elsewhere: the same
// cloud, structure and brightness, but no longer the same pixels. So the
// rule reads the sprite layer by its pixels and whole frames as a viewer
// sees them:
// - the sprite layer (the scene target as the post passes read it): at most
//   10 levels off, PSNR at least 51 dB, at most 0.18 % of pixels more than 2
//   levels off;
// - the frame after the post passes: the mean of each 64 x 64 cell within
//   3 levels in every channel, and the structural similarity of the luma
//   (BT.601) at least 0.88: SSIM as its authors define it, with the 11 x 11
//   Gaussian window of sigma 1.5, over every window that fits.
// Measured (each case its own process, as ctest runs it, and again after
// other suites in one process, whose content is made from another state of
// the generator: another cloud), ranges over both sizes:
//                        layer largest  PSNR dB     > 2 off %      frame cell  SSIM
//   cut 4, 6, 8 sides    2 - 6          53.4 - 69.1 0.000 - 0.114  0.32 - 2.44 0.906 - 0.996
//   a set left out       34 - 50        39.4 - 45.7 6.3 - 25.8     4.85 - 9.41 0.781 - 0.932
//   base level 3         5 - 7          52.0 - 52.9 0.247 - 0.446  0.96 - 1.89 0.885 - 0.947
//   shifted one pixel    7 - 11         50.1 - 51.7 0.563 - 1.753  1.32 - 2.22 0.874 - 0.940
//   cut too tight        18 - 33        43.9 - 49.1 2.20 - 8.18    2.28 - 8.98 0.852 - 0.944
// (faults at t = 2 and 8 on the show's 4 and on 8 sides; the cut at t = 0.5
// to 10; the show's 4 sides reach 5 levels, 8 sides 6). No one threshold
// of the largest difference lies between the cut draws (up to 6) and the
// layer one pixel over or a wrong level (from 5 and 7): those two fail on
// the pixels more than 2 levels off, the faults that take alpha away on all
// three. The 16 x 16
// cells the first draft of this rule had differ by up to 14 levels for the
// good cut draws (single glints moved in or out of a small cell), more than
// some faults: they cannot tell one from the other. The frame's measures
// are the coarse guard (a set left out fails them at every time), the
// layer's the fine one: every fault fails it.
//
// SPRITE_PICTURE_KEEP=folder writes each compared pair (layer and frame)
// side by side with their difference, amplified 16 times, as PPM pictures.
// SPRITE_PICTURE_CUT=sides measures sprites cut to shapes of that many
// sides instead of the show's (kCloudSpriteSides).
// SPRITE_PICTURE_HALF=1 measures the sprite layer drawn at half the
// resolution and laid over the scene (tests/paths/half_res_sprites.h).
// SPRITE_PICTURE_WHOLE=1 and SPRITE_PICTURE_VISIBLE=1 measure whole quads
// and the quads that reach the screen against whole quads: nothing differs.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/capture.h"
#include "demo/compose.h"
#include "demo/content.h"
#include "demo/scene.h"
#include "engine/geometry/math.h"
#include "engine/particles/particles.h"
#include "engine/render/render_target.h"
#include "engine/text/overlay.h"
#include "engine/texture/generated.h"
#include "gl_test_helpers.h"
#include "support/picture_rule.h"
#include "demo/cut_sprites.h"
#include "paths/half_res_sprites.h"
#include "show_content.h"
#include "platform/sound.h"
#include "sound/analysis.h"
#include "sound/music.h"

namespace {

constexpr int kLeadFrames = 24;

// The rule, each threshold between what the show's cut draw (4, 6 and 8
// sides, 640 x 480 and 1024 x 768, t = 0.5 to 10) and the faults below
// measure (see the table at the top). The sprite layer (the scene target
// before the post passes):
constexpr int kLayerMostLevelsOff = 10;       // cut: 6 at most; left out, cut tight: 18 and more
constexpr double kLayerLeastPsnr = 51.0;      // cut: 53.4 dB and more; left out, cut tight: 49.1 and less
constexpr double kLayerMostOverTwo = 0.18;    // % of pixels more than 2 off; cut: 0.114 at most; faults: 0.247 and more
// Whole frames after the post passes, as a viewer sees them: the mean of
// each kCell x kCell cell, and the structure of the luma.
constexpr int kCell = 64;
constexpr double kFrameMostCellLevelsOff = 3.0;   // cut: 2.44 at most; a set left out: 4.85 and more
constexpr double kFrameLeastSsim = 0.88;          // cut: 0.906 and more; a set left out at t = 2: 0.826 and less

// What the rule reads of a pair: the sprite layers' difference and the
// frames' as a viewer sees them.
struct RuleFigures {
    Difference layer;
    double cellLargest = 0;   // the frames' largest cell mean difference
    double ssim = 1;          // the frames' luma SSIM
};

bool layerHolds(const RuleFigures& f) {
    return f.layer.largest <= kLayerMostLevelsOff && f.layer.psnr >= kLayerLeastPsnr &&
           f.layer.overTwo <= kLayerMostOverTwo;
}
bool frameHolds(const RuleFigures& f) {
    return f.cellLargest <= kFrameMostCellLevelsOff && f.ssim >= kFrameLeastSsim;
}

// Whole quads, cut sprites and their difference times 16, side by side,
// top row first.
void writeSideBySide(const std::string& path, const std::vector<Rgba8>& whole, const std::vector<Rgba8>& cut,
                     int width, int height) {
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return;
    std::fprintf(out, "P6\n%d %d\n255\n", 3 * width, height);
    std::vector<unsigned char> row(std::size_t(9) * width);
    for (int y = height - 1; y >= 0; y--) {
        for (int x = 0; x < width; x++) {
            const Rgba8& a = whole[std::size_t(y) * width + x];
            const Rgba8& b = cut[std::size_t(y) * width + x];
            const unsigned char panels[9] = {
                a.r, a.g, a.b, b.r, b.g, b.b,
                static_cast<unsigned char>(std::min(255, 16 * std::abs(a.r - b.r))),
                static_cast<unsigned char>(std::min(255, 16 * std::abs(a.g - b.g))),
                static_cast<unsigned char>(std::min(255, 16 * std::abs(a.b - b.b)))};
            for (int p = 0; p < 3; p++)
                for (int c = 0; c < 3; c++) row[std::size_t(p) * 3 * width + 3 * x + c] = panels[3 * p + c];
        }
        std::fwrite(row.data(), 1, row.size(), out);
    }
    std::fclose(out);
}

// Faulty sprite draws the rule must tell from the show's: each a SpriteDraw
// doing what the show's does but for one fault.
// One set of sprites, a batch's worth (1024 of the 8000), left out.
void drawLeavingOutASet(const Texture* texture, const Vec3* positions, const Vec3* normals, const float* rotations,
                        const float* sizes, const float* colours, int count, const Camera* camera, float sizeScale,
                        float colourScale, int particleFlags, RenderFlags renderFlags) {
    kShowPaths.sprites(texture, positions, normals, rotations, sizes, colours, std::max(0, count - kParticleBatch),
                       camera, sizeScale, colourScale, particleFlags, renderFlags);
}

// The texture sampled from a level coarser than the sprites' size asks (the
// base level raised to kWrongLevel). The cloud picture is so smooth that
// one or two levels coarser stay within the cut's own rounding (measured:
// at most 4 to 5 levels off, 53.1 to 54.2 dB, 0.105 to 0.137 % of pixels
// more than 2 off): three levels, 32 x 32 texels for sprites up to hundreds
// of pixels across, is the least a viewer could tell.
constexpr int kWrongLevel = 3;
void drawAtAWrongLevel(const Texture* texture, const Vec3* positions, const Vec3* normals, const float* rotations,
                       const float* sizes, const float* colours, int count, const Camera* camera, float sizeScale,
                       float colourScale, int particleFlags, RenderFlags renderFlags) {
    // The parameter is the texture's own; the unit's binding is put back
    // as it was (the scene leaves its textures bound).
    GLint bound = 0;
    tglGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    tglBindTexture(GL_TEXTURE_2D, texture->glName);
    tglTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, kWrongLevel);
    tglBindTexture(GL_TEXTURE_2D, GLuint(bound));
    kShowPaths.sprites(texture, positions, normals, rotations, sizes, colours, count, camera, sizeScale, colourScale,
                       particleFlags, renderFlags);
    tglGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    tglBindTexture(GL_TEXTURE_2D, texture->glName);
    tglTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    tglBindTexture(GL_TEXTURE_2D, GLuint(bound));
}

// The sprite layer one pixel to the right.
void drawShiftedAPixel(const Texture* texture, const Vec3* positions, const Vec3* normals, const float* rotations,
                       const float* sizes, const float* colours, int count, const Camera* camera, float sizeScale,
                       float colourScale, int particleFlags, RenderFlags renderFlags) {
    GLint viewport[4], mode = GL_MODELVIEW;
    tglGetIntegerv(GL_VIEWPORT, viewport);
    tglGetIntegerv(GL_MATRIX_MODE, &mode);
    GLfloat projection[16];
    tglGetFloatv(GL_PROJECTION_MATRIX, projection);
    tglMatrixMode(GL_PROJECTION);
    tglPushMatrix();
    tglLoadIdentity();
    tglTranslatef(2.0f / float(viewport[2]), 0.0f, 0.0f);
    tglMultMatrixf(projection);
    tglMatrixMode(GLenum(mode));
    kShowPaths.sprites(texture, positions, normals, rotations, sizes, colours, count, camera, sizeScale, colourScale,
                       particleFlags, renderFlags);
    tglMatrixMode(GL_PROJECTION);
    tglPopMatrix();
    tglMatrixMode(GLenum(mode));
}

// The show's shapes drawn smaller by kTightScale about their middle: each
// side of the rectangle moves in by about 28 of the picture's 256 texels,
// where its alpha reaches 30 to 80 of 255 across the middle. (Cut to 0.85,
// 14 texels in, where it reaches 10 to 40, times the sprites' 0.1, the
// layer stays within the cut's own rounding: that alpha shows nothing.)
constexpr float kTightScale = 0.7f;
SpriteTrim tightTrim;

void shrink(SpriteShape* shape) {
    if (shape->cornerCount == 0) return;
    float middle[2] = {0, 0};
    for (int k = 0; k < shape->cornerCount; k++)
        for (int c = 0; c < 2; c++) middle[c] += shape->corners[k][c] / float(shape->cornerCount);
    for (int k = 0; k < shape->cornerCount; k++)
        for (int c = 0; c < 2; c++)
            shape->corners[k][c] = middle[c] + kTightScale * (shape->corners[k][c] - middle[c]);
}

void drawCutTooTight(const Texture* texture, const Vec3* positions, const Vec3* normals, const float* rotations,
                     const float* sizes, const float* colours, int count, const Camera* camera, float sizeScale,
                     float colourScale, int particleFlags, RenderFlags renderFlags) {
    tarnDrawTrimmedParticles(texture, &tightTrim, positions, normals, rotations, sizes, colours, count, camera,
                             sizeScale, colourScale, particleFlags, renderFlags);
}

// The show's content and soundtrack at one screen size, for one process.
template <int Width, int Height>
class SpriteFrames : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(openTestGlContext(Width, Height));
        tarnInitRenderTargets();
        ASSERT_EQ(chdir(TARN_TEST_BUILD_DIR), 0);
        DemoConfig.aspect = 4.0f / 3.0f;
        DemoConfig.aspectFactor = 1.0f;
        DemoConfig.loop = 0;
        createShowContent(Width, Height);
        // The soundtrack held: each frame seeks it to its own position.
        tarnMusicPlay("data/kelmo-trovaskv4.mp3", 60.0f, 0);
        ASSERT_NE(MusicState.stream, nullptr);
        platformSoundSetPaused(MusicState.channel, true);
    }
    static void TearDownTestSuite() {
        tarnMusicClose();
        closeTestGlContext();
    }

    // The sprite layer (the scene target as the post passes read it) and
    // the window's frame.
    struct Pictures {
        std::vector<Rgba8> layer, frame;
    };

    // The capture frame at demo time t drawn with `paths` after its 24
    // frames of history, from a black trail and the generator as it was.
    static Pictures pictures(float t, ScenePaths paths) {
        const uint32_t seed = tarnRandomSeed;
        scenePaths = paths;
        tarnPushTarget(trailTarget);
        tarnClearTarget(&tarnBlack);
        EXPECT_TRUE(noGlError()) << "after tarnClearTarget";
        tarnPopTarget();
        const int32_t last = int32_t(std::lround(t * 400.0));   // 40 ms a frame, 16 s a unit of demo time
        for (int32_t index = last - kLeadFrames; index <= last; index++) {
            const float time = captureSeek(index);
            composeScene(time, AnalysisState.bandSum[2], AnalysisState.bandSum[3]);
        }
        EXPECT_EQ(tglGetError(), GLenum(GL_NO_ERROR)) << "t = " << t;
        Pictures p;
        p.frame = readPixels(0, 0, Width, Height);
        tarnPushTarget(sceneTarget);
        p.layer = readPixels(0, 0, Width, Height);
        tarnPopTarget();
        EXPECT_EQ(tglGetError(), GLenum(GL_NO_ERROR)) << "t = " << t;
        scenePaths = kShowPaths;
        tarnRandomSeed = seed;
        return p;
    }

    static RuleFigures figuresOf(const Pictures& whole, const Pictures& measured) {
        RuleFigures f;
        f.layer = differenceOf(whole.layer, measured.layer);
        f.cellLargest = largestCellDifference(whole.frame, measured.frame, Width, Height, kCell);
        f.ssim = lumaSsim(whole.frame, measured.frame, Width, Height);
        return f;
    }

    static void print(const char* what, float t, const RuleFigures& f) {
        std::printf("%d x %d, t = %4.1f, %-12s layer: largest %2d, PSNR %5.1f dB, %.3f %% more than 2 off; frame: "
                    "largest %d x %d cell mean %.2f, luma SSIM %.4f\n", Width, Height, t, what, f.layer.largest,
                    f.layer.psnr, f.layer.overTwo, kCell, kCell, f.cellLargest, f.ssim);
    }

    static void keep(const char* what, float t, const Pictures& whole, const Pictures& measured) {
        const char* folder = std::getenv("SPRITE_PICTURE_KEEP");
        if (!folder) return;
        char name[96];
        std::snprintf(name, sizeof name, "/sprites_%dx%d_t%.1f_%s_frame.ppm", Width, Height, t, what);
        writeSideBySide(std::string(folder) + name, whole.frame, measured.frame, Width, Height);
        std::snprintf(name, sizeof name, "/sprites_%dx%d_t%.1f_%s_layer.ppm", Width, Height, t, what);
        writeSideBySide(std::string(folder) + name, whole.layer, measured.layer, Width, Height);
    }

    // The reference: every sprite quad drawn whole.
    static Pictures whole(float t) { return pictures(t, ScenePaths{ReliefMarch::Skipping, tarnDrawParticles}); }

    // The show's draw and each faulty one against whole quads at two times.
    static void failsEveryFault() {
        tightTrim = cloudSpriteTrim;
        ASSERT_GT(tightTrim.levels, 0);
        for (int k = 0; k < tightTrim.levels; k++) shrink(&tightTrim.fine[k]), shrink(&tightTrim.rectangle[k]);
        const struct {
            const char* name;
            SpriteDraw draw;
        } faults[] = {{"set-left-out", drawLeavingOutASet},
                      {"wrong-level", drawAtAWrongLevel},
                      {"shifted", drawShiftedAPixel},
                      {"tight-cut", drawCutTooTight}};
        for (float t : {2.0f, 8.0f}) {
            const Pictures reference = whole(t);
            const RuleFigures show = figuresOf(reference, pictures(t, kShowPaths));
            print("show", t, show);
            EXPECT_TRUE(layerHolds(show) && frameHolds(show)) << "t = " << t;
            for (const auto& fault : faults) {
                const Pictures drawn = pictures(t, ScenePaths{ReliefMarch::Skipping, fault.draw});
                const RuleFigures f = figuresOf(reference, drawn);
                print(fault.name, t, f);
                keep(fault.name, t, reference, drawn);
                // Every fault fails the sprite layer's part; a set left out
                // also changes what a viewer sees of whole frames.
                EXPECT_FALSE(layerHolds(f)) << fault.name << ", t = " << t;
                if (fault.draw == drawLeavingOutASet) {
                    EXPECT_FALSE(frameHolds(f)) << fault.name << ", t = " << t;
                }
            }
        }
    }
};

template <int Width, int Height>
class SpritePicture : public SpriteFrames<Width, Height>, public ::testing::WithParamInterface<float> {
protected:
    using Base = SpriteFrames<Width, Height>;

    static void holdsTheRule(float t) {
        ScenePaths measured = kShowPaths;
        const char* what = "show";
        if (const char* sides = std::getenv("SPRITE_PICTURE_CUT")) {
            makeCloudSpriteTrim(std::atoi(sides), 0.0f);
            ASSERT_GT(cloudSpriteTrim.levels, 0);
            what = "cut";
        }
        if (std::getenv("SPRITE_PICTURE_HALF")) measured = kHalfResPaths, what = "half";
        if (std::getenv("SPRITE_PICTURE_WHOLE")) measured = ScenePaths{ReliefMarch::Skipping, tarnDrawParticles}, what = "whole";
        if (std::getenv("SPRITE_PICTURE_VISIBLE")) measured = ScenePaths{ReliefMarch::Skipping, tarnDrawVisibleParticles}, what = "visible";
        const typename Base::Pictures whole = Base::whole(t);
        const typename Base::Pictures drawn = Base::pictures(t, measured);
        makeShowCloudSpriteTrim();
        const RuleFigures f = Base::figuresOf(whole, drawn);
        Base::print(what, t, f);
        EXPECT_LE(f.layer.largest, kLayerMostLevelsOff) << "t = " << t;
        EXPECT_GE(f.layer.psnr, kLayerLeastPsnr) << "t = " << t;
        EXPECT_LE(f.layer.overTwo, kLayerMostOverTwo) << "t = " << t;
        EXPECT_LE(f.cellLargest, kFrameMostCellLevelsOff) << "t = " << t;
        EXPECT_GE(f.ssim, kFrameLeastSsim) << "t = " << t;
        Base::keep(what, t, whole, drawn);
    }
};

using SpritePicture640 = SpritePicture<640, 480>;
using SpritePicture1024 = SpritePicture<1024, 768>;

const float kTimes[] = {0.5f, 2.0f, 4.0f, 6.0f, 8.0f, 10.0f};

std::string timeName(const ::testing::TestParamInfo<float>& info) {
    char name[16];
    std::snprintf(name, sizeof name, "t%02d", int(std::lround(info.param * 10)));
    return name;
}

}  // namespace

TEST_P(SpritePicture640, TheShowsSpritesStayWithinTheRule) { holdsTheRule(GetParam()); }
TEST_P(SpritePicture1024, TheShowsSpritesStayWithinTheRule) { holdsTheRule(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Show, SpritePicture640, ::testing::ValuesIn(kTimes), timeName);
INSTANTIATE_TEST_SUITE_P(Show, SpritePicture1024, ::testing::ValuesIn(kTimes), timeName);

// The rule's own measure catches what it is for: a sprite layer missing
// its outer part (what a shape cut too tight draws) and a picture a level
// off everywhere.
TEST(SpritePictureRule, TellsAGrainFromACutAndAShift) {
    std::vector<Rgba8> base(64 * 64);
    for (std::size_t i = 0; i < base.size(); i++)
        base[i] = Rgba8{uint8_t(i % 200), uint8_t(i % 97), uint8_t(i % 31), 255};
    std::vector<Rgba8> grain = base, shifted = base, cut = base;
    for (std::size_t i = 0; i < base.size(); i += 50) grain[i].g = uint8_t(grain[i].g + 3);
    for (Rgba8& p : shifted) p.r = uint8_t(p.r + 1);
    for (std::size_t i = 0; i < 400; i++) cut[i].b = uint8_t(cut[i].b + 25);
    const Difference g = differenceOf(base, grain), s = differenceOf(base, shifted), c = differenceOf(base, cut);
    // 3 levels on one pixel in 50 of one channel: 9 / 150 squared levels.
    EXPECT_EQ(g.largest, 3);
    EXPECT_NEAR(g.psnr, 10.0 * std::log10(255.0 * 255.0 * 150.0 / 9.0), 0.2);
    EXPECT_GE(g.psnr, kLayerLeastPsnr);
    // One level in one channel everywhere: 1 / 3 squared levels, 52.9 dB.
    EXPECT_NEAR(s.psnr, 52.90, 0.01);
    EXPECT_EQ(s.overTwo, 0.0);
    // 25 levels over 400 of 4096 pixels: out on both counts.
    EXPECT_GT(c.largest, kLayerMostLevelsOff);
    EXPECT_LT(c.psnr, kLayerLeastPsnr);
    EXPECT_EQ(differenceOf(base, base).psnr, INFINITY);
}

// The viewer's measures on pictures made by hand: a cell's mean moves by
// what its pixels add up to, a grain of single levels leaves the structure
// as it was, and the same picture one pixel over loses it where it has
// detail.
TEST(SpritePictureRule, ReadsMeansAndStructureAsAViewerDoes) {
    constexpr int w = 2 * kCell, h = kCell;
    std::vector<Rgba8> base(std::size_t(w) * h);
    uint32_t state = 12345;   // a fixed grainy texture of small blobs
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            state = state * 1664525u + 1013904223u;
            const int v = 60 + int(50 * std::sin(x * 0.9) * std::cos(y * 0.7)) + int(state >> 28);
            base[std::size_t(y) * w + x] = Rgba8{uint8_t(v), uint8_t(v), uint8_t(v), 255};
        }
    EXPECT_EQ(largestCellDifference(base, base, w, h, kCell), 0.0);
    EXPECT_DOUBLE_EQ(lumaSsim(base, base, w, h), 1.0);
    // 64 levels on two columns of one cell, in one channel: a 32nd of its
    // pixels, so its mean moves 2.
    std::vector<Rgba8> spots = base;
    for (int y = 0; y < h; y++)
        for (int x : {40, 41}) spots[std::size_t(y) * w + x].r = uint8_t(spots[std::size_t(y) * w + x].r + 64);
    EXPECT_DOUBLE_EQ(largestCellDifference(base, spots, w, h, kCell), 2.0);
    // +-1 on every other pixel: no cell moves by more than half a level and
    // the structure stays.
    std::vector<Rgba8> grain = base, shifted = base;
    for (std::size_t i = 0; i < grain.size(); i++) {
        const int d = (i % 2) ? 1 : -1;
        grain[i].r = uint8_t(grain[i].r + d), grain[i].g = uint8_t(grain[i].g + d), grain[i].b = uint8_t(grain[i].b + d);
    }
    for (int y = 0; y < h; y++)
        for (int x = 1; x < w; x++) shifted[std::size_t(y) * w + x] = base[std::size_t(y) * w + x - 1];
    EXPECT_LE(largestCellDifference(base, grain, w, h, kCell), 0.5);
    EXPECT_GT(lumaSsim(base, grain, w, h), 0.99);
    EXPECT_LT(lumaSsim(base, shifted, w, h), kFrameLeastSsim);
}

// The rule on the show's own frames fails every fault a viewer could see:
// a set of sprites left out, a wrong mip level, the layer one pixel over,
// and shapes that cut off visible alpha. Each fails the rule at each time,
// and the frame's measures alone fail it too (see the figures above).
using SpritePictureFaults640 = SpriteFrames<640, 480>;

TEST_F(SpritePictureFaults640, TheRuleFailsASetLeftOutAWrongLevelAShiftAndATightCut) { failsEveryFault(); }

using SpritePictureFaults1024 = SpriteFrames<1024, 768>;
TEST_F(SpritePictureFaults1024, TheRuleFailsASetLeftOutAWrongLevelAShiftAndATightCut) { failsEveryFault(); }
