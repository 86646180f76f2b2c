// The post-processing passes on real render targets, pixels read back.
#include "demo/passes.h"

#include <cmath>
#include <functional>

#include "app/extensions.h"
#include "demo/programs.h"
#include "demo/shader_loader.h"
#include "engine/geometry/math.h"
#include "engine/geometry/mesh_generators.h"
#include "engine/texture/generated.h"
#include "gl_test_helpers.h"

class Passes : public GlTest {
protected:
    static void SetUpTestSuite() {
        GlTest::SetUpTestSuite();
        initShaderEntryPoints(contextShaders());
        createPrograms(contextShaders());
    }
    void TearDown() override {
        EXPECT_EQ(tarnTargetDepth(), 0);
        EXPECT_TRUE(recordedReports().empty());
        GlTest::TearDown();
    }
};

using PixelFn = std::function<Rgba8(int x, int y)>;

static RenderTarget* targetWith(int w, int h, const PixelFn& pixel) {
    RenderTarget* target = tarnCreateRenderTarget(w, h, RF_NO_MIPMAP);
    std::vector<Rgba8> texels(std::size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) texels[std::size_t(y) * w + x] = pixel(x, y);
    tglBindTexture(GL_TEXTURE_2D, target->colorTexture);
    tglPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    return target;
}

static RenderTarget* flatTarget(int w, int h, Rgba8 value) {
    return targetWith(w, h, [=](int, int) { return value; });
}

// Runs `pass` with `target` current and returns the target's pixels
// (bottom row first, which is texture row 0).
static std::vector<Rgba8> render(RenderTarget* target, const std::function<void()>& pass) {
    tarnPushTarget(target);
    pass();
    EXPECT_EQ(tglGetError(), GLenum(GL_NO_ERROR));
    std::vector<Rgba8> pixels = readPixels(0, 0, target->width, target->height);
    tarnPopTarget();
    return pixels;
}

// Compares the three colour channels and ignores alpha; tests that care about alpha check it
// themselves. The where and index values only label a failure.
static void expectRgb(Rgba8 got, int r, int g, int b, int tolerance, const char* where, int index) {
    EXPECT_NEAR(got.r, r, tolerance) << where << " " << index;
    EXPECT_NEAR(got.g, g, tolerance) << where << " " << index;
    EXPECT_NEAR(got.b, b, tolerance) << where << " " << index;
}

// With alpha 0 the blurred picture has no weight, so the old pixels must come back exactly, hence
// tolerance 0. The pattern gives every pixel its own red and green pair, up to 31 * 8 = 248, so a
// shifted or smeared result would show.
TEST_F(Passes, BlurWithAlphaZeroLeavesTheTargetUnchanged) {
    RenderTarget* source = flatTarget(32, 32, {64, 64, 64, 255});
    auto pattern = [](int x, int y) { return Rgba8{uint8_t(x * 8), uint8_t(y * 8), 200, 255}; };
    RenderTarget* target = targetWith(32, 32, pattern);
    std::vector<Rgba8> out = render(target, [&] { blurPass(source, 0.0f, 1.0f); });
    for (int i = 0; i < 32 * 32; ++i) {
        Rgba8 want = pattern(i % 32, i / 32);
        expectRgb(out[i], want.r, want.g, want.b, 0, "pixel", i);
    }
}

// Alpha 1 replaces the magenta completely. The last argument is 2 here and 1 in the half-alpha
// test, yet both expect twice the flat source: it does not scale the brightness of a flat picture.
TEST_F(Passes, BlurWithAlphaOneGivesTwiceTheFlatGrey) {
    RenderTarget* source = flatTarget(32, 32, {60, 40, 20, 255});
    RenderTarget* target = flatTarget(32, 32, {255, 0, 255, 255});
    std::vector<Rgba8> out = render(target, [&] { blurPass(source, 1.0f, 2.0f); });
    for (int i = 0; i < 32 * 32; ++i) expectRgb(out[i], 120, 80, 40, 1, "pixel", i);
}

