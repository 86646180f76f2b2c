// The web build has no desktop OpenGL and no GLU: a page draws through WebGL
// 2, which is OpenGL ES 3.0, so every call of the GL layer (app/gl/layer.h)
// goes to the ES backend. The layer's desktop branches still name the
// desktop's calls; they stand here so the program links, and reaching one is
// a fault of the program (tglLayer.es is always set in a page), which ends
// it naming the call.
#include <cstdio>
#include <cstdlib>

#include "app/gl.h"

[[noreturn]] static void desktopGlAbsent(const char* name) {
    std::fprintf(stderr, "TARN: %s is desktop OpenGL, which a web page does not have\n", name);
    std::abort();
}

// clang-format off
extern "C" {
void GLAPIENTRY glAlphaFunc(GLenum func, GLclampf ref) {
    desktopGlAbsent("glAlphaFunc");
}
void GLAPIENTRY glCallList(GLuint list) {
    desktopGlAbsent("glCallList");
}
void GLAPIENTRY glColor3f(GLfloat red, GLfloat green, GLfloat blue) {
    desktopGlAbsent("glColor3f");
}
void GLAPIENTRY glColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
    desktopGlAbsent("glColor4f");
}
void GLAPIENTRY glColorPointer(GLint size, GLenum type, GLsizei stride, const GLvoid *ptr) {
    desktopGlAbsent("glColorPointer");
}
void GLAPIENTRY glDisableClientState(GLenum cap) {
    desktopGlAbsent("glDisableClientState");
}
void GLAPIENTRY glEnableClientState(GLenum cap) {
    desktopGlAbsent("glEnableClientState");
}
void GLAPIENTRY glEnd(void) {
    desktopGlAbsent("glEnd");
}
void GLAPIENTRY glEndList(void) {
    desktopGlAbsent("glEndList");
}
void GLAPIENTRY glFogf(GLenum pname, GLfloat param) {
    desktopGlAbsent("glFogf");
}
void GLAPIENTRY glFogfv(GLenum pname, const GLfloat *params) {
    desktopGlAbsent("glFogfv");
}
void GLAPIENTRY glFogi(GLenum pname, GLint param) {
    desktopGlAbsent("glFogi");
}
GLuint GLAPIENTRY glGenLists(GLsizei range) {
    desktopGlAbsent("glGenLists");
    return 0;
}
void GLAPIENTRY glLightfv(GLenum light, GLenum pname, const GLfloat *params) {
    desktopGlAbsent("glLightfv");
}
void GLAPIENTRY glMaterialf(GLenum face, GLenum pname, GLfloat param) {
    desktopGlAbsent("glMaterialf");
}
void GLAPIENTRY glMaterialfv(GLenum face, GLenum pname, const GLfloat *params) {
    desktopGlAbsent("glMaterialfv");
}
void GLAPIENTRY glNewList(GLuint list, GLenum mode) {
    desktopGlAbsent("glNewList");
}
void GLAPIENTRY glNormalPointer(GLenum type, GLsizei stride, const GLvoid *ptr) {
    desktopGlAbsent("glNormalPointer");
}
void GLAPIENTRY glOrtho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble near_val, GLdouble far_val) {
    desktopGlAbsent("glOrtho");
}
void GLAPIENTRY glPopAttrib(void) {
    desktopGlAbsent("glPopAttrib");
}
void GLAPIENTRY glPopClientAttrib(void) {
    desktopGlAbsent("glPopClientAttrib");
}
void GLAPIENTRY glPopMatrix(void) {
    desktopGlAbsent("glPopMatrix");
}
void GLAPIENTRY glPushAttrib(GLbitfield mask) {
    desktopGlAbsent("glPushAttrib");
}
void GLAPIENTRY glPushClientAttrib(GLbitfield mask) {
    desktopGlAbsent("glPushClientAttrib");
}
void GLAPIENTRY glPushMatrix(void) {
    desktopGlAbsent("glPushMatrix");
}
void GLAPIENTRY glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
    desktopGlAbsent("glRotatef");
}
void GLAPIENTRY glScalef(GLfloat x, GLfloat y, GLfloat z) {
    desktopGlAbsent("glScalef");
}
void GLAPIENTRY glShadeModel(GLenum mode) {
    desktopGlAbsent("glShadeModel");
}
void GLAPIENTRY glTexCoord2f(GLfloat s, GLfloat t) {
    desktopGlAbsent("glTexCoord2f");
}
void GLAPIENTRY glTexCoordPointer(GLint size, GLenum type, GLsizei stride, const GLvoid *ptr) {
    desktopGlAbsent("glTexCoordPointer");
}
void GLAPIENTRY glTexEnvfv(GLenum target, GLenum pname, const GLfloat *params) {
    desktopGlAbsent("glTexEnvfv");
}
void GLAPIENTRY glTexEnvi(GLenum target, GLenum pname, GLint param) {
    desktopGlAbsent("glTexEnvi");
}
void GLAPIENTRY glTexGenfv(GLenum coord, GLenum pname, const GLfloat *params) {
    desktopGlAbsent("glTexGenfv");
}
void GLAPIENTRY glTexGeni(GLenum coord, GLenum pname, GLint param) {
    desktopGlAbsent("glTexGeni");
}
void GLAPIENTRY glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
    desktopGlAbsent("glTranslatef");
}
void GLAPIENTRY glVertex2f(GLfloat x, GLfloat y) {
    desktopGlAbsent("glVertex2f");
}
void GLAPIENTRY glVertex3fv(const GLfloat *v) {
    desktopGlAbsent("glVertex3fv");
}
GLint GLAPIENTRY gluBuild2DMipmaps(GLenum target, GLint internalFormat, GLsizei width, GLsizei height, GLenum format, GLenum type, const void *data) {
    desktopGlAbsent("gluBuild2DMipmaps");
    return 0;
}
void GLAPIENTRY gluLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY, GLdouble centerZ, GLdouble upX, GLdouble upY, GLdouble upZ) {
    desktopGlAbsent("gluLookAt");
}
void GLAPIENTRY gluOrtho2D(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top) {
    desktopGlAbsent("gluOrtho2D");
}
void GLAPIENTRY gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
    desktopGlAbsent("gluPerspective");
}
}
// clang-format on
