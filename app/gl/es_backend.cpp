#include "app/gl/es_backend.h"

#include <unordered_map>

#include "app/extensions.h"
#include "app/gl/entry_points.h"
#include "app/gl/es_buffer_entry_points.h"
#include "app/gl/es_names.h"
#include "app/gl/shader_objects_es.h"

EsBackend esBackend;

namespace {

// Where a program of the show's reads the fixed state the prelude maps
// (-1: it does not), looked up once per program.
struct ProgramUniforms {
    GLint modelview = -1, projection = -1, modelviewProjection = -1, normal = -1;
    GLint texture[kEsTextureUnits] = {-1, -1, -1, -1};
};
std::unordered_map<GLhandleARB, ProgramUniforms> programUniforms;

const ProgramUniforms& uniformsOf(GLhandleARB program) {
    auto found = programUniforms.find(program);
    if (found != programUniforms.end()) return found->second;
    ProgramUniforms u;
    u.modelview = tgl::glGetUniformLocationARB(program, "tgl_ModelViewMatrix");
    u.projection = tgl::glGetUniformLocationARB(program, "tgl_ProjectionMatrix");
    u.modelviewProjection = tgl::glGetUniformLocationARB(program, "tgl_ModelViewProjectionMatrix");
    u.normal = tgl::glGetUniformLocationARB(program, "tgl_NormalMatrix");
    for (int unit = 0; unit < kEsTextureUnits; ++unit) {
        char name[] = "tgl_TextureMatrix[0]";
        name[sizeof name - 3] = char('0' + unit);
        u.texture[unit] = tgl::glGetUniformLocationARB(program, name);
    }
    return programUniforms.emplace(program, u).first->second;
}

// Before a draw: the matrices as they are now, into the program in use.
void prepareDraw() {
    const GLhandleARB program = esBackend.program;
    if (program == 0) return;
    const ProgramUniforms& u = uniformsOf(program);
    const EsMatrices* m = &esBackend.matrices;
    if (u.modelview >= 0) tgl::glUniformMatrix4fvARB(u.modelview, 1, GL_FALSE, esModelviewMatrix(m));
    if (u.projection >= 0) tgl::glUniformMatrix4fvARB(u.projection, 1, GL_FALSE, esProjectionMatrix(m));
    if (u.modelviewProjection >= 0) {
        float mvp[16];
        esModelviewProjection(m, mvp);
        tgl::glUniformMatrix4fvARB(u.modelviewProjection, 1, GL_FALSE, mvp);
    }
    if (u.normal >= 0) {
        float normal[9];
        esNormalMatrix(m, normal);
        tgl::glUniformMatrix3fvARB(u.normal, 1, GL_FALSE, normal);
    }
    for (int unit = 0; unit < kEsTextureUnits; ++unit)
        if (u.texture[unit] >= 0) tgl::glUniformMatrix4fvARB(u.texture[unit], 1, GL_FALSE, esTextureMatrix(m, unit));
}

// The core entry point `name` into one of the engine's slots of the same form.
template <typename T>
bool fetch(T& slot, const char* name, const char** missing) {
    tarnFetchProc(slot, name);
    if (!slot && missing && !*missing) *missing = name;
    return slot != nullptr;
}

// The framebuffer objects, multitexture and 3D textures are core in ES 3.0
// with the calls of the extensions the engine fetches on desktop GL.
bool fetchCoreIntoTables(const char** missing) {
    bool all = true;
    all = fetch(tgl::glActiveTextureARB, "glActiveTexture", missing) && all;
    all = fetch(tgl::glTexImage3D, "glTexImage3D", missing) && all;
    all = fetch(tgl::glIsRenderbufferEXT, "glIsRenderbuffer", missing) && all;
    all = fetch(tgl::glBindRenderbufferEXT, "glBindRenderbuffer", missing) && all;
    all = fetch(tgl::glDeleteRenderbuffersEXT, "glDeleteRenderbuffers", missing) && all;
    all = fetch(tgl::glGenRenderbuffersEXT, "glGenRenderbuffers", missing) && all;
    all = fetch(tgl::glRenderbufferStorageEXT, "glRenderbufferStorage", missing) && all;
    all = fetch(tgl::glGetRenderbufferParameterivEXT, "glGetRenderbufferParameteriv", missing) && all;
    all = fetch(tgl::glIsFramebufferEXT, "glIsFramebuffer", missing) && all;
    all = fetch(tgl::glBindFramebufferEXT, "glBindFramebuffer", missing) && all;
    all = fetch(tgl::glDeleteFramebuffersEXT, "glDeleteFramebuffers", missing) && all;
    all = fetch(tgl::glGenFramebuffersEXT, "glGenFramebuffers", missing) && all;
    all = fetch(tgl::glCheckFramebufferStatusEXT, "glCheckFramebufferStatus", missing) && all;
    all = fetch(tgl::glFramebufferTexture2DEXT, "glFramebufferTexture2D", missing) && all;
    all = fetch(tgl::glFramebufferRenderbufferEXT, "glFramebufferRenderbuffer", missing) && all;
    all = fetch(tgl::glGetFramebufferAttachmentParameterivEXT, "glGetFramebufferAttachmentParameteriv", missing) &&
          all;
    all = fetch(tgl::glGenerateMipmapEXT, "glGenerateMipmap", missing) && all;
    // ES 3.0 has neither 1D textures nor the 3D attachment call's form.
    tgl::glFramebufferTexture1DEXT = nullptr;
    tgl::glFramebufferTexture3DEXT = nullptr;
    return all;
}

}  // namespace