// The source 50 counts as 100 after the doubling, so red is 50 + 100 = 150, green 50 + 0 = 50 and
// blue 50 + 50 = 100.
TEST_F(Passes, BlurHalfAlphaMixesWithWhatWasThere) {
    RenderTarget* source = flatTarget(16, 16, {50, 50, 50, 255});
    RenderTarget* target = flatTarget(16, 16, {200, 0, 100, 255});
    std::vector<Rgba8> out = render(target, [&] { blurPass(source, 0.5f, 1.0f); });
    // 100 * 0.5 + old * 0.5
    for (int i = 0; i < 16 * 16; ++i) expectRgb(out[i], 150, 50, 100, 1, "pixel", i);
}

TEST_F(Passes, DownsampleKeepsAFlatGreyAndTints) {
    RenderTarget* source = flatTarget(64, 64, {100, 150, 200, 255});
    RenderTarget* half = tarnCreateRenderTarget(32, 32, RF_NO_MIPMAP);
    std::vector<Rgba8> white = render(half, [&] { downsamplePass(source, &tarnWhite); });
    for (int i = 0; i < 32 * 32; ++i) expectRgb(white[i], 100, 150, 200, 1, "white", i);
    // The tint multiplies each channel: 100 * 1, 150 * 0.5 = 75 and 200 * 0. Its alpha of 0.25
    // must not reach the target, whose alpha is expected to stay 255.
    const ColorRGBA tint{1.0f, 0.5f, 0.0f, 0.25f};
    std::vector<Rgba8> tinted = render(half, [&] { downsamplePass(source, &tint); });
    for (int i = 0; i < 32 * 32; ++i) {
        expectRgb(tinted[i], 100, 75, 0, 1, "tinted", i);
        EXPECT_EQ(tinted[i].a, 255) << i;
    }
}

TEST_F(Passes, DownsampleSmoothsOneSourceTexelPerTap) {
    // A single bright column: the tent spreads it to its neighbours.
    RenderTarget* source = targetWith(32, 32, [](int x, int) {
        return x == 16 ? Rgba8{255, 255, 255, 255} : Rgba8{0, 0, 0, 255};
    });
    // Source and target have the same size, so one output pixel corresponds to one source texel
    // and the tent's weights can be read off neighbouring columns.
    RenderTarget* same = tarnCreateRenderTarget(32, 32, RF_NO_MIPMAP);
    std::vector<Rgba8> out = render(same, [&] { downsamplePass(source, &tarnWhite); });
    // Row weights 0.25 + 0.5 + 0.25 of the centre column, times 0.5 * 2 / 2:
    // centre 0.5, sides 0.25 of the column's brightness.
    EXPECT_NEAR(out[10 * 32 + 16].r, 128, 1);
    EXPECT_NEAR(out[10 * 32 + 15].r, 64, 1);
    EXPECT_NEAR(out[10 * 32 + 17].r, 64, 1);
    // Column 13 is three texels from the bright one and out of the tent's reach, so it must be
    // exactly black.
    EXPECT_EQ(out[10 * 32 + 13].r, 0);
}

// Red holds the column and green the row, so a pixel tells where it was fetched from; blue adds 4
// x 4 blocks, for example 255 at (4, 0). Coordinates up to 63 give at most 252 and do not wrap.
static Rgba8 checker(int x, int y) {
    return Rgba8{uint8_t(x * 4), uint8_t(y * 4), uint8_t(((x / 4 + y / 4) % 2) * 255), 255};
}

TEST_F(Passes, DistortWithZeroAmountsCopiesTheSource) {
    Texture* noise = tarnNoiseTexture(64, 64, 0, 256, 1, 1, 1, 0);
    RenderTarget* source = targetWith(64, 64, checker);
    RenderTarget* target = tarnCreateRenderTarget(64, 64, RF_NO_MIPMAP);
    std::vector<Rgba8> out = render(target, [&] { distortPass(source, noise, 0.0f, 0.0f, 0.3f, 0.7f); });
    for (int i = 0; i < 64 * 64; ++i) {
        Rgba8 want = checker(i % 64, i / 64);
        expectRgb(out[i], want.r, want.g, want.b, 0, "pixel", i);
    }
    // And with amounts the rows move.
    std::vector<Rgba8> moved = render(target, [&] { distortPass(source, noise, 0.3f, 0.0f, 0.3f, 0.7f); });
    int changed = 0;
    // Red encodes the column, so comparing red alone finds horizontal shifts. More than a quarter
    // of the pixels must differ, not all, because the noise may shift some by too little to change
    // them.
    for (int i = 0; i < 64 * 64; ++i) changed += moved[i].r != out[i].r;
    EXPECT_GT(changed, 64 * 64 / 4);
}

