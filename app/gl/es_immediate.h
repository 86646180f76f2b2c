#pragma once
// Immediate mode and client arrays for the OpenGL ES 3.0 backend of the GL
// layer, on the CPU: a plain record of the current vertex attributes and of
// the vertices of the primitive being built, and the calls the engine makes
// (glBegin ... glEnd, glVertex/glColor/glTexCoord/glMultiTexCoord, the
// client arrays and glDrawElements) as free functions taking it. At glEnd
// (or a draw from the arrays) the primitive becomes what ES can draw: an
// indexed triangle list for quads, quad strips, polygons, fans and strips,
// indexed lines or points otherwise, in GL's winding and with GL's
// flat-shading colour. Uploading and drawing is es_stream.h's.
#include <cstdint>
#include <vector>

#include "app/gl.h"
#include "app/gl/es_names.h"

// One vertex as the ES programs read it, at the locations of es_names.h.
struct EsVertex {
    float position[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float normal[3] = {0.0f, 0.0f, 1.0f};
    float texCoord[kEsTextureUnits][4] = {
        {0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f},
        {0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f}};
    // Coordinate set 7, which the meshes fill with their tangents (w the
    // handedness) for the relief's vertex stage; nothing else sets it.
    float tangent[4] = {0.0f, 0.0f, 0.0f, 1.0f};
};

// A primitive in ES terms: `mode` is GL_TRIANGLES, GL_LINES, GL_LINE_STRIP,
// GL_LINE_LOOP or GL_POINTS, and `indices` point into the vertices it was
// made from. Empty when GL would draw nothing (too few vertices).
struct EsPrimitive {
    GLenum mode = GL_TRIANGLES;
    std::vector<uint32_t> indices;
};

// True for the modes glBegin takes.
bool esIsPrimitiveMode(GLenum mode);

// What `count` vertices given in `mode` (glBegin's modes) draw, as ES
// primitives over the vertex numbers 0 .. count-1. Triangles keep the
// winding GL gives them (so face culling is the same) and end with the
// vertex whose colour GL_FLAT gives the whole triangle in desktop GL (ES
// takes each triangle's last vertex): a quad's last, a quad strip's fourth
// of each quad, a polygon's first, a strip's or fan's newest. Vertices that
// complete nothing are left out, as GL leaves them out.
//
// Which diagonal cuts a quad decides how its colours blend. Desktop Mesa
// cuts GL_QUADS from the first corner to the third when shading is smooth,
// so `shadeModel` GL_SMOOTH cuts them so too and the gradients are the
// same bytes; under GL_FLAT the cut runs through the last corner, the one
// whose colour both halves must end with. Quad strips and polygons are cut
// as desktop Mesa cuts them under both.
EsPrimitive esTriangulate(GLenum mode, int count, GLenum shadeModel);

// The current attributes and the primitive under construction.
struct EsImmediate {
    EsVertex current;                 // what glColor/glTexCoord/... last set
    bool inside = false;              // between glBegin and glEnd
    GLenum mode = GL_TRIANGLES;       // of the primitive being built
    GLenum shadeModel = GL_SMOOTH;    // glShadeModel's, for the cut of quads
    std::vector<EsVertex> vertices;   // of the primitive being built
    GLenum error = GL_NO_ERROR;       // the first error since last read, as glGetError
};

// The first error recorded since the last call, and clears it.
GLenum esTakeError(EsImmediate& im);
// Records `error` unless an earlier one is still unread, as GL keeps the first.
void esSetError(EsImmediate& im, GLenum error);

void esShadeModel(EsImmediate& im, GLenum mode);
void esBegin(EsImmediate& im, GLenum mode);
// Ends the primitive: the vertices stay in im.vertices until the next
// glBegin, and the result says what to draw of them.
EsPrimitive esEnd(EsImmediate& im);

void esVertex2f(EsImmediate& im, float x, float y);
void esVertex3f(EsImmediate& im, float x, float y, float z);
void esVertex3fv(EsImmediate& im, const float* v);
void esColor3f(EsImmediate& im, float r, float g, float b);
void esNormal3f(EsImmediate& im, float x, float y, float z);
void esColor4f(EsImmediate& im, float r, float g, float b, float a);
void esColor4fv(EsImmediate& im, const float* v);
void esTexCoord2f(EsImmediate& im, float s, float t);
// `unit` is GL_TEXTURE0 + n; units beyond those es_names.h gives are an
// error, as units beyond the driver's are in GL.
void esMultiTexCoord2f(EsImmediate& im, GLenum unit, float s, float t);

// The client arrays (glVertexPointer and its kin, glEnableClientState,
// glClientActiveTexture). Texture-coordinate arrays are kept for the eight
// units the engine names; only those es_names.h gives an attribute reach
// the vertices.
constexpr int kEsClientTextureUnits = 8;
// The client unit whose coordinates are the tangent attribute (kEsAttribTangent).
constexpr int kEsTangentUnit = 7;
struct EsClientArray {
    bool enabled = false;
    int size = 4;
    GLenum type = GL_FLOAT;
    int stride = 0;   // in bytes, 0 for tightly packed
    const void* pointer = nullptr;
};
struct EsClientArrays {
    EsClientArray vertex, color, normal;
    EsClientArray texCoord[kEsClientTextureUnits];
    int clientActiveUnit = 0;
};

void esEnableClientState(EsImmediate& im, EsClientArrays& arrays, GLenum array);
void esDisableClientState(EsImmediate& im, EsClientArrays& arrays, GLenum array);
void esClientActiveTexture(EsImmediate& im, EsClientArrays& arrays, GLenum unit);
// glIsEnabled of a client array (of the client active unit for the
// coordinates); false when `array` names none.
bool esClientArrayIsEnabled(const EsClientArrays& arrays, GLenum array, GLboolean* out);
void esVertexPointer(EsImmediate& im, EsClientArrays& arrays, int size, GLenum type, int stride,
                     const void* pointer);
void esColorPointer(EsImmediate& im, EsClientArrays& arrays, int size, GLenum type, int stride,
                    const void* pointer);
void esNormalPointer(EsImmediate& im, EsClientArrays& arrays, GLenum type, int stride, const void* pointer);
void esTexCoordPointer(EsImmediate& im, EsClientArrays& arrays, int size, GLenum type, int stride,
                       const void* pointer);

// glPushClientAttrib/glPopClientAttrib for the arrays. The engine pushes
// GL_CLIENT_ALL_ATTRIB_BITS around its array draws; of that, the arrays
// hold GL_CLIENT_VERTEX_ARRAY_BIT's part (all of EsClientArrays, the client
// active unit too). A push without that bit still takes a level, which its
// pop leaves as it is, as in GL.
constexpr int kEsClientStackDepth = 16;   // GL's least GL_MAX_CLIENT_ATTRIB_STACK_DEPTH
struct EsClientArrayStack {
    struct Level {
        bool arrays;   // pushed with GL_CLIENT_VERTEX_ARRAY_BIT
        EsClientArrays saved;
    };
    std::vector<Level> levels;
};
void esPushClientAttrib(EsImmediate& im, EsClientArrayStack& stack, const EsClientArrays& arrays, GLbitfield mask);
void esPopClientAttrib(EsImmediate& im, EsClientArrayStack& stack, EsClientArrays& arrays);

// glDrawElements from the client arrays: the vertices the indices reach
// (from the lowest to the highest) gathered into `vertices`, attributes
// without an enabled array taken from the current ones, and what to draw of
// them. `type` is GL_UNSIGNED_INT, GL_UNSIGNED_SHORT or GL_UNSIGNED_BYTE.
// Nothing is drawn without an enabled vertex array, as in GL.
EsPrimitive esDrawElements(EsImmediate& im, const EsClientArrays& arrays, GLenum mode, int count,
                           GLenum type, const void* indices, std::vector<EsVertex>& vertices);
