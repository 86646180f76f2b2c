#pragma once
// Framebuffer objects on the OpenGL ES 3.0 backend of the GL layer: core in
// ES 3.0 with the calls of GL_EXT_framebuffer_object (fetched into the same
// tables by esBackendOpen), except that a renderbuffer's storage must be
// sized there. Desktop GL's unsized GL_DEPTH_COMPONENT is taken as 24 bits,
// which is what Mesa gives it on desktop GL; every other format reaches the
// driver as it is.
#include "app/gl.h"

GLenum esRenderbufferFormat(GLenum desktopInternalFormat);
void tglEsRenderbufferStorage(GLenum target, GLenum internalFormat, GLsizei width, GLsizei height);