// The frame chooses where in the noise the distortion reads (from the
// shared generator, before drawing); the pass reads exactly there and takes
// no number itself. Another place moves other rows.
TEST_F(Passes, DistortReadsTheNoiseAtTheGivenPlace) {
    Texture* noise = tarnNoiseTexture(16, 16, 0, 256, 1, 1, 1, 0);
    RenderTarget* source = targetWith(16, 16, checker);
    RenderTarget* target = tarnCreateRenderTarget(16, 16, RF_NO_MIPMAP);
    std::vector<Rgba8> pictures[2];
    const float places[2][2] = {{0.125f, 0.75f}, {0.5f, 0.0625f}};
    for (int k = 0; k < 2; ++k) {
        const uint32_t seed = tarnRandomSeed;
        pictures[k] = render(target, [&] { distortPass(source, noise, 0.3f, 0.0f, places[k][0], places[k][1]); });
        EXPECT_EQ(tarnRandomSeed, seed) << "the pass took a number from the shared generator";
        float randpos[2] = {};
        tgl::glGetUniformfvARB(distortProgram, tglGetUniformLocationARB(distortProgram, "randpos"), randpos);
        EXPECT_EQ(randpos[0], places[k][0]);
        EXPECT_EQ(randpos[1], places[k][1]);
    }
    int changed = 0;
    for (int i = 0; i < 16 * 16; ++i) changed += pictures[0][i].r != pictures[1][i].r;
    EXPECT_GT(changed, 16 * 16 / 8);
}

// Brightness rising to the right: a height gradient everywhere.
static Rgba8 rampX(int x, int) {
    // Runs from 2 at x = 0 to 254 at x = 63, so a 64-pixel-wide picture uses nearly the whole
    // range without wrapping and has the same slope throughout.
    uint8_t v = uint8_t(2 + 4 * x);
    return Rgba8{v, v, v, 255};
}

// Mix 1 leaves only the picture and none of the lighting, so the result must be the same at all
// three times.
TEST_F(Passes, ReflectorWithMixOneReturnsTheSourceWhereItHasAGradient) {
    RenderTarget* source = targetWith(64, 16, rampX);
    RenderTarget* target = tarnCreateRenderTarget(64, 16, RF_NO_MIPMAP);
    for (float time : {0.0f, 3.3f, 11.0f}) {
        std::vector<Rgba8> out =
            render(target, [&] { reflectorPass(source, time, 1.0f, 0, RF_NO_MIPMAP | RF_CLAMP, 0.0f); });
        for (int i = 0; i < 64 * 16; ++i) {
            Rgba8 want = rampX(i % 64, 0);
            expectRgb(out[i], want.r, want.g, want.b, 1, "pixel", i);
        }
    }
}

// Output column 63 - x must repeat source column x. For x = 10 both column 10 and column 53 are
// 42, whereas the unmirrored source has 214 at column 53.
TEST_F(Passes, ReflectorMirrorShowsTheLeftHalfOnBothSides) {
    RenderTarget* source = targetWith(64, 16, rampX);
    RenderTarget* target = tarnCreateRenderTarget(64, 16, RF_NO_MIPMAP);
    std::vector<Rgba8> out =
        render(target, [&] { reflectorPass(source, 0.0f, 1.0f, 1, RF_NO_MIPMAP | RF_CLAMP, 0.0f); });
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) {
            Rgba8 want = rampX(x, y);
            expectRgb(out[y * 64 + x], want.r, want.g, want.b, 1, "left", x);
            expectRgb(out[y * 64 + 63 - x], want.r, want.g, want.b, 1, "right", 63 - x);
        }
}

