#include "app/gl/es_framebuffers.h"

#include "app/gl/entry_points.h"

GLenum esRenderbufferFormat(GLenum desktopInternalFormat) {
    return desktopInternalFormat == GL_DEPTH_COMPONENT ? GLenum(GL_DEPTH_COMPONENT24) : desktopInternalFormat;
}

void tglEsRenderbufferStorage(GLenum target, GLenum internalFormat, GLsizei width, GLsizei height) {
    tgl::glRenderbufferStorageEXT(target, esRenderbufferFormat(internalFormat), width, height);
}
