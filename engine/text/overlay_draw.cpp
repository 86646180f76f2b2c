// The two overlay panels on the screen: the textures made at start-up and the
// per-draw upload and quad.
#include <cstring>

#include "app/app_state.h"
#include "app/gl/layer.h"
#include "engine/geometry/scratch.h"
#include "engine/render/view.h"
#include "engine/text/overlay.h"
#include "engine/text/pixel_font.h"
#include "engine/texture/binding.h"
#include "engine/texture/generated.h"
#include "platform/clock.h"

Texture* statsTexture = nullptr;
Texture* consoleTexture = nullptr;

void tarnOverlayInit() {
    tarnBuildGlyphAtlas();
    consoleTexture = tarnSolidTexture(kCanvasSize, kCanvasSize, 0, 0, 0, 0, 1.0f, 1.0f, 1.0f, 0);
    statsTexture = tarnSolidTexture(kCanvasSize, kCanvasSize, 0, 0, 0, 0, 1.0f, 1.0f, 1.0f, 0);
}

namespace {

// Upload, the unit square, the texture with nearest texels, and additive
// white text: white turns what lies under it white, transparent black leaves
// it alone.
void preparePanel(const Texture* texture, const unsigned char* canvas, bool disableTexture1D) {
    // The mipmap builder works in the buffer it is given; a copy keeps the
    // canvas as it was printed (a console canvas lives on across frames).
    void* mark = tarnScratchAlloc(0);
    auto* copy = static_cast<unsigned char*>(tarnScratchAlloc(kCanvasBytes));
    if (copy) {
        std::memcpy(copy, canvas, kCanvasBytes);
        tarnUpdateTexture(texture, copy);
    }
    tarnScratchFree(mark);
    tarnOrtho2D();
    tarnBindTexture(texture, RF_NEAREST);
    if (disableTexture1D) tglDisable(GL_TEXTURE_1D);
    tglDisable(GL_LIGHTING);
    tglDisable(GL_FOG);
    tglDisable(GL_DEPTH_TEST);
    tglDisable(GL_CULL_FACE);
    tglDisable(GL_TEXTURE_GEN_S);
    tglDisable(GL_TEXTURE_GEN_T);
    tglColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    tglEnable(GL_BLEND);
    tglBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_COLOR);
}

}  // namespace

void tarnDrawStatsOverlay(float demoTime) {
    if (!statsTexture) return;   // no overlay before tarnOverlayInit
    float qw, qh;
    tarnOverlayPanelSize(&qw, &qh);

    // The figures of the frame that was drawn, so wait for it.
    tglFinish();
    GLint depth = 0, red = 0, green = 0, blue = 0, alpha = 0, stencil = 0;
    tglGetIntegerv(GL_DEPTH_BITS, &depth);
    tglGetIntegerv(GL_RED_BITS, &red);
    tglGetIntegerv(GL_GREEN_BITS, &green);
    tglGetIntegerv(GL_BLUE_BITS, &blue);
    tglGetIntegerv(GL_ALPHA_BITS, &alpha);
    tglGetIntegerv(GL_STENCIL_BITS, &stencil);

    // Wall-clock time: processor time would not advance while the program
    // waits for the display.
    tarnFpsTick(platformMilliseconds());

    const StatsFigures figures{demoTime, FpsCounter.value, AppState.frameVertexCount, AppState.framePolygonCount,
                               red, green, blue, alpha, depth, stencil};
    char lines[5][kStatsBufferSize];
    tarnFormatStatsLines(figures, lines);
    for (const char* line : lines) tarnStatsPrint(line);

    preparePanel(statsTexture, statsCanvas, true);
    // Canvas row 0 at the top of the screen.
    tglBegin(GL_POLYGON);
    tglTexCoord2f(0.0f, 1.0f);
    tglVertex2f(-1.0f, 1.0f - qh);
    tglTexCoord2f(1.0f, 1.0f);
    tglVertex2f(-1.0f + qw, 1.0f - qh);
    tglTexCoord2f(1.0f, 0.0f);
    tglVertex2f(-1.0f + qw, 1.0f);
    tglTexCoord2f(0.0f, 0.0f);
    tglVertex2f(-1.0f, 1.0f);
    tglEnd();
}

void tarnDrawConsoleOverlay() {
    if (!consoleTexture) return;
    float qw, qh;
    tarnOverlayPanelSize(&qw, &qh);
    preparePanel(consoleTexture, consoleCanvas, false);
    tglBegin(GL_POLYGON);
    tglTexCoord2f(0.0f, 1.0f);
    tglVertex2f(-1.0f, -1.0f);
    tglTexCoord2f(1.0f, 1.0f);
    tglVertex2f(qw - 1.0f, -1.0f);
    tglTexCoord2f(1.0f, 0.0f);
    tglVertex2f(qw - 1.0f, qh - 1.0f);
    tglTexCoord2f(0.0f, 0.0f);
    tglVertex2f(-1.0f, qh - 1.0f);
    tglEnd();
}