// A flat picture has no slope anywhere: no light and no highlight, so the
// output is mix x the picture (not black where the slope's direction is
// undefined). Flat white is what a clipped highlight looks like.
TEST_F(Passes, ReflectorOnAFlatPictureGivesMixTimesThePicture) {
    RenderTarget* target = tarnCreateRenderTarget(16, 16, RF_NO_MIPMAP);
    for (int grey : {255, 128}) {
        RenderTarget* source = flatTarget(16, 16, {uint8_t(grey), uint8_t(grey), uint8_t(grey), 255});
        for (float mix : {0.0f, 0.5f, 1.0f}) {
            for (float time : {0.0f, 7.0f}) {
                std::vector<Rgba8> out =
                    render(target, [&] { reflectorPass(source, time, mix, 0, RF_NO_MIPMAP | RF_CLAMP, 0.0f); });
                const int want = int(std::lround(mix * grey));
                // Wrong pixels are counted and reported once per combination, with pixel 0 as a
                // sample, so a broken shader does not print hundreds of failures. Alpha is checked
                // too: it is scaled by mix like the colours, so mix 0.5 gives 128.
                int wrong = 0;
                for (int i = 0; i < 16 * 16; ++i)
                    wrong += std::abs(out[i].r - want) > 1 || std::abs(out[i].g - want) > 1 ||
                             std::abs(out[i].b - want) > 1 || std::abs(out[i].a - int(std::lround(mix * 255))) > 1;
                EXPECT_EQ(wrong, 0) << "grey " << grey << " mix " << mix << " time " << time << ": pixel 0 is "
                                    << int(out[0].r) << "," << int(out[0].g) << "," << int(out[0].b) << ","
                                    << int(out[0].a);
            }
        }
    }
}

// At time 0 the light points along +t. A picture growing darker along t
// has its height normal facing the light: diffuse 1 and a full highlight,
// twice the picture. Growing brighter, the normal faces away: black. Across
// the light (a ramp along s), diffuse and highlight are 0.
struct LitCase {
    const char* name;
    std::function<Rgba8(int, int)> picture;
    float factor;
};

// GoogleTest finds this overload through the argument's type and prints the case name in failures
// instead of the raw bytes of the struct.
static void PrintTo(const LitCase& c, std::ostream* os) { *os << c.name; }

class ReflectorLighting : public Passes, public ::testing::WithParamInterface<LitCase> {};

TEST_P(ReflectorLighting, MixZeroGivesTheLitPictureAlone) {
    const LitCase& c = GetParam();
    RenderTarget* source = targetWith(32, 32, c.picture);
    RenderTarget* target = tarnCreateRenderTarget(32, 32, RF_NO_MIPMAP);
    std::vector<Rgba8> out =
        render(target, [&] { reflectorPass(source, 0.0f, 0.0f, 0, RF_NO_MIPMAP | RF_CLAMP, 0.0f); });
    // Away from the clamped rows at the edges.
    for (int y = 4; y < 28; ++y)
        for (int x = 4; x < 28; ++x) {
            Rgba8 in = c.picture(x, y);
            // For the darkening ramp, row 4 holds 120 - 12 = 108 and should come out as 216, and
            // row 27 holds 39 and gives 78. The pictures are grey, so the red channel stands for
            // all three.
            int want = std::min(255, int(std::lround(in.r * c.factor)));
            expectRgb(out[y * 32 + x], want, want, want, 2, c.name, y * 32 + x);
        }
}

