#pragma once
// The two developer panels drawn over the finished frame: statistics (top
// left) and console (bottom left). Each is a 128 x 128 canvas of RGBA texels
// written on the processor with the pixel font and uploaded to its texture
// when the panel is drawn.
#include <cstdint>

#include "engine/text/overlay_lines.h"
#include "engine/texture/texture.h"

constexpr int kCanvasSize = 128;                  // texels per side
constexpr int kCanvasBytes = kCanvasSize * kCanvasSize * 4;
constexpr int kCanvasLines = 14;                  // lines of 9 rows that fit
constexpr int kCanvasColumns = 25;                // characters of 5 columns that fit
constexpr int kConsoleIndent = 2;                 // console text starts 2 texels in
constexpr int kStatsBufferSize = 50;              // one statistics line, terminator included
constexpr int kConsoleBufferSize = 8000;          // one console printf, terminator included

// Rows top first, all four bytes of a texel equal: 255 glyph pixel, 0 the rest.
extern unsigned char statsCanvas[kCanvasBytes];
extern unsigned char consoleCanvas[kCanvasBytes];
extern Texture* statsTexture;
extern Texture* consoleTexture;

// Builds the glyph atlas, then the console texture, then the statistics
// texture (two loading-bar steps).
void tarnOverlayInit();

// Writes the text as the next line of its canvas; the first line after a
// reset of the line counter clears the canvas first. Characters past the
// 25th and lines past the 14th are counted but not written (the canvas is
// never written outside its texels).
void tarnStatsPrint(const char* text);
void tarnConsolePrint(const char* text);
// Formats into the 8000-byte console buffer (longer output is cut), then
// prints it as one line.
void tarnConsolePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The frame-rate counter of the statistics panel, on wall-clock milliseconds.
struct FpsCounterRecord {
    int started;        // set by the first panel draw
    double lastTime;    // start of the current interval, ms
    int frames;         // panel draws in the current interval
    double value;       // draws in the last completed interval (0 before the first)
};
extern FpsCounterRecord FpsCounter;
// One panel draw at the given time: closes the interval when more than
// 1000 ms have passed since it started, then counts the draw.
void tarnFpsTick(double nowMs);

// What the statistics panel reports, read from GL in the panel routine.
struct StatsFigures {
    float demoTime;
    double fps;
    int vertices, polygons;
    int redBits, greenBits, blueBits, alphaBits, depthBits, stencilBits;
};
// The pattern row of a demo time: floor(fraction of t x 64), -64..63
// (negative for negative times); 0 for a time that is not finite.
int tarnStatsRow(float demoTime);
// The five statistics lines, each cut to the 50-byte line buffer.
void tarnFormatStatsLines(const StatsFigures& figures, char lines[5][kStatsBufferSize]);

// Panel size in unit-square coordinates: 128 x 128 screen pixels inside the
// letterboxed picture of DemoConfig.
void tarnOverlayPanelSize(float* qw, float* qh);

// Fills the statistics canvas with the five lines and draws its panel over
// the current picture; leaves blending on and the depth test off.
void tarnDrawStatsOverlay(float demoTime);
// Draws the console panel with whatever the console canvas holds.
void tarnDrawConsoleOverlay();
