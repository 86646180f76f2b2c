#include "app/gl/es_backend.h"

#include <unordered_map>

#include <string>

#include "app/errors.h"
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
std::unordered_map<GLhandleARB, EsLightSourceUniforms> programLights;

// A facility of the engine's that ES lacks and the backend does not make
// (coordinate generation, combiners, ...) stops the show with its name, as a
// missing extension does on desktop GL.
void stopOnUnsupported() {
    if (const char* what = esFixedTakeUnsupported(&esBackend.fixed)) fatalErrorf("OpenGL ES 3.0 lacks %s", what);
}

// With no program of the show's in use, the fixed-function state draws
// through the generated program of its key.
void useFixedProgram() {
    std::string message;
    const EsProgram* p = esProgramFor(&esBackend.programs, esFixedVariantKey(&esBackend.fixed), &message);
    if (!p) fatalErrorf("The ES backend's fixed-function program failed:\n%s", message.c_str());
    const EsMatrices* m = &esBackend.matrices;
    float mvp[16], normal[9];
    esModelviewProjection(m, mvp);
    esNormalMatrix(m, normal);
    EsDrawMatrices matrices{};
    matrices.modelview = esModelviewMatrix(m);
    matrices.modelviewProjection = mvp;
    matrices.normal = normal;
    for (int unit = 0; unit < kEsTextureUnits; ++unit) matrices.texture[unit] = esTextureMatrix(m, unit);
    esUseFixedProgram(p, &esBackend.fixed, matrices);
}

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
    // Desktop GL looks at the modelview afresh when it draws; so does the
    // record, so its normal matrix is worked out as desktop GL's is.
    esMatricesAnalyse(&esBackend.matrices);
    const GLhandleARB program = esBackend.program;
    if (program == 0) return useFixedProgram();
    auto lights = programLights.find(program);
    if (lights == programLights.end()) {
        EsLightSourceUniforms found;
        esLookUpLightSources(program, &found);
        lights = programLights.emplace(program, found).first;
    }
    esSetLightSources(lights->second, &esBackend.fixed);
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

}  // namespace

