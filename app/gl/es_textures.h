#pragma once
// Textures on the OpenGL ES 3.0 backend of the GL layer. What the engine
// does with textures on desktop GL that ES 3.0 does not have, and the form
// each takes here:
//
//   gluBuild2DMipmaps      no GLU: the chain is made on the CPU the way GLU
//                          makes it (a size that is not a power of two
//                          rescaled to the nearest one by an area-weighted
//                          box, then rounded 2 x 2 averages, pairs where a
//                          side is 1) and uploaded level by level.
//   internal formats       ES takes only the pairs of its own table: the
//                          counts 1..4 and the sized luminance, alpha and
//                          intensity formats become ES's unsized
//                          LUMINANCE / LUMINANCE_ALPHA / ALPHA or a sized
//                          RED..RGBA8, and texels in another layout than
//                          the internal format's (RGBA data into a 3, BGRA,
//                          luminance into RGB) are converted on the CPU the
//                          way desktop GL converts them.
//   GL_CLAMP, CLAMP_TO_BORDER  no border texels or border colour in ES 3.0:
//                          GL_CLAMP_TO_EDGE. On desktop GL_CLAMP lets a
//                          linear sample within half a texel of the edge
//                          blend with the border colour (transparent black
//                          by default); here the edge texel holds to the
//                          end. Nearest sampling is the same.
//   texture borders        refused (border != 0 is an error in ES).
//   GL_GENERATE_MIPMAP     no such parameter: remembered per texture, and
//                          glGenerateMipmap is called after each upload of
//                          level 0.
//   glGetTexLevelParameteriv   not in ES 3.0: each texture's level sizes and
//                          formats are kept in a table as they are uploaded
//                          and the query answered from it.
//   glGetTexImage          not in ES: whoever needs texels back keeps the
//                          CPU copy they were made from.
//   glPixelTransferf       not in ES (depth scale and bias of the depth
//                          view, which also reads the depth buffer back, as
//                          ES cannot).
//   GL_TEXTURE_1D          not in ES; the engine only ever disables it.
// glTexImage3D with GL_RGBA8, cube maps, glGenerateMipmap, the pack and
// unpack alignments and CLAMP_TO_EDGE / REPEAT are in ES 3.0 as they are.
#include <cstdint>
#include <vector>

#include "app/gl.h"
#include "app/gl/es_names.h"

// ---- formats

// The internal format, format and type ES 3.0 is given for a desktop upload,
// and how many bytes a texel of it has. ok false (with why) for what ES
// cannot hold: types other than GL_UNSIGNED_BYTE, unknown formats.
struct EsTexForm {
    bool ok = false;
    GLint internalFormat = 0;
    GLenum format = 0;
    GLenum type = 0;
    int components = 0;
    bool convert = false;   // the texels are rewritten into `format` first
    const char* refusal = nullptr;
};
EsTexForm esTextureForm(GLint desktopInternalFormat, GLenum format, GLenum type);

// Texels of `format` (GL_UNSIGNED_BYTE, rows padded to `unpackAlignment`)
// as the ES form's format wants them, rows tight: each texel taken to RGBA
// as desktop GL does (luminance into all three colours, missing colours 0,
// missing alpha 1), then the internal format's components kept.
std::vector<uint8_t> esConvertTexels(const void* pixels, int width, int height, int depth, GLenum format,
                                     int unpackAlignment, GLint desktopInternalFormat, const EsTexForm& form);

// GL_CLAMP and GL_CLAMP_TO_BORDER as GL_CLAMP_TO_EDGE; every other wrap as is.
GLint esWrapMode(GLint desktopWrap);

// ---- mipmaps as GLU makes them

// An image of 8-bit components, rows tight, top row first.
struct EsImage {
    int width = 0;
    int height = 0;
    int components = 0;
    std::vector<uint8_t> texels;
};

// GLU's choice of power of two for a side: the nearest, 1.5 x 2^k rounding
// up (3 -> 4, 5 -> 4, 6 -> 8, 100 -> 128, 1 -> 1).
int esGluNearestPower(int value);
// Area-weighted box rescale (each output texel the mean of the input area
// it covers, truncated); an exact halving is esGluHalve.
EsImage esGluScale(const EsImage& in, int width, int height);
// Next level: rounded 2 x 2 means; where a side is 1, truncated means of pairs.
EsImage esGluHalve(const EsImage& in);
// The whole chain gluBuild2DMipmaps uploads for `level0`: level 0 at the
// nearest powers of two (halved together while above maxSize), down to 1 x 1.
std::vector<EsImage> esGluMipmapChain(const EsImage& level0, int maxSize);

// ---- the textures' table and bindings

struct EsTextureLevel {
    GLenum target = 0;   // GL_TEXTURE_2D, GL_TEXTURE_3D or a cube-map face
    GLint level = 0;
    GLsizei width = 0;
    GLsizei height = 0;
    GLsizei depth = 0;
    GLint internalFormat = 0;   // as the caller gave it (desktop's name)
};

struct EsTextureRecord {
    GLuint name = 0;
    bool generateMipmap = false;
    std::vector<EsTextureLevel> levels;
};

constexpr int kEsTextureTargets = 3;   // 2D, cube map, 3D
struct EsTextureState {
    std::vector<EsTextureRecord> textures;
    GLuint bound[kEsTextureUnits][kEsTextureTargets] = {};
    int activeUnit = 0;
};

// The record of a texture, made on first use.
EsTextureRecord* esTextureRecord(EsTextureState* state, GLuint name);
// The texture bound on the active unit for a target (a face counts as the
// cube map); 0 for none or an unknown target.
GLuint esBoundTexture(const EsTextureState& state, GLenum target);
// Notes one uploaded level (replacing what was there).
void esRecordLevel(EsTextureState* state, GLuint name, const EsTextureLevel& level);
// GL_TEXTURE_WIDTH / HEIGHT / DEPTH / INTERNAL_FORMAT of a recorded level;
// false (value untouched) for a level never uploaded or another parameter.
bool esLevelParameter(const EsTextureState& state, GLuint name, GLenum target, GLint level, GLenum pname,
                      GLint* value);

// ---- the calls, as the ES backend makes them (each records what it uploads)

void esActiveTexture(EsTextureState* state, GLenum unit);
void esBindTexture(EsTextureState* state, GLenum target, GLuint name);
void esDeleteTextures(EsTextureState* state, GLsizei count, const GLuint* names);
void esTexParameteri(EsTextureState* state, GLenum target, GLenum pname, GLint param);
void esTexImage2D(EsTextureState* state, GLenum target, GLint level, GLint internalFormat, GLsizei width,
                  GLsizei height, GLint border, GLenum format, GLenum type, const void* pixels);
void esTexImage3D(EsTextureState* state, GLenum target, GLint level, GLint internalFormat, GLsizei width,
                  GLsizei height, GLsizei depth, GLint border, GLenum format, GLenum type, const void* pixels);
// gluBuild2DMipmaps' result: 0, or GLU's error code (GLU_INVALID_VALUE for
// a size below 1, GLU_INVALID_ENUM for what ES cannot hold).
GLint esBuild2DMipmaps(EsTextureState* state, GLenum target, GLint internalFormat, GLsizei width, GLsizei height,
                       GLenum format, GLenum type, const void* pixels);
// glGenerateMipmap of the texture bound to `target`: the levels below
// level 0 kept for the level queries as GL makes them (each side halved,
// down to 1), then made by the driver.
void esGenerateMipmap(EsTextureState* state, GLenum target);
void esGetTexLevelParameteriv(const EsTextureState& state, GLenum target, GLint level, GLenum pname,
                              GLint* value);
