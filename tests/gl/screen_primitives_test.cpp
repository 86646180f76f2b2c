// Screen primitives on a real context: fills (also alpha only), the dst-alpha
// multiply, the flipped quad, the strobe, the graph's bars and ticks, axes,
// grids and the depth view.
#include <cmath>
#include <vector>

#include "engine/render/screen_primitives.h"
#include "engine/texture/binding.h"
#include "engine/texture/generated.h"
#include "gl_test_helpers.h"

namespace {

bool near(const Rgba8& p, int r, int g, int b, int tolerance = 2) {
    return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
}

}  // namespace

class ScreenPrimitives : public GlTest {
protected:
    void clearTo(float r, float g, float b, float a) {
        tarnResetState(&tarnBlack);
        tglClearColor(r, g, b, a);
        tglClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
};

TEST_F(ScreenPrimitives, FillsCoverTheTargetAndRestoreOrKeepState) {
    const ColorRGBA quarter{0.25f, 0.5f, 0.75f, 1.0f};
    clearTo(0, 0, 0, 1);
    tglEnable(GL_DEPTH_TEST);
    tarnFillScreen(&quarter, 0);
    EXPECT_TRUE(near(readPixel(0, 0), 64, 128, 191));
    EXPECT_TRUE(near(readPixel(255, 143), 64, 128, 191));
    EXPECT_TRUE(glOn(GL_DEPTH_TEST)) << "tarnFillScreen restores the state";

    tarnFillScreenRGBA(0.25f, 0.25f, 0.0f, 1.0f, RF_BLEND_ADD);   // adds
    EXPECT_TRUE(near(readPixel(128, 72), 128, 191, 191));
    EXPECT_TRUE(glOn(GL_DEPTH_TEST));

    const ColorRGBA red{1, 0, 0, 1};
    tarnFillColor(&red, 0);
    EXPECT_TRUE(near(readPixel(10, 10), 255, 0, 0));
    EXPECT_FALSE(glOn(GL_DEPTH_TEST)) << "tarnFillColor leaves its 2D state";
}

TEST_F(ScreenPrimitives, AlphaFillWritesOnlyAlphaAndMultiplyUsesIt) {
    clearTo(0.8f, 0.4f, 0.2f, 1.0f);
    tglEnable(GL_BLEND);
    tarnFillAlpha(0.5f, 0);
    EXPECT_TRUE(noGlError()) << "after tarnFillAlpha";
    Rgba8 p = readPixel(100, 50);
    EXPECT_TRUE(near(p, 204, 102, 51));   // colour untouched
    EXPECT_NEAR(p.a, 128, 1);
    GLboolean mask[4];
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_TRUE(mask[0] && mask[1] && mask[2] && mask[3]) << "the colour mask is whole again";

    tarnMultiplyByDstAlpha();   // the colour scaled, not replaced by the alpha's grey
    EXPECT_TRUE(noGlError()) << "after tarnMultiplyByDstAlpha";
    p = readPixel(100, 50);
    EXPECT_TRUE(near(p, 102, 51, 26)) << int(p.r) << " " << int(p.g) << " " << int(p.b);
}

TEST_F(ScreenPrimitives, FlippedQuadShowsTheFirstRowOnTop) {
    // Two rows: the first red, the second green.
    static unsigned char texels[] = {255, 0, 0, 255, 255, 0, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255};
    Texture* texture = tarnPixelTexture(texels, 2, 2, 1.0f, 1.0f, 1.0f, RF_NO_MIPMAP);
    ASSERT_NE(texture, nullptr);
    clearTo(0, 0, 0, 1);
    tarnBegin2D(0);
    EXPECT_TRUE(noGlError()) << "after tarnBegin2D";
    tarnBindTexture(texture, RF_NEAREST | RF_CLAMP | RF_NO_MIPMAP);
    tglColor4f(1, 1, 1, 1);
    tarnDrawScreenQuad();
    EXPECT_TRUE(noGlError()) << "after tarnDrawScreenQuad";
    EXPECT_TRUE(near(readPixel(128, 10), 255, 0, 0));   // t = 0 at the bottom
    EXPECT_TRUE(near(readPixel(128, 130), 0, 255, 0));
    tarnDrawScreenQuadFlipped();
    EXPECT_TRUE(noGlError()) << "after tarnDrawScreenQuadFlipped";
    EXPECT_TRUE(near(readPixel(128, 130), 255, 0, 0));   // t = 0 at the top
    EXPECT_TRUE(near(readPixel(128, 10), 0, 255, 0));
}

TEST_F(ScreenPrimitives, StrobeAddsItsGrey) {
    clearTo(0.1f, 0.1f, 0.1f, 1.0f);
    tarnStrobe(0.0625f, 0.8f, 2.0f, 4.0f);   // value 0.4
    EXPECT_TRUE(noGlError()) << "after tarnStrobe";
    EXPECT_TRUE(near(readPixel(128, 72), 128, 128, 128));
    EXPECT_EQ(glInt(GL_BLEND_SRC), GL_ONE);
    EXPECT_EQ(glInt(GL_BLEND_DST), GL_ONE);
}

TEST_F(ScreenPrimitives, AxesAndGridsDrawTheirColours) {
    clearTo(0, 0, 0, 1);
    tarnOrtho2D();
    tglEnable(GL_DEPTH_TEST);
    tglTranslatef(0.5f / 128.0f, 0.5f / 72.0f, 0.0f);   // lines through pixel centres
    tarnDrawAxes(0.5f);
    EXPECT_TRUE(noGlError()) << "after tarnDrawAxes";
    EXPECT_TRUE(near(readPixel(170, 72), 255, 0, 0));   // x: red
    EXPECT_TRUE(near(readPixel(128, 100), 0, 255, 0));  // y: green
    EXPECT_TRUE(near(readPixel(100, 72), 0, 0, 0));     // nothing toward -x
    EXPECT_TRUE(glOn(GL_DEPTH_TEST));                   // restored

    auto countColours = [](int* reds, int* whites) {
        *reds = *whites = 0;
        for (const Rgba8& p : readPixels(0, 0, 256, 144)) {
            *reds += near(p, 255, 0, 0);
            *whites += near(p, 255, 255, 255);
        }
    };
    int reds, whites;
    // The YZ grid seen from +x: y up, z to the left.
    clearTo(0, 0, 0, 1);
    tarnOrtho2D();
    tglRotatef(90.0f, 0.0f, 1.0f, 0.0f);
    tarnDrawGridYZ(1.0f / 16.0f);
    EXPECT_TRUE(noGlError()) << "after tarnDrawGridYZ";
    countColours(&reds, &whites);
    EXPECT_GT(reds, 200);      // the centre lines
    EXPECT_GT(whites, 2000);
    // The XZ grid seen from +y: all white.
    clearTo(0, 0, 0, 1);
    tarnOrtho2D();
    tglRotatef(90.0f, 1.0f, 0.0f, 0.0f);
    tarnDrawGridXZ(1.0f / 16.0f);
    EXPECT_TRUE(noGlError()) << "after tarnDrawGridXZ";
    countColours(&reds, &whites);
    EXPECT_EQ(reds, 0);
    EXPECT_GT(whites, 2000);
}

TEST_F(ScreenPrimitives, DepthViewShowsDepthAsGrey) {
    // A 256 x 128 picture: the depth view's power-of-two size exactly.
    DemoConfig.height = 128;
    depthViewWidth = 256;
    depthViewHeight = 128;
    Texture* texture = tarnBlankTexture(256, 128, 1.0f, 1.0f, 1.0f, RF_NO_MIPMAP);
    ASSERT_NE(texture, nullptr);
    // ES cannot read the depth buffer back: the view is refused before any GL call.
    if (refusedOnEs(kEsLacksDepthView, [&] { tarnShowDepthBuffer(texture, 1.0f); }, GL_NO_ERROR)) return;

    struct Case {
        float scale;
        int nearGrey, farGrey;   // depth 0.25 and the cleared 1.0
    } cases[] = {{1.0f, 64, 255}, {0.5f, 159, 255}, {2.0f, 0, 255}};
    for (const Case& c : cases) {
        clearTo(0, 0, 0, 1);
        // Depth 0.25 in the lower left quarter (z = -0.5 in the unit cube).
        tarnOrtho2D();
        tglLoadIdentity();
        tglMatrixMode(GL_PROJECTION);
        tglLoadIdentity();
        tglMatrixMode(GL_MODELVIEW);
        tglEnable(GL_DEPTH_TEST);
        tglDepthFunc(GL_ALWAYS);
        tglBegin(GL_QUADS);
        tglVertex3f(-1, -1, -0.5f);
        tglVertex3f(0, -1, -0.5f);
        tglVertex3f(0, 0, -0.5f);
        tglVertex3f(-1, 0, -0.5f);
        tglEnd();
        tglDepthFunc(GL_LEQUAL);

        tarnShowDepthBuffer(texture, c.scale);
        EXPECT_EQ(tglGetError(), GLenum(GL_NO_ERROR)) << "scale " << c.scale;
        // The rows come back bottom first and the picture draws its first row
        // on top: the view is upside down, the near quarter at the top left.
        EXPECT_TRUE(near(readPixel(60, 100), c.nearGrey, c.nearGrey, c.nearGrey)) << "scale " << c.scale;
        EXPECT_TRUE(near(readPixel(60, 30), c.farGrey, c.farGrey, c.farGrey)) << "scale " << c.scale;
        EXPECT_TRUE(near(readPixel(200, 100), c.farGrey, c.farGrey, c.farGrey)) << "scale " << c.scale;
    }
    tglPixelTransferf(GL_DEPTH_SCALE, 1.0f);
    tglPixelTransferf(GL_DEPTH_BIAS, 0.0f);
}

// A window 1024 pixels wide: bar i of the graph falls on pixel column 2i (or
// the one before, the line lying on the boundary).
class Graph : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(openTestGlContext(1024, 100)); }
    static void TearDownTestSuite() { closeTestGlContext(); }
    void SetUp() override {
        DemoConfig.width = 1024;
        DemoConfig.height = 100;
        DemoConfig.aspect = 16.0f / 9.0f;
        DemoConfig.aspectFactor = 1.0f;
        while (tglGetError() != GL_NO_ERROR) {
        }
    }
};

