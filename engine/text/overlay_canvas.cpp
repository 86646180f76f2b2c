// Text into the overlay canvases, the frame-rate counter and the statistics
// lines: everything of the panels that needs no GL.
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "app/demo_config.h"
#include "engine/text/overlay.h"
#include "engine/text/pixel_font.h"

unsigned char statsCanvas[kCanvasBytes];
unsigned char consoleCanvas[kCanvasBytes];
FpsCounterRecord FpsCounter{};

namespace {

char consoleBuffer[kConsoleBufferSize];

void printLine(unsigned char* canvas, int* lineCounter, int indent, const char* text) {
    const int line = *lineCounter;
    if (line == 0) std::memset(canvas, 0, kCanvasBytes);
    // A line past the canvas still counts, so the numbering stays what the
    // caller expects; it just has nowhere to go.
    if (*lineCounter < INT_MAX) ++*lineCounter;
    if (line >= kCanvasLines) return;

    for (int i = 0; i < kCanvasColumns && text[i] != '\0'; ++i) {
        const unsigned char ch = static_cast<unsigned char>(text[i]);
        for (int r = 0; r < 8; ++r) {
            unsigned char* row = canvas + ((9 * line + r) * kCanvasSize + 5 * i + indent) * 4;
            for (int c = 0; c < 4; ++c) std::memset(row + 4 * c, tarnGlyphAtlasByte(ch, r, c), 4);
        }
    }
}

}  // namespace

void tarnStatsPrint(const char* text) { printLine(statsCanvas, &statsLine, 0, text); }

void tarnConsolePrint(const char* text) { printLine(consoleCanvas, &consoleLine, kConsoleIndent, text); }

void tarnConsolePrintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(consoleBuffer, sizeof consoleBuffer, format, args);
    va_end(args);
    tarnConsolePrint(consoleBuffer);
}

void tarnFpsTick(double nowMs) {
    if (!FpsCounter.started) {
        FpsCounter.started = 1;
        FpsCounter.lastTime = nowMs;
    }
    if (nowMs > FpsCounter.lastTime + 1000.0) {
        FpsCounter.lastTime = nowMs;
        FpsCounter.value = FpsCounter.frames;
        FpsCounter.frames = 0;
    }
    ++FpsCounter.frames;
}

int tarnStatsRow(float demoTime) {
    if (!std::isfinite(demoTime)) return 0;
    return int(std::floor(std::fmod(double(demoTime), 1.0) * 64.0));
}

void tarnFormatStatsLines(const StatsFigures& f, char lines[5][kStatsBufferSize]) {
    std::snprintf(lines[0], kStatsBufferSize, "time: %5.2f  row:%i", double(f.demoTime), tarnStatsRow(f.demoTime));
    std::snprintf(lines[1], kStatsBufferSize, "fps: %6.4f", f.fps);
    std::snprintf(lines[2], kStatsBufferSize, "vc:%i pc:%i", f.vertices, f.polygons);
    std::snprintf(lines[3], kStatsBufferSize, "bpp:%i  alpha:%i", f.redBits + f.greenBits + f.blueBits,
                  f.alphaBits);
    std::snprintf(lines[4], kStatsBufferSize, "zbuffer:%i  stencil:%i", f.depthBits, f.stencilBits);
}

void tarnOverlayPanelSize(float* qw, float* qh) {
    // 128 screen pixels are 256 / size of the unit square's width of 2; the
    // picture's height is the letterboxed band of the window.
    *qw = float(256.0 / DemoConfig.width);
    *qh = float(256.0 / (double(DemoConfig.height) * DemoConfig.aspectFactor));
}
