#pragma once
// The matrix state of the OpenGL ES backend of the GL layer: ES 3.0 has no
// matrix stacks and no GLU, so the backend keeps the modelview, projection
// and per-unit texture stacks itself and does the arithmetic the
// compatibility profile and GLU do, then hands the tops (and what GL derives
// from them: the modelview-projection product and the normal matrix) to the
// shaders as uniforms (app/gl/es_names.h).
//
// Matrices are column-major like GL's (row r, column c at 4c + r). The
// arithmetic is single precision in the order GL's own definitions multiply,
// rounding where Mesa rounds, so the stacks hold what desktop GL's hold on
// Mesa to the bit (and the pictures of the two backends do not part over
// them); GLU's calls work in double where GLU does and round to float where
// it hands GL floats.
//
// Errors follow GL's rule: a call that fails leaves the state as it was and
// records its error, unless one is already waiting to be read, and
// esMatricesTakeError reads and clears it (glGetError).
#include "app/gl.h"
#include "app/gl/es_names.h"

// Stack depths, as Mesa reports them for GL_MAX_MODELVIEW_STACK_DEPTH,
// GL_MAX_PROJECTION_STACK_DEPTH and GL_MAX_TEXTURE_STACK_DEPTH, so that a
// push that overflows on desktop GL overflows here too. The engine pushes
// each at most a few deep.
constexpr int kEsModelviewStackDepth = 32;
constexpr int kEsProjectionStackDepth = 32;
constexpr int kEsTextureStackDepth = 10;
constexpr int kEsMaxStackDepth = 32;
// The units glActiveTexture accepts: ES 3.0's least number of combined
// texture image units. Only the first kEsTextureUnits have texture
// coordinates, and so texture matrices.
constexpr int kEsActiveTextureUnits = 32;

struct EsMatrixStack {
    float levels[kEsMaxStackDepth][16];
    // What Mesa knows of each level besides its values, kept as Mesa keeps
    // it (es_matrix_analysis.h): the marks the calls that made it left (a
    // rotation, a uniform scale, ...) and which of them are stale, the kind
    // of matrix a draw took it for and the inverse worked out the kind's
    // way. The normal matrix is that inverse's transpose, so this decides
    // its bits.
    unsigned flags[kEsMaxStackDepth];
    int kind[kEsMaxStackDepth];
    float inverse[kEsMaxStackDepth][16];
    int depth;      // levels in use, 1 to capacity; the top is levels[depth - 1]
    int capacity;
};

struct EsMatrices {
    EsMatrixStack modelview;
    EsMatrixStack projection;
    EsMatrixStack texture[kEsTextureUnits];
    GLenum mode;        // GL_MODELVIEW, GL_PROJECTION or GL_TEXTURE
    int activeUnit;     // 0 to kEsActiveTextureUnits - 1
    GLenum error;       // GL_NO_ERROR when none is waiting
};

// GL's initial state: every stack one identity deep, the modelview current,
// unit 0 active, no error.
void esMatricesReset(EsMatrices* s);
GLenum esMatricesTakeError(EsMatrices* s);

// The GL and GLU calls, each doing what its namesake does to the state.
void esMatrixMode(EsMatrices* s, GLenum mode);
void esActiveTexture(EsMatrices* s, GLenum unit);
void esLoadIdentity(EsMatrices* s);
void esLoadMatrixf(EsMatrices* s, const GLfloat* m);
void esMultMatrixf(EsMatrices* s, const GLfloat* m);
void esTranslatef(EsMatrices* s, GLfloat x, GLfloat y, GLfloat z);
void esRotatef(EsMatrices* s, GLfloat angle, GLfloat x, GLfloat y, GLfloat z);
void esScalef(EsMatrices* s, GLfloat x, GLfloat y, GLfloat z);
void esOrtho(EsMatrices* s, GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear,
             GLdouble zFar);
void esFrustum(EsMatrices* s, GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear,
               GLdouble zFar);
void esPushMatrix(EsMatrices* s);
void esPopMatrix(EsMatrices* s);
void esPerspective(EsMatrices* s, GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar);
void esLookAt(EsMatrices* s, GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY,
              GLdouble centerZ, GLdouble upX, GLdouble upY, GLdouble upZ);
void esOrtho2D(EsMatrices* s, GLdouble left, GLdouble right, GLdouble bottom, GLdouble top);

// glGetFloatv / glGetIntegerv of the matrix state: false (and nothing
// written) for a name that is not about matrices, so the caller can ask the
// driver or another part of the backend instead.
bool esMatricesGetFloatv(const EsMatrices* s, GLenum name, GLfloat* out);
bool esMatricesGetIntegerv(const EsMatrices* s, GLenum name, GLint* out);

// The tops the shaders read. A unit without texture coordinates has the
// identity.
const float* esModelviewMatrix(const EsMatrices* s);
const float* esProjectionMatrix(const EsMatrices* s);
const float* esTextureMatrix(const EsMatrices* s, int unit);

// What GL derives for the shaders: projection times modelview (16 values),
// and the normal matrix (9 values, column-major), the inverse transpose of
// the modelview's upper 3x3 with the inverse Mesa works out for the kind of
// matrix it takes the modelview for (es_matrix_analysis.h): to the bit what
// desktop GL hands its shaders, where an exact inverse parts from it by a
// few parts in ten million. The inverse is the one the next draw makes
// (worked out on a copy if the record is stale); for a singular modelview
// the normal matrix is the identity, as Mesa makes it.
void esModelviewProjection(const EsMatrices* s, float out[16]);
void esNormalMatrix(const EsMatrices* s, float out[9]);
// What a draw does to the modelview's record (es_matrix_analysis.h): its
// kind and inverse worked out if stale, as Mesa works them out when it
// draws. Called before every draw, so the record's marks go on as Mesa's.
void esMatricesAnalyse(EsMatrices* s);
