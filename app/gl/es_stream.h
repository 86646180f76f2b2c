#pragma once
// The ES backend's streaming vertex buffer: what immediate mode and the
// client arrays give (es_immediate.h) goes up to one GL_ARRAY_BUFFER and
// one element buffer and is drawn at once.
//
// Orphaning, not a ring: each draw first gives the buffers a fresh store of
// the same size (glBufferData with no data) and then writes from the start.
// The driver keeps the old store alive for the draws still reading it, so
// a write never waits for the GPU, and the same-sized stores it recycles cost
// little. A ring would need unsynchronised mapping and fences to know which
// part is free, and WebGL 2 (which the web build will run on) has neither
// glMapBufferRange nor cheap fences. The engine's immediate-mode draws are
// small (screen quads, a glyph, a line strip), so one store per draw is cheap.
#include <cstddef>

#include "app/gl/es_immediate.h"

struct EsStream {
    GLuint vertexArray = 0;   // the layout of EsVertex over vertexBuffer
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    std::size_t vertexBytes = 0;   // size of the current stores
    std::size_t indexBytes = 0;
};

// Makes the buffers and the vertex array on the current ES context (whose
// buffer entry points are fetched). False when it cannot.
bool esStreamOpen(EsStream& stream);
void esStreamClose(EsStream& stream);

// Uploads `vertices` and draws `primitive` of them with the current
// program. Leaves no vertex array or buffer bound.
void esStreamDraw(EsStream& stream, const EsVertex* vertices, int vertexCount, const EsPrimitive& primitive);

// Points the attributes of es_names.h at EsVertex records in the bound
// GL_ARRAY_BUFFER and enables them in the bound vertex array.
void esSetVertexLayout();