// The case names become part of the test names, so they must be unique and contain only letters,
// digits and underscores. All three ramps stay within a byte over 32 pixels, from 120 down to 27
// or from 20 up to 113.
INSTANTIATE_TEST_SUITE_P(
    Gradients, ReflectorLighting,
    ::testing::Values(
        LitCase{"darkerAlongT", [](int, int y) { uint8_t v = uint8_t(120 - 3 * y); return Rgba8{v, v, v, 255}; }, 2.0f},
        LitCase{"brighterAlongT", [](int, int y) { uint8_t v = uint8_t(20 + 3 * y); return Rgba8{v, v, v, 255}; }, 0.0f},
        LitCase{"acrossTheLight", [](int x, int) { uint8_t v = uint8_t(20 + 3 * x); return Rgba8{v, v, v, 255}; }, 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Passes, ContrastAroundTheApex) {
    RenderTarget* source = flatTarget(16, 16, {128, 64, 192, 255});
    RenderTarget* target = tarnCreateRenderTarget(16, 16, RF_NO_MIPMAP);
    // In the numbers below, c1 moves all channels by the same -0.249 that takes green to g, while
    // c2 stretches each channel about the apex: 2 * (0.753 - 0.5) + 0.5 = 1.006 for blue. The
    // average times 255 gives 96, 1 and 193.
    std::vector<Rgba8> out = render(target, [&] { contrastPass(source, 2.0f, 0.5f, 0); });
    // t = (0.502, 0.251, 0.753); g = 0.002; c1 = (0.253, 0.002, 0.504);
    // c2 = (0.504, 0.002, 1.006); average = (0.378, 0.002, 0.755).
    expectRgb(out[8 * 16 + 8], 96, 1, 193, 2, "centre", 0);
    // k 1 leaves it alone.
    out = render(target, [&] { contrastPass(source, 1.0f, 0.3f, 0); });
    // With factor 1 the apex cancels out, since 1 * (v - 0.3) + 0.3 is v, so the unusual apex must
    // make no difference.
    expectRgb(out[8 * 16 + 8], 128, 64, 192, 1, "identity", 0);
}

TEST_F(Passes, BindTextureUnitChoiceAndUnbind) {
    GLuint name = 0;
    tglGenTextures(1, &name);
    for (int index : {-1, 0, 8, 100}) {
        bindTexture(name, index, GL_TEXTURE_2D, RF_NO_MIPMAP | RF_CLAMP);
        EXPECT_EQ(glInt(GL_ACTIVE_TEXTURE_ARB), GL_TEXTURE0) << index;
        EXPECT_EQ(glInt(GL_CLIENT_ACTIVE_TEXTURE_ARB), GL_TEXTURE0) << index;
    }
    for (int index = 1; index <= 7; ++index) {
        // The ES backend feeds coordinates to units 0 to 3 only: it refuses
        // to switch texturing on above them, and such a unit has no texture
        // matrix either (GL_INVALID_OPERATION, as GL says of a unit without
        // coordinates, the first error the binding leaves).
        if (index > 3 && testGlIsEs()) {
            EXPECT_TRUE(refusedOnEs(
                kEsLacksUnitsAbove3, [&] { bindTexture(name, index, GL_TEXTURE_2D, RF_NO_MIPMAP | RF_NEAREST); },
                GL_INVALID_OPERATION));
            continue;
        }
        bindTexture(name, index, GL_TEXTURE_2D, RF_NO_MIPMAP | RF_NEAREST);
        EXPECT_EQ(glInt(GL_ACTIVE_TEXTURE_ARB), GL_TEXTURE0 + index);
        EXPECT_EQ(glInt(GL_CLIENT_ACTIVE_TEXTURE_ARB), GL_TEXTURE0 + index);
        EXPECT_TRUE(glOn(GL_TEXTURE_2D));
        EXPECT_EQ(GLuint(glInt(GL_TEXTURE_BINDING_2D)), name);
        EXPECT_EQ(glInt(GL_MATRIX_MODE), GL_MODELVIEW);
    }
    unbindTextures();
    EXPECT_EQ(glInt(GL_ACTIVE_TEXTURE_ARB), GL_TEXTURE0);
    for (int index = 1; index <= 7; ++index) {
        tglActiveTextureARB(GL_TEXTURE0 + index);
        EXPECT_FALSE(glOn(GL_TEXTURE_2D)) << index;
    }
    tglActiveTextureARB(GL_TEXTURE0);
    tglClientActiveTextureARB(GL_TEXTURE0);
    tglDeleteTextures(1, &name);
}

// --- the relief-mapping program on the box -------------------------------------------

static GLuint solid(uint8_t r, uint8_t g, uint8_t b) {
    GLuint name = 0;
    tglGenTextures(1, &name);
    tglBindTexture(GL_TEXTURE_2D, name);
    std::vector<Rgba8> texels(16, Rgba8{r, g, b, 255});
    tglTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    return name;
}

// The expected factor is the ambient part plus the cosine of the angle, with a negative cosine
// counted as 0. At 60 degrees that is 0.5; at 120 degrees the cosine is -0.5 and only the ambient
// part remains.
struct ReliefCase {
    const char* name;
    float angleDegrees;   // light direction from the face normal, turned toward +x
    float ambient;
    float factor;         // expected brightness relative to the colour map
};

static void PrintTo(const ReliefCase& c, std::ostream* os) { *os << c.name; }

class ParallaxLighting : public Passes, public ::testing::WithParamInterface<ReliefCase> {};

TEST_P(ParallaxLighting, FlatReliefIsLitAsTheLightDirectionSays) {
    const ReliefCase& c = GetParam();
    Mesh* box = tarnNewBox(1.0f, MESH_TANGENTS);
    GLuint color = solid(200, 160, 80);
    GLuint height = solid(255, 255, 255);   // flat: the march stops at once
    GLuint normal = solid(128, 128, 255);   // straight up in tangent space
    RenderTarget* target = tarnCreateRenderTarget(64, 64, RF_NO_MIPMAP);

    std::vector<Rgba8> out = render(target, [&] {
        tarnResetState(&tarnBlack);
        tarnPerspective(40.0f, 0, 0, 0, 0.1f, 100.0f, 0);
        // Lights are given in eye space: the +z face's centre is at (0, 0, -3).
        double a = c.angleDegrees * M_PI / 180.0;
        GLfloat position[4] = {float(1000.0 * std::sin(a)), 0.0f, float(-3.0 + 1000.0 * std::cos(a)), 1.0f};
        GLfloat diffuse[4] = {1, 1, 1, 1};
        GLfloat ambient[4] = {c.ambient, c.ambient, c.ambient, 1};
        GLfloat noSpecular[4] = {0, 0, 0, 1};
        GLfloat nothing[4] = {0, 0, 0, 0};
        tglLightfv(GL_LIGHT0, GL_POSITION, position);
        tglLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
        tglLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
        tglLightfv(GL_LIGHT0, GL_SPECULAR, noSpecular);
        for (GLenum pname : {GL_DIFFUSE, GL_AMBIENT, GL_SPECULAR}) tglLightfv(GL_LIGHT1, pname, nothing);
        tgluLookAt(0, 0, 4, 0, 0, 0, 0, 1, 0);

        tglUseProgramObjectARB(parallaxProgram);
        tglUniform1iARB(tglGetUniformLocationARB(parallaxProgram, "t_color"), 0);
        bindTexture(color, 0, GL_TEXTURE_2D, RF_NO_MIPMAP);
        tglUniform1iARB(tglGetUniformLocationARB(parallaxProgram, "t_disp"), 1);
        bindTexture(height, 1, GL_TEXTURE_2D, RF_NO_MIPMAP);
        tglUniform1iARB(tglGetUniformLocationARB(parallaxProgram, "t_normal"), 2);
        bindTexture(normal, 2, GL_TEXTURE_2D, RF_NO_MIPMAP);
        tglUniform1fARB(tglGetUniformLocationARB(parallaxProgram, "parallaxHeight"), 0.05f);
        tarnDrawMesh(box, 0);
        EXPECT_TRUE(noGlError()) << "after tarnDrawMesh";
        unbindTextures();
    });
    Rgba8 centre = out[32 * 64 + 32];
    expectRgb(centre, int(std::lround(200 * c.factor)), int(std::lround(160 * c.factor)),
              int(std::lround(80 * c.factor)), 3, c.name, 0);
    GLuint names[3] = {color, height, normal};
    tglDeleteTextures(3, names);
}

// The last case puts the light on the other side, toward -x, where the cosine is still 0.5; with
// ambient 0.25 the factor is 0.75 and the centre 150, 120, 60.
INSTANTIATE_TEST_SUITE_P(Lights, ParallaxLighting,
                         ::testing::Values(ReliefCase{"headOn", 0.0f, 0.0f, 1.0f},
                                           ReliefCase{"sixtyDegrees", 60.0f, 0.0f, 0.5f},
                                           ReliefCase{"fromBehind", 120.0f, 0.0f, 0.0f},
                                           ReliefCase{"behindWithAmbient", 120.0f, 0.25f, 0.25f},
                                           ReliefCase{"sixtyWithAmbient", -60.0f, 0.25f, 0.75f}),
                         [](const auto& info) { return std::string(info.param.name); });
