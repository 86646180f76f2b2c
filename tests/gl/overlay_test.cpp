// The statistics and console panels on a real context: where they land,
// what they show, the state they leave, and that drawing keeps the console
// canvas intact.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/render/view.h"
#include "engine/text/overlay.h"
#include "engine/text/pixel_font.h"
#include "gl_test_helpers.h"

class Overlay : public GlTest {
protected:
    static void SetUpTestSuite() {
        GlTest::SetUpTestSuite();
        tarnOverlayInit();
    }

    // The grey every test draws the panels over.
    static constexpr uint8_t kGrey = 64;
    void clearGrey() {
        tarnResetState(&tarnBlack);   // as every frame: also restarts the panels' lines
        tglClearColor(kGrey / 255.0f, kGrey / 255.0f, kGrey / 255.0f, 1.0f);
        tglClear(GL_COLOR_BUFFER_BIT);
    }

    // Checks the 128 x 128 pixels whose bottom-left is (x0, y0) against a
    // canvas: white where the canvas is 255, untouched grey where it is 0.
    static int mismatches(const unsigned char* canvas, int x0, int y0) {
        const std::vector<Rgba8> pixels = readPixels(x0, y0, 128, 128);
        int wrong = 0;
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                const Rgba8 p = pixels[std::size_t(y) * 128 + x];
                const unsigned char texel = canvas[((127 - y) * 128 + x) * 4];   // canvas row 0 on top
                const uint8_t want = texel == 255 ? 255 : kGrey;
                wrong += !(p.r == want && p.g == want && p.b == want);
            }
        return wrong;
    }
};

TEST_F(Overlay, InitMakesTwoBlankMipmappedPanelTextures) {
    ASSERT_NE(statsTexture, nullptr);
    ASSERT_NE(consoleTexture, nullptr);
    EXPECT_NE(statsTexture->glName, consoleTexture->glName);
    for (const Texture* t : {statsTexture, consoleTexture}) {
        EXPECT_EQ(t->width, 128);
        EXPECT_EQ(t->height, 128);
        EXPECT_EQ(t->flags & RF_NO_MIPMAP, 0u);
    }
    EXPECT_EQ(tarnGlyphAtlasByte('0', 1, 1), 255);   // the atlas is built
}

TEST_F(Overlay, StatisticsPanelShowsItsFiveLinesTopLeft) {
    clearGrey();
    FpsCounter = {};   // no interval completed yet: the rate reads 0
    AppState.frameVertexCount = 1234;
    AppState.framePolygonCount = 56;
    tarnDrawStatsOverlay(12.5f);
    EXPECT_TRUE(noGlError()) << "after tarnDrawStatsOverlay";
    EXPECT_EQ(statsLine, 5);

    // The lines it must have printed, written out by hand with this
    // context's bit depths: 12.5 is row 32 of its unit.
    GLint depth, red, green, blue, alpha, stencil;
    tglGetIntegerv(GL_DEPTH_BITS, &depth);
    tglGetIntegerv(GL_RED_BITS, &red);
    tglGetIntegerv(GL_GREEN_BITS, &green);
    tglGetIntegerv(GL_BLUE_BITS, &blue);
    tglGetIntegerv(GL_ALPHA_BITS, &alpha);
    tglGetIntegerv(GL_STENCIL_BITS, &stencil);
    const std::string lines[5] = {
        "time: 12.50  row:32",
        "fps: 0.0000",
        "vc:1234 pc:56",
        "bpp:" + std::to_string(red + green + blue) + "  alpha:" + std::to_string(alpha),
        "zbuffer:" + std::to_string(depth) + "  stencil:" + std::to_string(stencil),
    };
    static unsigned char drawn[kCanvasBytes];
    std::memcpy(drawn, statsCanvas, sizeof drawn);
    statsLine = 0;
    for (const std::string& line : lines) tarnStatsPrint(line.c_str());
    EXPECT_EQ(std::memcmp(drawn, statsCanvas, sizeof drawn), 0) << "the canvas holds other lines";
    std::memcpy(statsCanvas, drawn, sizeof drawn);

    // On screen: the canvas, upright, in the top-left 128 x 128 pixels of the
    // 256 x 144 window; nothing outside it changes.
    EXPECT_EQ(mismatches(statsCanvas, 0, 16), 0);
    for (const Rgba8& p : readPixels(128, 0, 128, 144)) ASSERT_EQ(p.r, kGrey);
    for (const Rgba8& p : readPixels(0, 0, 128, 16)) ASSERT_EQ(p.r, kGrey);

    // Panels leave blending on and the depth test off.
    EXPECT_TRUE(glOn(GL_BLEND));
    EXPECT_FALSE(glOn(GL_DEPTH_TEST));
    EXPECT_EQ(glInt(GL_BLEND_SRC), GL_ONE);
    EXPECT_EQ(glInt(GL_BLEND_DST), GL_ONE_MINUS_SRC_COLOR);
}

