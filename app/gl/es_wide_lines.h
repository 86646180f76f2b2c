#pragma once
// Lines wider than one pixel on OpenGL ES 3.0, drawn as triangles: ES
// promises no line width but 1 (WebGL 2 gives no other), so the backend
// never asks the driver for a wider one and turns each segment into a quad
// of two triangles instead, built in window space as desktop Mesa builds
// its wide aliased lines (drawn against them, these quads light the same
// pixels with the same values):
//  - widened along the minor axis (y for a line that runs more across than
//    up, x otherwise) by the width rounded to whole pixels, half on each
//    side; not at right angles to the line;
//  - its end columns (rows) drawn just where GL's diamond-exit rule draws
//    the one-pixel line's: an end is moved along the line to the column's
//    edge where the quad alone would decide otherwise, and a segment that
//    ends in the column it starts in without the rule drawing it is none;
//  - each corner carrying its end's attributes (taken along the line where
//    an end moved), so colours, texture coordinates, fog and depth run
//    along the line and stay the same across it, and under GL_FLAT both
//    triangles end with a corner of the second vertex, whose colour GL
//    gives a line.
//
// The corners go back through the inverse of the model-view-projection
// matrix, so any program that places its vertex by that matrix (the
// generated ones, the show's through ftransform) draws them where they
// belong; only x and y of the clip position move, so the eye-space depth
// that fog reads is the end's. Segments are cut at the near plane first,
// as GL clips a line before it widens it.
#include <vector>

#include "app/gl/es_immediate.h"

// The width GL's aliased lines are drawn with for a requested `width`:
// rounded to whole pixels, at least one.
int esLineWidthPixels(float width);

// True when `mode` is one of GL_LINES, GL_LINE_STRIP, GL_LINE_LOOP.
bool esIsLineMode(GLenum mode);

// The segments of the line primitive `lines` (over `vertices`) `pixels`
// wide as a triangle list over `out` (which it fills); `flat` for GL_FLAT. `mvp` is the
// column-major model-view-projection matrix the draw places its vertices
// by, `viewport` x, y, width, height as glViewport took them. Segments of
// no length on the screen, or wholly behind the near plane, give nothing,
// as GL draws nothing of them; a matrix without an inverse gives nothing.
EsPrimitive esWidenLines(const EsVertex* vertices, const EsPrimitive& lines, int pixels, bool flat,
                         const float mvp[16], const int viewport[4], std::vector<EsVertex>& out);