bool esBackendOpen(const char** missing) {
    if (missing) *missing = nullptr;
    if (!fetchCoreIntoTables(missing)) return false;
    if (!tglFetchEsShaderObjects()) {
        if (missing) *missing = "the shader calls";
        return false;
    }
    if (!esFetchBufferEntryPoints()) {
        if (missing) *missing = "the buffer calls";
        return false;
    }
    esBackendClose();
    esMatricesReset(&esBackend.matrices);
    esBackend.drawing = EsDrawing{};
    esBackend.textures = EsTextureState{};
    esBackend.program = 0;
    if (!esDrawingOpen(esBackend.drawing)) {
        if (missing) *missing = "the streaming vertex buffer";
        return false;
    }
    esBackend.drawing.prepare = prepareDraw;
    return true;
}

void esBackendClose() {
    if (esBackend.drawing.stream.vertexArray) esDrawingClose(esBackend.drawing);
    programUniforms.clear();
}

// GL keeps one error at a time; here each part of the backend keeps its own
// and the driver its, so the first waiting is read, in a fixed order.
GLenum tglEsGetError() {
    GLenum error = esMatricesTakeError(&esBackend.matrices);
    if (error == GL_NO_ERROR) error = esTakeError(esBackend.drawing.im);
    if (error == GL_NO_ERROR) error = glGetError();
    return error;
}

void tglEsGetFloatv(GLenum pname, GLfloat* params) {
    if (!esMatricesGetFloatv(&esBackend.matrices, pname, params)) glGetFloatv(pname, params);
}

void tglEsGetIntegerv(GLenum pname, GLint* params) {
    if (esMatricesGetIntegerv(&esBackend.matrices, pname, params)) return;
    // The units with coordinates and matrices: those the backend gives.
    if (pname == GL_MAX_TEXTURE_UNITS_ARB) {
        *params = kEsTextureUnits;
        return;
    }
    glGetIntegerv(pname, params);
}

void tglEsMatrixMode(GLenum mode) { esMatrixMode(&esBackend.matrices, mode); }
void tglEsLoadIdentity() { esLoadIdentity(&esBackend.matrices); }
void tglEsMultMatrixf(const GLfloat* m) { esMultMatrixf(&esBackend.matrices, m); }
void tglEsTranslatef(GLfloat x, GLfloat y, GLfloat z) { esTranslatef(&esBackend.matrices, x, y, z); }
void tglEsRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) { esRotatef(&esBackend.matrices, angle, x, y, z); }
void tglEsScalef(GLfloat x, GLfloat y, GLfloat z) { esScalef(&esBackend.matrices, x, y, z); }
void tglEsOrtho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear, GLdouble zFar) {
    esOrtho(&esBackend.matrices, left, right, bottom, top, zNear, zFar);
}
void tglEsPushMatrix() { esPushMatrix(&esBackend.matrices); }
void tglEsPopMatrix() { esPopMatrix(&esBackend.matrices); }
void tgluEsPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
    esPerspective(&esBackend.matrices, fovy, aspect, zNear, zFar);
}
void tgluEsLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY,
                  GLdouble centerZ, GLdouble upX, GLdouble upY, GLdouble upZ) {
    esLookAt(&esBackend.matrices, eyeX, eyeY, eyeZ, centerX, centerY, centerZ, upX, upY, upZ);
}
void tgluEsOrtho2D(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top) {
    esOrtho2D(&esBackend.matrices, left, right, bottom, top);
}
// One unit for the matrices, the texture bookkeeping and the driver.
void tglEsActiveTexture(GLenum unit) {
    esActiveTexture(&esBackend.matrices, unit);
    esActiveTexture(&esBackend.textures, unit);
}

