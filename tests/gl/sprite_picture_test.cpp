// The show's sprite draw against every sprite quad drawn whole, on whole
// frames of the real show as a capture draws them: each compared frame
// comes after 24 frames of history (the trail carries them forward, and the
// emboss and glow passes work on it), at 640 x 480 and 1024 x 768, through
// the first two thirds of the show where the sprites fill the screen.
//
// The rule for the sprites: no value more than 8 levels off, and a peak
// signal-to-noise ratio of at least 42 dB over the frame. A sprite draw
// that leaves out or changes what the sprites show (a wrong shape, a wrong
// mip level, quads missing) is tens of levels over whole sprite edges and
// fails both.
//
// SPRITE_PICTURE_KEEP=folder writes each compared pair side by side with
// their difference, amplified 16 times, as PPM pictures.
// SPRITE_PICTURE_CUT=sides measures sprites cut to shapes of that many
// sides (rectangles below 64 pixels) instead of the show's draw: what the
// rule says of them (a cut polygon's corners make the rasteriser round the
// texture coordinates a little differently from the quad's, and the emboss
// pass, which lights the picture's slope by its direction alone, turns
// single levels where the picture is flat into tens).
// SPRITE_PICTURE_HALF=1 measures the sprite layer drawn at half the
// resolution and laid over the scene (tests/paths/half_res_sprites.h).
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
#include "paths/cut_sprites.h"
#include "paths/half_res_sprites.h"
#include "show_content.h"
#include "platform/sound.h"
#include "sound/analysis.h"
#include "sound/music.h"

namespace {

constexpr int kLeadFrames = 24;
constexpr int kMostLevelsOff = 8;
constexpr double kLeastPsnr = 42.0;

struct Difference {
    int largest = 0;
    double psnr = 0;        // dB; infinite for the same picture
    double overTwo = 0;     // % of pixels with a channel more than 2 levels off
};

Difference differenceOf(const std::vector<Rgba8>& a, const std::vector<Rgba8>& b) {
    Difference d;
    double squares = 0;
    long overTwo = 0;
    for (std::size_t i = 0; i < a.size(); i++) {
        const int dr = a[i].r - b[i].r, dg = a[i].g - b[i].g, db = a[i].b - b[i].b;
        const int most = std::max({std::abs(dr), std::abs(dg), std::abs(db)});
        d.largest = std::max(d.largest, most);
        overTwo += most > 2;
        squares += double(dr * dr + dg * dg + db * db);
    }
    const double meanSquare = squares / (3.0 * double(a.size()));
    d.psnr = meanSquare > 0 ? 10.0 * std::log10(255.0 * 255.0 / meanSquare) : INFINITY;
    d.overTwo = 100.0 * double(overTwo) / double(a.size());
    return d;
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

// The show's content and soundtrack at one screen size, for one process.
template <int Width, int Height>
class SpritePicture : public ::testing::TestWithParam<float> {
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

    // The capture frame at demo time t drawn with `paths` after its 24
    // frames of history, from a black trail and the generator as it was.
    static std::vector<Rgba8> frame(float t, ScenePaths paths) {
        const uint32_t seed = tarnRandomSeed;
        scenePaths = paths;
        tarnPushTarget(trailTarget);
        tarnClearTarget(&tarnBlack);
        tarnPopTarget();
        const int32_t last = int32_t(std::lround(t * 400.0));   // 40 ms a frame, 16 s a unit of demo time
        for (int32_t index = last - kLeadFrames; index <= last; index++) {
            const float time = captureSeek(index);
            composeScene(time, AnalysisState.bandSum[2], AnalysisState.bandSum[3]);
        }
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "t = " << t;
        std::vector<Rgba8> pixels = readPixels(0, 0, Width, Height);
        scenePaths = kShowPaths;
        tarnRandomSeed = seed;
        return pixels;
    }

    static void holdsTheRule(float t) {
        ScenePaths measured = kShowPaths;
        if (const char* sides = std::getenv("SPRITE_PICTURE_CUT")) {
            makeCloudSpriteTrim(std::atoi(sides), 64.0f);
            ASSERT_GT(cloudSpriteTrim.levels, 0);
            measured = kCutPaths;
        }
        if (std::getenv("SPRITE_PICTURE_HALF")) measured = kHalfResPaths;
        const std::vector<Rgba8> whole = frame(t, ScenePaths{ReliefMarch::Skipping, tarnDrawParticles});
        const std::vector<Rgba8> cut = frame(t, measured);
        const Difference d = differenceOf(whole, cut);
        std::printf("%d x %d, t = %4.1f: largest difference %d, PSNR %.1f dB, %.3f %% of pixels more than 2 levels "
                    "off\n", Width, Height, t, d.largest, d.psnr, d.overTwo);
        EXPECT_LE(d.largest, kMostLevelsOff) << "t = " << t;
        EXPECT_GE(d.psnr, kLeastPsnr) << "t = " << t;
        if (const char* keep = std::getenv("SPRITE_PICTURE_KEEP")) {
            char name[64];
            std::snprintf(name, sizeof name, "/sprites_%dx%d_t%.1f.ppm", Width, Height, t);
            writeSideBySide(std::string(keep) + name, whole, cut, Width, Height);
        }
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
    EXPECT_GE(g.psnr, kLeastPsnr);
    // One level in one channel everywhere: 1 / 3 squared levels, 52.9 dB.
    EXPECT_NEAR(s.psnr, 52.90, 0.01);
    EXPECT_EQ(s.overTwo, 0.0);
    // 25 levels over 400 of 4096 pixels: out on both counts.
    EXPECT_GT(c.largest, kMostLevelsOff);
    EXPECT_LT(c.psnr, kLeastPsnr);
    EXPECT_EQ(differenceOf(base, base).psnr, INFINITY);
}
