#pragma once
// Read-backs on the OpenGL ES 3.0 backend of the GL layer. ES reads the
// colour buffer as GL_RGBA / GL_UNSIGNED_BYTE in every framebuffer (any
// other pair only where the driver says it is its own); the engine reads
// GL_BGRA (the video render's frames) and GL_RGB (capture), so those are
// read as RGBA and rewritten on the CPU into the layout, rows and pack
// state the caller asked for. Depth reads (GL_DEPTH_COMPONENT) do not
// exist in ES: they reach the driver, which refuses them.
#include <cstdint>

#include "app/gl.h"

// The pack state a read-back lays its rows out by (GL_PACK_*).
struct EsPackState {
    int alignment = 4;
    int rowLength = 0;   // 0: the width
    int skipRows = 0;
    int skipPixels = 0;
};

// Bytes per pixel of a colour format the backend rewrites from RGBA bytes
// (GL_RGB, GL_BGR, GL_BGRA, GL_RGBA), 0 for any other.
int esReadComponents(GLenum format);
// Writes width x height RGBA pixels (rows tight, bottom row first, as
// glReadPixels gives them) into `out` as `format`, rows laid out by `pack`.
void esPackFromRgba(const uint8_t* rgba, int width, int height, GLenum format, const EsPackState& pack,
                    uint8_t* out);

void tglEsReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels);