void tglEsBegin(GLenum mode) { esBegin(esBackend.drawing.im, mode); }
void tglEsEnd() { esDrawingEnd(esBackend.drawing); }
void tglEsVertex2f(GLfloat x, GLfloat y) { esVertex2f(esBackend.drawing.im, x, y); }
void tglEsVertex3f(GLfloat x, GLfloat y, GLfloat z) { esVertex3f(esBackend.drawing.im, x, y, z); }
void tglEsVertex3fv(const GLfloat* v) { esVertex3fv(esBackend.drawing.im, v); }
void tglEsColor3f(GLfloat r, GLfloat g, GLfloat b) { esColor3f(esBackend.drawing.im, r, g, b); }
void tglEsColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) { esColor4f(esBackend.drawing.im, r, g, b, a); }
void tglEsColor4fv(const GLfloat* v) { esColor4fv(esBackend.drawing.im, v); }
void tglEsTexCoord2f(GLfloat s, GLfloat t) { esTexCoord2f(esBackend.drawing.im, s, t); }
void tglEsMultiTexCoord2f(GLenum unit, GLfloat s, GLfloat t) { esMultiTexCoord2f(esBackend.drawing.im, unit, s, t); }
void tglEsShadeModel(GLenum mode) { esShadeModel(esBackend.drawing.im, mode); }
void tglEsEnableClientState(GLenum array) {
    esEnableClientState(esBackend.drawing.im, esBackend.drawing.arrays, array);
}
void tglEsDisableClientState(GLenum array) {
    esDisableClientState(esBackend.drawing.im, esBackend.drawing.arrays, array);
}
void tglEsClientActiveTexture(GLenum unit) {
    esClientActiveTexture(esBackend.drawing.im, esBackend.drawing.arrays, unit);
}
void tglEsVertexPointer(GLint size, GLenum type, GLsizei stride, const void* pointer) {
    esVertexPointer(esBackend.drawing.im, esBackend.drawing.arrays, size, type, stride, pointer);
}
void tglEsColorPointer(GLint size, GLenum type, GLsizei stride, const void* pointer) {
    esColorPointer(esBackend.drawing.im, esBackend.drawing.arrays, size, type, stride, pointer);
}
void tglEsNormalPointer(GLenum type, GLsizei stride, const void* pointer) {
    esNormalPointer(esBackend.drawing.im, esBackend.drawing.arrays, type, stride, pointer);
}
void tglEsTexCoordPointer(GLint size, GLenum type, GLsizei stride, const void* pointer) {
    esTexCoordPointer(esBackend.drawing.im, esBackend.drawing.arrays, size, type, stride, pointer);
}
void tglEsPushClientAttrib(GLbitfield mask) {
    esPushClientAttrib(esBackend.drawing.im, esBackend.drawing.clientStack, esBackend.drawing.arrays, mask);
}
void tglEsPopClientAttrib() {
    esPopClientAttrib(esBackend.drawing.im, esBackend.drawing.clientStack, esBackend.drawing.arrays);
}
void tglEsDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
    esDrawingDrawElements(esBackend.drawing, mode, count, type, indices);
}
GLuint tglEsGenLists(GLsizei range) { return esGenLists(esBackend.drawing.lists, esBackend.drawing.im, range); }
void tglEsNewList(GLuint list, GLenum mode) { esNewList(esBackend.drawing.lists, esBackend.drawing.im, list, mode); }
void tglEsEndList() { esEndList(esBackend.drawing.lists, esBackend.drawing.im); }
void tglEsCallList(GLuint list) { esDrawingCallList(esBackend.drawing, list); }

void tglEsBindTexture(GLenum target, GLuint texture) { esBindTexture(&esBackend.textures, target, texture); }
void tglEsDeleteTextures(GLsizei n, const GLuint* textures) { esDeleteTextures(&esBackend.textures, n, textures); }
void tglEsTexParameteri(GLenum target, GLenum pname, GLint param) {
    esTexParameteri(&esBackend.textures, target, pname, param);
}
void tglEsTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
                     GLenum format, GLenum type, const void* pixels) {
    esTexImage2D(&esBackend.textures, target, level, internalFormat, width, height, border, format, type, pixels);
}
void tglEsTexImage3D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                     GLsizei depth, GLint border, GLenum format, GLenum type, const void* pixels) {
    esTexImage3D(&esBackend.textures, target, level, internalFormat, width, height, depth, border, format, type,
                 pixels);
}
GLint tgluEsBuild2DMipmaps(GLenum target, GLint internalFormat, GLsizei width, GLsizei height, GLenum format,
                           GLenum type, const void* data) {
    return esBuild2DMipmaps(&esBackend.textures, target, internalFormat, width, height, format, type, data);
}
void tglEsGetTexLevelParameteriv(GLenum target, GLint level, GLenum pname, GLint* params) {
    esGetTexLevelParameteriv(esBackend.textures, target, level, pname, params);
}

void tglEsUseProgramObject(GLhandleARB program) {
    esBackend.program = program;
    tgl::glUseProgramObjectARB(program);
}
