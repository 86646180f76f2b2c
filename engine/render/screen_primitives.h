#pragma once
// The screen-space kit beside tarnDrawScreenQuad: full-screen fills, a
// beat-driven strobe and debug drawings (axes, a bar graph, grids, the depth
// buffer as a picture). Geometry is in the unit square after tarnBegin2D or
// tarnOrtho2D; everything draws into the current render target.
#include "engine/render/render_state.h"
#include "engine/render/view.h"
#include "engine/texture/texture.h"

// Power-of-two size of the depth view, set by the start-up from the screen.
extern int depthViewWidth;
extern int depthViewHeight;

// Fill the whole target with one colour under the flags' raster state.
void tarnFillScreen(const ColorRGBA* color, RenderFlags flags);   // state saved and restored
void tarnFillScreenRGBA(float red, float green, float blue, float alpha, RenderFlags flags);   // same
void tarnFillColor(const ColorRGBA* color, RenderFlags flags);    // no state push
// Writes alpha into the target without touching its colour.
void tarnFillAlpha(float alpha, RenderFlags flags);
// Multiplies the target's colour by its own alpha.
void tarnMultiplyByDstAlpha();
// tarnDrawScreenQuad with t running down instead of up.
void tarnDrawScreenQuadFlipped();

// Each period of 1 / frequency starts at `level` and falls linearly,
// reaching 0 after 1 / decay of the period (decay above 1).
float tarnStrobeLevel(float time, float level, float frequency, float decay);
// Adds the strobe value as grey over the whole target (no state push).
void tarnStrobe(float time, float level, float frequency, float decay);

// Red, green and blue lines of the given length along x, y and z.
void tarnDrawAxes(float length);
// Colour of bar i of the graph (changes every 64 bars; OpenGL clamps the 2s
// and 4s to 1).
void tarnGraphBarColor(int i, float rgb[3]);
// 512 bars across the viewport from the bottom: (value / divisor - offset) x
// gain, with white ticks every 4 and 16 bars. `divisors` may be null.
void tarnDrawGraph(const float* values, const float* divisors, float offset, float gain);
// A 32 x 32 grid of the spacing in the plane x = 0 (YZ) or y = 0 (XZ); the
// YZ grid draws its centre lines red.
void tarnDrawGridYZ(float spacing);
void tarnDrawGridXZ(float spacing);
// Reads the depth buffer (depthViewWidth x depthViewHeight) as grey texels
// through the depth transfer scale x d + 1 - scale, uploads them into the
// texture (which must be that size) and shows it over a reset target.
void tarnShowDepthBuffer(const Texture* texture, float scale);
// The in-place widening of the depth view: n bytes at the start of the
// buffer become 4n, every byte four equal ones.
void tarnWidenDepthBytes(unsigned char* buffer, int count);
