#pragma once
// The GL layer: every GL and GLU call of the engine, the show and the
// application goes through these functions, so that a second backend can
// stand behind the same calls where the compatibility profile is not there.
// Each is named for the call it makes with a `t` in front (tglBegin for
// glBegin, tgluPerspective for gluPerspective); on desktop GL it makes that
// call and nothing else, so what the driver sees, and the pictures, are the
// same as calling it directly. On OpenGL ES 3.0 the calls ES lacks go to the
// ES backend (tglEsX, app/gl/es_backend.h), which keeps the state desktop GL
// keeps; the others reach the driver as they are. The entry points beyond
// 1.1 are called through the engine's tables (app/gl/entry_points.h),
// fetched at start-up (on ES, from ES's core names).
//
// Nothing outside app/gl/ calls gl*/glu* itself: a test greps the shipped
// code for a stray call.
#include "app/gl.h"
#include "app/gl/backend_choice.h"
#include "app/gl/entry_points.h"
#include "app/gl/es_backend.h"
#include "app/gl/es_framebuffers.h"
#include "app/gl/es_readback.h"

// Which backend the calls reach: desktop GL's compatibility profile (0), or
// OpenGL ES 3.0 (1) through the backend of app/gl/es_backend.h, chosen when
// the window's context is made and fixed from then on.
struct TglLayer {
    int es = 0;
    TglBackendChoice choice = TGL_BACKEND_AUTOMATIC;   // as the command line gave it
};
extern TglLayer tglLayer;

