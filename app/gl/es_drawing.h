#pragma once
// Immediate mode, client arrays and display lists of the ES backend
// together, as the layer's tglBegin ... tglCallList reach them: one record
// of their state and the calls that choose between drawing now (the
// streaming buffer) and compiling into the list being built.
//
// The engine's lists hold array draws only; glBegin ... glEnd while a list
// is compiled is refused with GL_INVALID_OPERATION rather than drawn at the
// wrong time (GL would compile it, with the attributes set before the list
// taken when it plays, which this backend does not record).
#include <vector>

#include "app/gl/es_immediate.h"
#include "app/gl/es_lists.h"
#include "app/gl/es_matrix.h"
#include "app/gl/es_stream.h"

struct EsDrawing {
    EsImmediate im;
    EsClientArrays arrays;
    EsClientArrayStack clientStack;
    EsStream stream;
    EsLists lists;
    std::vector<EsVertex> gathered;   // the vertices of the last array draw
    std::vector<EsVertex> widened;    // the quads of the last wide lines
    std::vector<EsVertex> widenedFrom;   // the vertices of the last list's lines played
    // glLineWidth's, as asked. The driver keeps its own at 1: lines wider
    // than that are drawn as quads (es_wide_lines.h), placed by `matrices`
    // (the backend's stacks; without them lines stay one pixel wide).
    float lineWidth = 1.0f;
    const EsMatrices* matrices = nullptr;
    // Called before each draw made now, to put the program and its uniforms
    // in place (the backend's; null in tests that bind their own).
    void (*prepare)() = nullptr;
};

// On the current ES context; false when its buffers cannot be made.
bool esDrawingOpen(EsDrawing& d);
void esDrawingClose(EsDrawing& d);

// glLineWidth: GL_INVALID_VALUE for a width not above 0, as GL has it.
void esDrawingLineWidth(EsDrawing& d, float width);

// glEnd: the primitive drawn now.
void esDrawingEnd(EsDrawing& d);
// glDrawElements: into the list being compiled, or drawn now.
void esDrawingDrawElements(EsDrawing& d, GLenum mode, int count, GLenum type, const void* indices);
// glCallList: the list played now (with the program put in place first).
void esDrawingCallList(EsDrawing& d, GLuint list);