// The framebuffer objects, multitexture and 3D textures are core in ES 3.0
// with the calls of the extensions the engine fetches on desktop GL.
bool esFetchCoreEntryPoints(const char** missing) {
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

bool esBackendOpen(const char** missing) {
    if (missing) *missing = nullptr;
    if (!esFetchCoreEntryPoints(missing)) return false;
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
    esFixedReset(&esBackend.fixed);
    esBackend.attribs.levels.clear();
    std::string message;
    if (!esFetchProgramEntryPoints(&message)) {
        static std::string missingProgramCalls;
        missingProgramCalls = message;
        if (missing) *missing = missingProgramCalls.c_str();
        return false;
    }
    if (!esDrawingOpen(esBackend.drawing)) {
        if (missing) *missing = "the streaming vertex buffer";
        return false;
    }
    esBackend.drawing.prepare = prepareDraw;
    esBackend.drawing.matrices = &esBackend.matrices;
    return true;
}

void esBackendClose() {
    if (esBackend.drawing.stream.vertexArray) esDrawingClose(esBackend.drawing);
    esProgramCacheClear(&esBackend.programs);
    programUniforms.clear();
    programLights.clear();
}

// GL keeps one error at a time; here each part of the backend keeps its own
// and the driver its, so the first waiting is read, in a fixed order.
GLenum tglEsGetError() {
    GLenum error = esMatricesTakeError(&esBackend.matrices);
    if (error == GL_NO_ERROR) error = esTakeError(esBackend.drawing.im);
    if (error == GL_NO_ERROR) error = esFixedTakeError(&esBackend.fixed);
    if (error == GL_NO_ERROR) error = glGetError();
    return error;
}

// The queries of desktop GL's state that the backend keeps or that ES names
// otherwise: the client active unit, the blend factors (ES's RGB ones, which
// the engine's glBlendFunc sets with the alpha ones), perspective
// correction (always on in ES, as GL_NICEST asks), the current colour.
static bool esOwnIntegerv(GLenum pname, GLint* params) {
    switch (pname) {
        case GL_CLIENT_ACTIVE_TEXTURE:
            *params = GLint(GL_TEXTURE0 + esBackend.drawing.arrays.clientActiveUnit);
            return true;
        case GL_BLEND_SRC: glGetIntegerv(GL_BLEND_SRC_RGB, params); return true;
        case GL_BLEND_DST: glGetIntegerv(GL_BLEND_DST_RGB, params); return true;
        case GL_PERSPECTIVE_CORRECTION_HINT: *params = GL_NICEST; return true;
        default: return false;
    }
}

void tglEsGetFloatv(GLenum pname, GLfloat* params) {
    if (esMatricesGetFloatv(&esBackend.matrices, pname, params)) return;
    if (esFixedGetFloatv(&esBackend.fixed, pname, params)) return;
    if (pname == GL_CURRENT_COLOR) {
        for (int i = 0; i < 4; ++i) params[i] = esBackend.drawing.im.current.color[i];
        return;
    }
    if (pname == GL_LINE_WIDTH) {
        *params = esBackend.drawing.lineWidth;
        return;
    }
    GLint whole = 0;
    if (esOwnIntegerv(pname, &whole)) {
        *params = GLfloat(whole);
        return;
    }
    glGetFloatv(pname, params);
}

void tglEsGetIntegerv(GLenum pname, GLint* params) {
    if (esMatricesGetIntegerv(&esBackend.matrices, pname, params)) return;
    if (esFixedGetIntegerv(&esBackend.fixed, pname, params)) return;
    if (esOwnIntegerv(pname, params)) return;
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
void tglEsFrustum(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear, GLdouble zFar) {
    esFrustum(&esBackend.matrices, left, right, bottom, top, zNear, zFar);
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
    esFixedActiveTexture(&esBackend.fixed, unit);
    esActiveTexture(&esBackend.textures, unit);
}

void tglEsBegin(GLenum mode) { esBegin(esBackend.drawing.im, mode); }
void tglEsEnd() { esDrawingEnd(esBackend.drawing); }
void tglEsLineWidth(GLfloat width) { esDrawingLineWidth(esBackend.drawing, width); }
void tglEsVertex2f(GLfloat x, GLfloat y) { esVertex2f(esBackend.drawing.im, x, y); }
void tglEsVertex3f(GLfloat x, GLfloat y, GLfloat z) { esVertex3f(esBackend.drawing.im, x, y, z); }
void tglEsVertex3fv(const GLfloat* v) { esVertex3fv(esBackend.drawing.im, v); }
void tglEsNormal3f(GLfloat x, GLfloat y, GLfloat z) { esNormal3f(esBackend.drawing.im, x, y, z); }
// glRect is GL's polygon of its four corners, counter-clockwise from the first.
void tglEsRectf(GLfloat x1, GLfloat y1, GLfloat x2, GLfloat y2) {
    tglEsBegin(GL_POLYGON);
    tglEsVertex2f(x1, y1);
    tglEsVertex2f(x2, y1);
    tglEsVertex2f(x2, y2);
    tglEsVertex2f(x1, y2);
    tglEsEnd();
}
void tglEsColor3f(GLfloat r, GLfloat g, GLfloat b) { esColor3f(esBackend.drawing.im, r, g, b); }
void tglEsColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) { esColor4f(esBackend.drawing.im, r, g, b, a); }
void tglEsColor4fv(const GLfloat* v) { esColor4fv(esBackend.drawing.im, v); }
void tglEsTexCoord2f(GLfloat s, GLfloat t) { esTexCoord2f(esBackend.drawing.im, s, t); }
void tglEsMultiTexCoord2f(GLenum unit, GLfloat s, GLfloat t) { esMultiTexCoord2f(esBackend.drawing.im, unit, s, t); }
void tglEsShadeModel(GLenum mode) {
    esShadeModel(esBackend.drawing.im, mode);
    esFixedShadeModel(&esBackend.fixed, mode);
}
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
void tglEsGenerateMipmap(GLenum target) { esGenerateMipmap(&esBackend.textures, target); }
void tglEsGetTexLevelParameteriv(GLenum target, GLint level, GLenum pname, GLint* params) {
    esGetTexLevelParameteriv(esBackend.textures, target, level, pname, params);
}

void tglEsUseProgramObject(GLhandleARB program) {
    esBackend.program = program;
    tgl::glUseProgramObjectARB(program);
}

// Desktop GL's switches that ES 3.0 does not have, where what ES does is what
// the engine asks for or as near as a viewer can tell: no stipple, no logic
// op and no point or polygon smoothing are ES's only state; smoothed lines
// are drawn aliased (ES has no line smoothing; the engine's wireframe view
// alone asks for it); multisampling is always on in a multisampled
// framebuffer.
static bool esIgnoredSwitch(GLenum capability, bool on) {
    switch (capability) {
    case GL_LINE_STIPPLE:
    case GL_POLYGON_STIPPLE:
    case GL_LOGIC_OP:
    case GL_POINT_SMOOTH:
    case GL_POLYGON_SMOOTH:
        return !on;
    case GL_LINE_SMOOTH:
    case GL_MULTISAMPLE_ARB:
        return true;
    default:
        return false;
    }
}

void tglEsEnable(GLenum capability) {
    if (esIgnoredSwitch(capability, true)) return;
    if (!esFixedEnable(&esBackend.fixed, capability, true)) glEnable(capability);
    stopOnUnsupported();
}
void tglEsDisable(GLenum capability) {
    if (esIgnoredSwitch(capability, false)) return;
    if (!esFixedEnable(&esBackend.fixed, capability, false)) glDisable(capability);
    stopOnUnsupported();
}
// The switches of the fixed state and the client arrays are the backend's;
// those it ignores read as off (the smoothing and multisampling it does not
// switch included), the rest are the driver's.
GLboolean tglEsIsEnabled(GLenum capability) {
    GLboolean on = GL_FALSE;
    if (esIgnoredSwitch(capability, false)) return GL_FALSE;
    if (esFixedIsEnabled(&esBackend.fixed, capability, &on)) return on;
    if (esClientArrayIsEnabled(esBackend.drawing.arrays, capability, &on)) return on;
    return glIsEnabled(capability);
}
void tglEsGetTexEnvfv(GLenum target, GLenum pname, GLfloat* params) {
    esFixedGetTexEnvfv(&esBackend.fixed, target, pname, params);
}
void tglEsGetTexEnviv(GLenum target, GLenum pname, GLint* params) {
    GLfloat values[4];
    if (!esFixedGetTexEnvfv(&esBackend.fixed, target, pname, values)) return;
    if (pname == GL_TEXTURE_ENV_MODE) {
        *params = GLint(values[0]);
        return;
    }
    // A colour as an integer is GL's mapping of [0, 1] onto the whole range.
    for (int i = 0; i < 4; ++i) params[i] = GLint(double(values[i]) * 2147483647.0);
}
void tglEsGetLightfv(GLenum light, GLenum pname, GLfloat* params) {
    esFixedGetLightfv(&esBackend.fixed, light, pname, params);
}
void tglEsGetMaterialfv(GLenum face, GLenum pname, GLfloat* params) {
    esFixedGetMaterialfv(&esBackend.fixed, face, pname, params);
}
void tglEsTexEnvi(GLenum target, GLenum pname, GLint param) {
    esFixedTexEnvi(&esBackend.fixed, target, pname, param);
    stopOnUnsupported();
}
void tglEsTexEnvfv(GLenum target, GLenum pname, const GLfloat* params) {
    esFixedTexEnvfv(&esBackend.fixed, target, pname, params);
    stopOnUnsupported();
}
void tglEsFogi(GLenum pname, GLint param) {
    esFixedFogi(&esBackend.fixed, pname, param);
    stopOnUnsupported();
}
void tglEsFogf(GLenum pname, GLfloat param) {
    esFixedFogf(&esBackend.fixed, pname, param);
    stopOnUnsupported();
}
void tglEsFogfv(GLenum pname, const GLfloat* params) {
    esFixedFogfv(&esBackend.fixed, pname, params);
    stopOnUnsupported();
}
// ES keeps the hints it has (the mipmap one); the fog hint is the record's;
// perspective correction, always on in ES, is no hint there.
void tglEsHint(GLenum target, GLenum mode) {
    if (esFixedHint(&esBackend.fixed, target, mode)) return;
    if (target == GL_PERSPECTIVE_CORRECTION_HINT) return;
    glHint(target, mode);
}
void tglEsAlphaFunc(GLenum func, GLclampf ref) { esFixedAlphaFunc(&esBackend.fixed, func, ref); }
void tglEsLightf(GLenum light, GLenum pname, GLfloat param) {
    esFixedLightf(&esBackend.fixed, light, pname, param);
    stopOnUnsupported();
}
// A light's position and direction are taken into eye space by the
// model-view matrix of this call, as in GL.
void tglEsLightfv(GLenum light, GLenum pname, const GLfloat* params) {
    esFixedLightfv(&esBackend.fixed, light, pname, params, esModelviewMatrix(&esBackend.matrices));
    stopOnUnsupported();
}
void tglEsMaterialf(GLenum face, GLenum pname, GLfloat param) {
    esFixedMaterialf(&esBackend.fixed, face, pname, param);
    stopOnUnsupported();
}
void tglEsMaterialfv(GLenum face, GLenum pname, const GLfloat* params) {
    esFixedMaterialfv(&esBackend.fixed, face, pname, params);
    stopOnUnsupported();
}

void tglEsPushAttrib(GLbitfield mask) {
    EsAttribStack& stack = esBackend.attribs;
    if (int(stack.levels.size()) >= kEsAttribStackDepth) {
        esSetError(esBackend.drawing.im, GL_STACK_OVERFLOW);
        return;
    }
    EsAttribLevel level;
    level.mask = mask;
    level.fixed = esBackend.fixed;
    level.current = esBackend.drawing.im.current;
    level.lineWidth = esBackend.drawing.lineWidth;
    level.textures = esBackend.textures;
    level.driver = esReadDriverState(mask);
    stack.levels.push_back(std::move(level));
}

void tglEsPopAttrib() {
    EsAttribStack& stack = esBackend.attribs;
    if (stack.levels.empty()) {
        esSetError(esBackend.drawing.im, GL_STACK_UNDERFLOW);
        return;
    }
    EsAttribLevel level = std::move(stack.levels.back());
    stack.levels.pop_back();
    esFixedRestore(&esBackend.fixed, level.fixed, level.mask);
    if (level.mask & GL_CURRENT_BIT) esBackend.drawing.im.current = level.current;
    if (level.mask & GL_LINE_BIT) esBackend.drawing.lineWidth = level.lineWidth;
    if (level.mask & GL_TEXTURE_BIT) {
        // The bindings of every unit, then the unit that was active.
        for (int unit = 0; unit < kEsTextureUnits; ++unit) {
            tgl::glActiveTextureARB(GL_TEXTURE0 + GLenum(unit));
            const GLenum targets[kEsTextureTargets] = {GL_TEXTURE_2D, GL_TEXTURE_CUBE_MAP, GL_TEXTURE_3D};
            for (int t = 0; t < kEsTextureTargets; ++t) {
                esBackend.textures.activeUnit = unit;
                esBindTexture(&esBackend.textures, targets[t], level.textures.bound[unit][t]);
            }
        }
        const GLenum active = GL_TEXTURE0 + GLenum(level.textures.activeUnit);
        esActiveTexture(&esBackend.textures, active);
        esActiveTexture(&esBackend.matrices, GL_TEXTURE0 + GLenum(level.fixed.activeUnit));
    }
    esWriteDriverState(level.driver, level.mask);
}

void tglEsClearDepth(GLclampd depth) { tgl::es::glClearDepthf(GLfloat(depth)); }

void tglEsTexGeni(GLenum, GLenum, GLint) {
    fatalError("OpenGL ES 3.0 lacks texture coordinate generation (glTexGen)");
}
void tglEsTexGenfv(GLenum, GLenum, const GLfloat*) {
    fatalError("OpenGL ES 3.0 lacks texture coordinate generation (glTexGen)");
}