// clang-format off
inline void tglActiveTextureARB(GLenum texture) {
    if (tglLayer.es) return tglEsActiveTexture(texture);
    tgl::glActiveTextureARB(texture);
}
inline void tglAlphaFunc(GLenum func, GLclampf ref) {
    if (tglLayer.es) return tglEsAlphaFunc(func, ref);
    glAlphaFunc(func, ref);
}
inline void tglAttachObjectARB(GLhandleARB containerObj, GLhandleARB obj) { tgl::glAttachObjectARB(containerObj, obj); }
inline void tglBegin(GLenum mode) {
    if (tglLayer.es) return tglEsBegin(mode);
    glBegin(mode);
}
inline void tglBindAttribLocationARB(GLhandleARB programObj, GLuint index, const GLcharARB *name) { tgl::glBindAttribLocationARB(programObj, index, name); }
inline void tglBindFramebufferEXT(GLenum target, GLuint framebuffer) { tgl::glBindFramebufferEXT(target, framebuffer); }
inline void tglBindRenderbufferEXT(GLenum target, GLuint renderbuffer) { tgl::glBindRenderbufferEXT(target, renderbuffer); }
inline void tglBindTexture(GLenum target, GLuint texture) {
    if (tglLayer.es) return tglEsBindTexture(target, texture);
    glBindTexture(target, texture);
}
inline void tglBlendFunc(GLenum sfactor, GLenum dfactor) { glBlendFunc(sfactor, dfactor); }
inline void tglCallList(GLuint list) {
    if (tglLayer.es) return tglEsCallList(list);
    glCallList(list);
}
inline GLenum tglCheckFramebufferStatusEXT(GLenum target) { return tgl::glCheckFramebufferStatusEXT(target); }
inline void tglClear(GLbitfield mask) { glClear(mask); }
inline void tglClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha) { glClearColor(red, green, blue, alpha); }
inline void tglClearDepth(GLclampd depth) {
    if (tglLayer.es) return tglEsClearDepth(depth);
    glClearDepth(depth);
}
inline void tglClientActiveTextureARB(GLenum texture) {
    if (tglLayer.es) return tglEsClientActiveTexture(texture);
    tgl::glClientActiveTextureARB(texture);
}
inline void tglColor3f(GLfloat red, GLfloat green, GLfloat blue) {
    if (tglLayer.es) return tglEsColor3f(red, green, blue);
    glColor3f(red, green, blue);
}
inline void tglColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
    if (tglLayer.es) return tglEsColor4f(red, green, blue, alpha);
    glColor4f(red, green, blue, alpha);
}
inline void tglColor4fv(const GLfloat *v) {
    if (tglLayer.es) return tglEsColor4fv(v);
    glColor4fv(v);
}
inline void tglColorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha) { glColorMask(red, green, blue, alpha); }
inline void tglColorPointer(GLint size, GLenum type, GLsizei stride, const GLvoid *ptr) {
    if (tglLayer.es) return tglEsColorPointer(size, type, stride, ptr);
    glColorPointer(size, type, stride, ptr);
}
inline void tglCompileShaderARB(GLhandleARB shaderObj) { tgl::glCompileShaderARB(shaderObj); }
inline GLhandleARB tglCreateProgramObjectARB() { return tgl::glCreateProgramObjectARB(); }
inline GLhandleARB tglCreateShaderObjectARB(GLenum shaderType) { return tgl::glCreateShaderObjectARB(shaderType); }
inline void tglCullFace(GLenum mode) { glCullFace(mode); }
inline void tglDeleteTextures(GLsizei n, const GLuint *textures) {
    if (tglLayer.es) return tglEsDeleteTextures(n, textures);
    glDeleteTextures(n, textures);
}
inline void tglDepthFunc(GLenum func) { glDepthFunc(func); }
inline void tglDepthMask(GLboolean flag) { glDepthMask(flag); }
inline void tglDisable(GLenum cap) {
    if (tglLayer.es) return tglEsDisable(cap);
    glDisable(cap);
}
inline void tglDisableClientState(GLenum cap) {
    if (tglLayer.es) return tglEsDisableClientState(cap);
    glDisableClientState(cap);
}
inline void tglDrawElements(GLenum mode, GLsizei count, GLenum type, const GLvoid *indices) {
    if (tglLayer.es) return tglEsDrawElements(mode, count, type, indices);
    glDrawElements(mode, count, type, indices);
}
inline void tglEnable(GLenum cap) {
    if (tglLayer.es) return tglEsEnable(cap);
    glEnable(cap);
}
inline void tglEnableClientState(GLenum cap) {
    if (tglLayer.es) return tglEsEnableClientState(cap);
    glEnableClientState(cap);
}
inline void tglEnd() {
    if (tglLayer.es) return tglEsEnd();
    glEnd();
}
inline void tglEndList() {
    if (tglLayer.es) return tglEsEndList();
    glEndList();
}
inline void tglFinish() { glFinish(); }
inline void tglFlush() { glFlush(); }
inline void tglFogf(GLenum pname, GLfloat param) {
    if (tglLayer.es) return tglEsFogf(pname, param);
    glFogf(pname, param);
}
inline void tglFogfv(GLenum pname, const GLfloat *params) {
    if (tglLayer.es) return tglEsFogfv(pname, params);
    glFogfv(pname, params);
}
inline void tglFogi(GLenum pname, GLint param) {
    if (tglLayer.es) return tglEsFogi(pname, param);
    glFogi(pname, param);
}
inline void tglFramebufferRenderbufferEXT(GLenum target, GLenum attachment, GLenum renderbuffertarget, GLuint renderbuffer) { tgl::glFramebufferRenderbufferEXT(target, attachment, renderbuffertarget, renderbuffer); }
inline void tglFramebufferTexture2DEXT(GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level) { tgl::glFramebufferTexture2DEXT(target, attachment, textarget, texture, level); }
inline void tglFrontFace(GLenum mode) { glFrontFace(mode); }
inline void tglFrustum(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble near_val, GLdouble far_val) {
    if (tglLayer.es) return tglEsFrustum(left, right, bottom, top, near_val, far_val);
    glFrustum(left, right, bottom, top, near_val, far_val);
}
inline void tglGenFramebuffersEXT(GLsizei n, GLuint *framebuffers) { tgl::glGenFramebuffersEXT(n, framebuffers); }
inline GLuint tglGenLists(GLsizei range) {
    if (tglLayer.es) return tglEsGenLists(range);
    return glGenLists(range);
}
inline void tglGenRenderbuffersEXT(GLsizei n, GLuint *renderbuffers) { tgl::glGenRenderbuffersEXT(n, renderbuffers); }
inline void tglGenTextures(GLsizei n, GLuint *textures) { glGenTextures(n, textures); }
inline void tglGenerateMipmapEXT(GLenum target) {
    if (tglLayer.es) return tglEsGenerateMipmap(target);
    tgl::glGenerateMipmapEXT(target);
}
inline GLenum tglGetError() {
    if (tglLayer.es) return tglEsGetError();
    return glGetError();
}
inline void tglGetFloatv(GLenum pname, GLfloat *params) {
    if (tglLayer.es) return tglEsGetFloatv(pname, params);
    glGetFloatv(pname, params);
}
inline void tglGetLightfv(GLenum light, GLenum pname, GLfloat *params) {
    if (tglLayer.es) return tglEsGetLightfv(light, pname, params);
    glGetLightfv(light, pname, params);
}
inline void tglGetMaterialfv(GLenum face, GLenum pname, GLfloat *params) {
    if (tglLayer.es) return tglEsGetMaterialfv(face, pname, params);
    glGetMaterialfv(face, pname, params);
}
inline void tglGetTexEnvfv(GLenum target, GLenum pname, GLfloat *params) {
    if (tglLayer.es) return tglEsGetTexEnvfv(target, pname, params);
    glGetTexEnvfv(target, pname, params);
}
inline void tglGetTexEnviv(GLenum target, GLenum pname, GLint *params) {
    if (tglLayer.es) return tglEsGetTexEnviv(target, pname, params);
    glGetTexEnviv(target, pname, params);
}
inline void tglGetInfoLogARB(GLhandleARB obj, GLsizei maxLength, GLsizei *length, GLcharARB *infoLog) { tgl::glGetInfoLogARB(obj, maxLength, length, infoLog); }
inline void tglGetIntegerv(GLenum pname, GLint *params) {
    if (tglLayer.es) return tglEsGetIntegerv(pname, params);
    glGetIntegerv(pname, params);
}
inline void tglGetObjectParameterivARB(GLhandleARB obj, GLenum pname, GLint *params) { tgl::glGetObjectParameterivARB(obj, pname, params); }
inline const GLubyte * tglGetString(GLenum name) { return glGetString(name); }
inline void tglGetTexLevelParameteriv(GLenum target, GLint level, GLenum pname, GLint *params) {
    if (tglLayer.es) return tglEsGetTexLevelParameteriv(target, level, pname, params);
    glGetTexLevelParameteriv(target, level, pname, params);
}
inline GLint tglGetUniformLocationARB(GLhandleARB programObj, const GLcharARB *name) { return tgl::glGetUniformLocationARB(programObj, name); }
inline void tglHint(GLenum target, GLenum mode) {
    if (tglLayer.es) return tglEsHint(target, mode);
    glHint(target, mode);
}
inline GLboolean tglIsEnabled(GLenum cap) {
    if (tglLayer.es) return tglEsIsEnabled(cap);
    return glIsEnabled(cap);
}
inline void tglLightf(GLenum light, GLenum pname, GLfloat param) {
    if (tglLayer.es) return tglEsLightf(light, pname, param);
    glLightf(light, pname, param);
}
inline void tglLightfv(GLenum light, GLenum pname, const GLfloat *params) {
    if (tglLayer.es) return tglEsLightfv(light, pname, params);
    glLightfv(light, pname, params);
}
inline void tglLineWidth(GLfloat width) {
    if (tglLayer.es) return tglEsLineWidth(width);
    glLineWidth(width);
}
inline void tglLinkProgramARB(GLhandleARB programObj) { tgl::glLinkProgramARB(programObj); }
inline void tglLoadIdentity() {
    if (tglLayer.es) return tglEsLoadIdentity();
    glLoadIdentity();
}
inline void tglMaterialf(GLenum face, GLenum pname, GLfloat param) {
    if (tglLayer.es) return tglEsMaterialf(face, pname, param);
    glMaterialf(face, pname, param);
}
inline void tglMaterialfv(GLenum face, GLenum pname, const GLfloat *params) {
    if (tglLayer.es) return tglEsMaterialfv(face, pname, params);
    glMaterialfv(face, pname, params);
}
inline void tglMatrixMode(GLenum mode) {
    if (tglLayer.es) return tglEsMatrixMode(mode);
    glMatrixMode(mode);
}
inline void tglMultMatrixf(const GLfloat *m) {
    if (tglLayer.es) return tglEsMultMatrixf(m);
    glMultMatrixf(m);
}
inline void tglMultiTexCoord2fARB(GLenum target, GLfloat s, GLfloat t) {
    if (tglLayer.es) return tglEsMultiTexCoord2f(target, s, t);
    tgl::glMultiTexCoord2fARB(target, s, t);
}
inline void tglNewList(GLuint list, GLenum mode) {
    if (tglLayer.es) return tglEsNewList(list, mode);
    glNewList(list, mode);
}
inline void tglNormalPointer(GLenum type, GLsizei stride, const GLvoid *ptr) {
    if (tglLayer.es) return tglEsNormalPointer(type, stride, ptr);
    glNormalPointer(type, stride, ptr);
}
inline void tglNormal3f(GLfloat nx, GLfloat ny, GLfloat nz) {
    if (tglLayer.es) return tglEsNormal3f(nx, ny, nz);
    glNormal3f(nx, ny, nz);
}
inline void tglOrtho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble near_val, GLdouble far_val) {
    if (tglLayer.es) return tglEsOrtho(left, right, bottom, top, near_val, far_val);
    glOrtho(left, right, bottom, top, near_val, far_val);
}
inline void tglPixelStorei(GLenum pname, GLint param) { glPixelStorei(pname, param); }
inline void tglPixelTransferf(GLenum pname, GLfloat param) { glPixelTransferf(pname, param); }
inline void tglPopAttrib() {
    if (tglLayer.es) return tglEsPopAttrib();
    glPopAttrib();
}
inline void tglPopClientAttrib() {
    if (tglLayer.es) return tglEsPopClientAttrib();
    glPopClientAttrib();
}
inline void tglPopMatrix() {
    if (tglLayer.es) return tglEsPopMatrix();
    glPopMatrix();
}
inline void tglPushAttrib(GLbitfield mask) {
    if (tglLayer.es) return tglEsPushAttrib(mask);
    glPushAttrib(mask);
}
inline void tglPushClientAttrib(GLbitfield mask) {
    if (tglLayer.es) return tglEsPushClientAttrib(mask);
    glPushClientAttrib(mask);
}
inline void tglPushMatrix() {
    if (tglLayer.es) return tglEsPushMatrix();
    glPushMatrix();
}
inline void tglRectf(GLfloat x1, GLfloat y1, GLfloat x2, GLfloat y2) {
    if (tglLayer.es) return tglEsRectf(x1, y1, x2, y2);
    glRectf(x1, y1, x2, y2);
}
inline void tglReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, GLvoid *pixels) {
    if (tglLayer.es) return tglEsReadPixels(x, y, width, height, format, type, pixels);
    glReadPixels(x, y, width, height, format, type, pixels);
}
inline void tglRenderbufferStorageEXT(GLenum target, GLenum internalformat, GLsizei width, GLsizei height) {
    if (tglLayer.es) return tglEsRenderbufferStorage(target, internalformat, width, height);
    tgl::glRenderbufferStorageEXT(target, internalformat, width, height);
}
inline void tglRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
    if (tglLayer.es) return tglEsRotatef(angle, x, y, z);
    glRotatef(angle, x, y, z);
}
inline void tglScalef(GLfloat x, GLfloat y, GLfloat z) {
    if (tglLayer.es) return tglEsScalef(x, y, z);
    glScalef(x, y, z);
}
inline void tglShadeModel(GLenum mode) {
    if (tglLayer.es) return tglEsShadeModel(mode);
    glShadeModel(mode);
}
inline void tglShaderSourceARB(GLhandleARB shaderObj, GLsizei count, const GLcharARB **string, const GLint *length) { tgl::glShaderSourceARB(shaderObj, count, string, length); }
inline void tglStencilFunc(GLenum func, GLint ref, GLuint mask) { glStencilFunc(func, ref, mask); }
inline void tglStencilOp(GLenum fail, GLenum zfail, GLenum zpass) { glStencilOp(fail, zfail, zpass); }
inline void tglTexCoord2f(GLfloat s, GLfloat t) {
    if (tglLayer.es) return tglEsTexCoord2f(s, t);
    glTexCoord2f(s, t);
}
inline void tglTexCoordPointer(GLint size, GLenum type, GLsizei stride, const GLvoid *ptr) {
    if (tglLayer.es) return tglEsTexCoordPointer(size, type, stride, ptr);
    glTexCoordPointer(size, type, stride, ptr);
}
inline void tglTexEnvfv(GLenum target, GLenum pname, const GLfloat *params) {
    if (tglLayer.es) return tglEsTexEnvfv(target, pname, params);
    glTexEnvfv(target, pname, params);
}
inline void tglTexEnvi(GLenum target, GLenum pname, GLint param) {
    if (tglLayer.es) return tglEsTexEnvi(target, pname, param);
    glTexEnvi(target, pname, param);
}
inline void tglTexGenfv(GLenum coord, GLenum pname, const GLfloat *params) {
    if (tglLayer.es) return tglEsTexGenfv(coord, pname, params);
    glTexGenfv(coord, pname, params);
}
inline void tglTexGeni(GLenum coord, GLenum pname, GLint param) {
    if (tglLayer.es) return tglEsTexGeni(coord, pname, param);
    glTexGeni(coord, pname, param);
}
inline void tglTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border, GLenum format, GLenum type, const GLvoid *pixels) {
    if (tglLayer.es) return tglEsTexImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
    glTexImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
}
inline void tglTexImage3D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLsizei depth, GLint border, GLenum format, GLenum type, const void *pixels) {
    if (tglLayer.es) return tglEsTexImage3D(target, level, internalformat, width, height, depth, border, format, type, pixels);
    tgl::glTexImage3D(target, level, internalformat, width, height, depth, border, format, type, pixels);
}
inline void tglTexParameteri(GLenum target, GLenum pname, GLint param) {
    if (tglLayer.es) return tglEsTexParameteri(target, pname, param);
    glTexParameteri(target, pname, param);
}
inline void tglTranslatef(GLfloat x, GLfloat y, GLfloat z) {
    if (tglLayer.es) return tglEsTranslatef(x, y, z);
    glTranslatef(x, y, z);
}
inline void tglUniform1fARB(GLint location, GLfloat v0) { tgl::glUniform1fARB(location, v0); }
inline void tglUniform1iARB(GLint location, GLint v0) { tgl::glUniform1iARB(location, v0); }
inline void tglUniform2fARB(GLint location, GLfloat v0, GLfloat v1) { tgl::glUniform2fARB(location, v0, v1); }
inline void tglUniform3fARB(GLint location, GLfloat v0, GLfloat v1, GLfloat v2) { tgl::glUniform3fARB(location, v0, v1, v2); }
inline void tglUseProgramObjectARB(GLhandleARB programObj) {
    if (tglLayer.es) return tglEsUseProgramObject(programObj);
    tgl::glUseProgramObjectARB(programObj);
}
inline void tglVertex2f(GLfloat x, GLfloat y) {
    if (tglLayer.es) return tglEsVertex2f(x, y);
    glVertex2f(x, y);
}
inline void tglVertex3f(GLfloat x, GLfloat y, GLfloat z) {
    if (tglLayer.es) return tglEsVertex3f(x, y, z);
    glVertex3f(x, y, z);
}
inline void tglVertex3fv(const GLfloat *v) {
    if (tglLayer.es) return tglEsVertex3fv(v);
    glVertex3fv(v);
}
inline void tglVertexPointer(GLint size, GLenum type, GLsizei stride, const GLvoid *ptr) {
    if (tglLayer.es) return tglEsVertexPointer(size, type, stride, ptr);
    glVertexPointer(size, type, stride, ptr);
}
inline void tglViewport(GLint x, GLint y, GLsizei width, GLsizei height) { glViewport(x, y, width, height); }
inline GLint tgluBuild2DMipmaps(GLenum target, GLint internalFormat, GLsizei width, GLsizei height, GLenum format, GLenum type, const void *data) {
    if (tglLayer.es) return tgluEsBuild2DMipmaps(target, internalFormat, width, height, format, type, data);
    return gluBuild2DMipmaps(target, internalFormat, width, height, format, type, data);
}
inline void tgluLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY, GLdouble centerZ, GLdouble upX, GLdouble upY, GLdouble upZ) {
    if (tglLayer.es) return tgluEsLookAt(eyeX, eyeY, eyeZ, centerX, centerY, centerZ, upX, upY, upZ);
    gluLookAt(eyeX, eyeY, eyeZ, centerX, centerY, centerZ, upX, upY, upZ);
}
inline void tgluOrtho2D(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top) {
    if (tglLayer.es) return tgluEsOrtho2D(left, right, bottom, top);
    gluOrtho2D(left, right, bottom, top);
}
inline void tgluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
    if (tglLayer.es) return tgluEsPerspective(fovy, aspect, zNear, zFar);
    gluPerspective(fovy, aspect, zNear, zFar);
}
// clang-format on
