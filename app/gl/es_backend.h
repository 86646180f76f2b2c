#pragma once
// The OpenGL ES 3.0 backend of the GL layer: the state desktop GL's
// compatibility profile keeps and ES 3.0 does not (matrix stacks, immediate
// mode and client arrays, display lists, the level sizes of textures, the
// fixed-function state and its generated programs, the attribute stack), and
// the layer's calls on it. app/gl/layer.h sends a call here when the layer
// runs on ES; each tglEsX takes the arguments of the call it stands for.
#include "app/gl.h"
#include "app/gl/es_attrib.h"
#include "app/gl/es_drawing.h"
#include "app/gl/es_fixed_state.h"
#include "app/gl/es_matrix.h"
#include "app/gl/es_program.h"
#include "app/gl/es_textures.h"

struct EsBackend {
    EsMatrices matrices;
    EsDrawing drawing;
    EsTextureState textures;
    EsFixedState fixed;
    EsProgramCache programs;   // the generated programs, by the fixed state's key
    EsAttribStack attribs;
    GLhandleARB program = 0;   // the program in use; 0: the fixed-function state draws
};
extern EsBackend esBackend;

// Fills the engine's framebuffer, multitexture, 3D-texture and mipmap slots
// from ES 3.0's core names; `missing` names the first one the context lacks.
bool esFetchCoreEntryPoints(const char** missing);
// On the current ES 3.0 context: fills the engine's entry-point tables from
// ES's core names, makes the streaming buffers and resets the state to GL's
// initial one. False when something is missing, its name in *missing.
bool esBackendOpen(const char** missing);
void esBackendClose();

GLenum tglEsGetError();
void tglEsGetFloatv(GLenum pname, GLfloat* params);
void tglEsGetIntegerv(GLenum pname, GLint* params);

void tglEsMatrixMode(GLenum mode);
void tglEsLoadIdentity();
void tglEsMultMatrixf(const GLfloat* m);
void tglEsTranslatef(GLfloat x, GLfloat y, GLfloat z);
void tglEsRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z);
void tglEsScalef(GLfloat x, GLfloat y, GLfloat z);
void tglEsOrtho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear, GLdouble zFar);
void tglEsFrustum(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear, GLdouble zFar);
void tglEsPushMatrix();
void tglEsPopMatrix();
void tgluEsPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar);
void tgluEsLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY,
                  GLdouble centerZ, GLdouble upX, GLdouble upY, GLdouble upZ);
void tgluEsOrtho2D(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top);
void tglEsActiveTexture(GLenum unit);

void tglEsBegin(GLenum mode);
void tglEsEnd();
// The width is the backend's: ES promises only lines one pixel wide (WebGL 2
// gives no other), so wider ones are drawn as quads (app/gl/es_wide_lines.h)
// and the driver's width is never changed.
void tglEsLineWidth(GLfloat width);
void tglEsVertex2f(GLfloat x, GLfloat y);
void tglEsVertex3f(GLfloat x, GLfloat y, GLfloat z);
void tglEsVertex3fv(const GLfloat* v);
void tglEsNormal3f(GLfloat x, GLfloat y, GLfloat z);
void tglEsRectf(GLfloat x1, GLfloat y1, GLfloat x2, GLfloat y2);
void tglEsColor3f(GLfloat r, GLfloat g, GLfloat b);
void tglEsColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a);
void tglEsColor4fv(const GLfloat* v);
void tglEsTexCoord2f(GLfloat s, GLfloat t);
void tglEsMultiTexCoord2f(GLenum unit, GLfloat s, GLfloat t);
void tglEsShadeModel(GLenum mode);
void tglEsEnableClientState(GLenum array);
void tglEsDisableClientState(GLenum array);
void tglEsClientActiveTexture(GLenum unit);
void tglEsVertexPointer(GLint size, GLenum type, GLsizei stride, const void* pointer);
void tglEsColorPointer(GLint size, GLenum type, GLsizei stride, const void* pointer);
void tglEsNormalPointer(GLenum type, GLsizei stride, const void* pointer);
void tglEsTexCoordPointer(GLint size, GLenum type, GLsizei stride, const void* pointer);
void tglEsPushClientAttrib(GLbitfield mask);
void tglEsPopClientAttrib();
void tglEsDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices);
GLuint tglEsGenLists(GLsizei range);
void tglEsNewList(GLuint list, GLenum mode);
void tglEsEndList();
void tglEsCallList(GLuint list);

void tglEsBindTexture(GLenum target, GLuint texture);
void tglEsDeleteTextures(GLsizei n, const GLuint* textures);
void tglEsTexParameteri(GLenum target, GLenum pname, GLint param);
void tglEsTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
                     GLenum format, GLenum type, const void* pixels);
void tglEsTexImage3D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                     GLsizei depth, GLint border, GLenum format, GLenum type, const void* pixels);
GLint tgluEsBuild2DMipmaps(GLenum target, GLint internalFormat, GLsizei width, GLsizei height, GLenum format,
                           GLenum type, const void* data);
void tglEsGenerateMipmap(GLenum target);
void tglEsGetTexLevelParameteriv(GLenum target, GLint level, GLenum pname, GLint* params);

void tglEsUseProgramObject(GLhandleARB program);

void tglEsEnable(GLenum capability);
void tglEsDisable(GLenum capability);
GLboolean tglEsIsEnabled(GLenum capability);
void tglEsGetTexEnvfv(GLenum target, GLenum pname, GLfloat* params);
void tglEsGetTexEnviv(GLenum target, GLenum pname, GLint* params);
void tglEsGetLightfv(GLenum light, GLenum pname, GLfloat* params);
void tglEsGetMaterialfv(GLenum face, GLenum pname, GLfloat* params);
void tglEsTexEnvi(GLenum target, GLenum pname, GLint param);
void tglEsTexEnvfv(GLenum target, GLenum pname, const GLfloat* params);
void tglEsFogi(GLenum pname, GLint param);
void tglEsFogf(GLenum pname, GLfloat param);
void tglEsFogfv(GLenum pname, const GLfloat* params);
void tglEsHint(GLenum target, GLenum mode);
void tglEsAlphaFunc(GLenum func, GLclampf ref);
void tglEsLightf(GLenum light, GLenum pname, GLfloat param);
void tglEsLightfv(GLenum light, GLenum pname, const GLfloat* params);
void tglEsMaterialf(GLenum face, GLenum pname, GLfloat param);
void tglEsMaterialfv(GLenum face, GLenum pname, const GLfloat* params);
void tglEsPushAttrib(GLbitfield mask);
void tglEsPopAttrib();
void tglEsClearDepth(GLclampd depth);
// Coordinate generation: ES has none, and the generated programs make none.
void tglEsTexGeni(GLenum coord, GLenum pname, GLint param);
void tglEsTexGenfv(GLenum coord, GLenum pname, const GLfloat* params);