TEST_F(Overlay, FrameRateIsZeroUntilAnIntervalCompletes) {
    FpsCounter = {};
    clearGrey();
    tarnDrawStatsOverlay(0.0f);
    EXPECT_TRUE(noGlError()) << "after tarnDrawStatsOverlay";
    EXPECT_EQ(FpsCounter.started, 1);
    EXPECT_EQ(FpsCounter.value, 0.0);
    EXPECT_EQ(FpsCounter.frames, 1);
    // The second line reads "fps: 0.0000": the 'f' cell of line 1 and the
    // digits at characters 5..10.
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(statsCanvas[((9 + r) * 128 + 5 * 5 + c) * 4], tarnGlyphAtlasByte('0', r, c));
}

TEST_F(Overlay, ConsolePanelIsBottomLeftAndItsCanvasSurvivesTheUpload) {
    clearGrey();
    tarnConsolePrint("Hello");
    tarnConsolePrintf("%s %d", "vc", 42);
    static unsigned char printed[kCanvasBytes];
    std::memcpy(printed, consoleCanvas, sizeof printed);

    tarnDrawConsoleOverlay();
    EXPECT_TRUE(noGlError()) << "after tarnDrawConsoleOverlay";
    EXPECT_EQ(std::memcmp(printed, consoleCanvas, sizeof printed), 0) << "the upload changed the canvas";
    EXPECT_EQ(mismatches(consoleCanvas, 0, 0), 0);
    for (const Rgba8& p : readPixels(0, 128, 256, 16)) ASSERT_EQ(p.r, kGrey);

    // Nothing printed in the next frame: the panel shows the same lines again.
    clearGrey();
    tarnDrawConsoleOverlay();
    EXPECT_TRUE(noGlError()) << "after tarnDrawConsoleOverlay";
    EXPECT_EQ(mismatches(printed, 0, 0), 0);
    EXPECT_EQ(consoleLine, 0);
}

TEST_F(Overlay, PanelStaysOneTwentyEightPixelsInALetterboxedPicture) {
    // With a factor of 0.75 the 256 x 144 window shows a band of 108 rows
    // from row 18; the panel stays 128 pixels high, hangs from the band's
    // top and is cut off at its bottom.
    DemoConfig.aspectFactor = 0.75f;
    float qw, qh;
    tarnOverlayPanelSize(&qw, &qh);
    EXPECT_FLOAT_EQ(qw, 1.0f);
    EXPECT_FLOAT_EQ(qh, 256.0f / 108.0f);
    clearGrey();
    tarnDrawStatsOverlay(1.0f);
    EXPECT_TRUE(noGlError()) << "after tarnDrawStatsOverlay";
    // The band clips the panel: rows 18 .. 125 hold the canvas rows 0 .. 107.
    const std::vector<Rgba8> pixels = readPixels(0, 18, 128, 108);
    int wrong = 0;
    for (int y = 0; y < 108; ++y)
        for (int x = 0; x < 128; ++x) {
            const unsigned char texel = statsCanvas[((107 - y) * 128 + x) * 4];
            wrong += pixels[std::size_t(y) * 128 + x].r != (texel == 255 ? 255 : kGrey);
        }
    EXPECT_EQ(wrong, 0);
    DemoConfig.aspectFactor = 1.0f;
}