TEST_F(Graph, BarsTicksAndColoursEvery64Bars) {
    std::vector<float> values(512), divisors(512, 2.0f);
    for (int i = 0; i < 512; ++i) values[i] = (i % 3 == 0) ? -1.0f : 1.0f;   // d: below 0 or 0.5
    tarnResetState(&tarnBlack);
    tglClearColor(0, 0, 0, 1);
    tglClear(GL_COLOR_BUFFER_BIT);
    tarnDrawGraph(values.data(), divisors.data(), 0.0f, 1.0f);
    EXPECT_EQ(tglGetError(), GLenum(GL_NO_ERROR));

    // Rows (y + 1) x 50: the bar body at y = -0.6 is row 20, the long tick at
    // y = -0.92 is row 4, the short ticks at -0.98 row 1.
    const std::vector<Rgba8> body = readPixels(0, 20, 1024, 1);
    const std::vector<Rgba8> longTicks = readPixels(0, 4, 1024, 1);
    const std::vector<Rgba8> shortTicks = readPixels(0, 1, 1024, 1);
    auto column = [](const std::vector<Rgba8>& row, int i) {
        const Rgba8 a = row[2 * i], b = row[2 * i > 0 ? 2 * i - 1 : 0];
        return (a.r | a.g | a.b) ? a : b;
    };
    for (int i = 0; i < 512; ++i) {
        float rgb[3];
        tarnGraphBarColor(i, rgb);
        const Rgba8 p = column(body, i);
        if (i % 3 == 0) {
            EXPECT_TRUE(near(p, 0, 0, 0)) << "bar " << i << " is below 0";
        } else {
            EXPECT_TRUE(near(p, rgb[0] > 0 ? 255 : 0, rgb[1] > 0 ? 255 : 0, rgb[2] > 0 ? 255 : 0))
                << "bar " << i << ": " << int(p.r) << " " << int(p.g) << " " << int(p.b);
        }
        if (i == 0) continue;   // on the viewport's left edge: the rasteriser may drop it
        EXPECT_EQ(near(column(longTicks, i), 255, 255, 255), i % 16 == 0) << "long tick " << i;
        EXPECT_EQ(near(column(shortTicks, i), 255, 255, 255), i % 4 == 0) << "short tick " << i;
    }
}
