#include "app/gl/es_attrib.h"

#include "app/gl/es_buffer_entry_points.h"

namespace {

void setEnabled(GLenum capability, GLboolean on) {
    if (on)
        glEnable(capability);
    else
        glDisable(capability);
}

}  // namespace

EsDriverState esReadDriverState(GLbitfield mask) {
    EsDriverState s;
    if (mask & GL_ENABLE_BIT) {
        s.blend = glIsEnabled(GL_BLEND);
        s.scissorTest = glIsEnabled(GL_SCISSOR_TEST);
        s.dither = glIsEnabled(GL_DITHER);
    }
    if (mask & (GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT)) s.depthTest = glIsEnabled(GL_DEPTH_TEST);
    if (mask & (GL_ENABLE_BIT | GL_POLYGON_BIT)) {
        s.cullFace = glIsEnabled(GL_CULL_FACE);
        s.polygonOffsetFill = glIsEnabled(GL_POLYGON_OFFSET_FILL);
    }
    if (mask & (GL_ENABLE_BIT | GL_STENCIL_BUFFER_BIT)) s.stencilTest = glIsEnabled(GL_STENCIL_TEST);
    if (mask & GL_DEPTH_BUFFER_BIT) {
        glGetIntegerv(GL_DEPTH_FUNC, &s.depthFunc);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &s.depthMask);
        glGetFloatv(GL_DEPTH_CLEAR_VALUE, &s.depthClear);
    }
    if (mask & GL_POLYGON_BIT) {
        glGetIntegerv(GL_CULL_FACE_MODE, &s.cullFaceMode);
        glGetIntegerv(GL_FRONT_FACE, &s.frontFace);
    }
    if (mask & GL_STENCIL_BUFFER_BIT) {
        glGetIntegerv(GL_STENCIL_FUNC, &s.stencilFunc);
        glGetIntegerv(GL_STENCIL_REF, &s.stencilRef);
        glGetIntegerv(GL_STENCIL_VALUE_MASK, &s.stencilValueMask);
        glGetIntegerv(GL_STENCIL_WRITEMASK, &s.stencilWriteMask);
        glGetIntegerv(GL_STENCIL_FAIL, &s.stencilFail);
        glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &s.stencilPassDepthFail);
        glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &s.stencilPassDepthPass);
        glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &s.stencilClear);
    }
    if (mask & GL_VIEWPORT_BIT) {
        glGetIntegerv(GL_VIEWPORT, s.viewport);
        glGetFloatv(GL_DEPTH_RANGE, s.depthRange);
    }
    if (mask & GL_COLOR_BUFFER_BIT) {
        glGetIntegerv(GL_BLEND_SRC_RGB, &s.blendSrcRgb);
        glGetIntegerv(GL_BLEND_DST_RGB, &s.blendDstRgb);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &s.blendSrcAlpha);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &s.blendDstAlpha);
        glGetBooleanv(GL_COLOR_WRITEMASK, s.colorMask);
        glGetFloatv(GL_COLOR_CLEAR_VALUE, s.colorClear);
        s.blend = glIsEnabled(GL_BLEND);
        s.dither = glIsEnabled(GL_DITHER);
    }
    return s;
}

void esWriteDriverState(const EsDriverState& s, GLbitfield mask) {
    if (mask & (GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT)) {
        setEnabled(GL_BLEND, s.blend);
        setEnabled(GL_DITHER, s.dither);
    }
    if (mask & GL_ENABLE_BIT) setEnabled(GL_SCISSOR_TEST, s.scissorTest);
    if (mask & (GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT)) setEnabled(GL_DEPTH_TEST, s.depthTest);
    if (mask & (GL_ENABLE_BIT | GL_POLYGON_BIT)) {
        setEnabled(GL_CULL_FACE, s.cullFace);
        setEnabled(GL_POLYGON_OFFSET_FILL, s.polygonOffsetFill);
    }
    if (mask & (GL_ENABLE_BIT | GL_STENCIL_BUFFER_BIT)) setEnabled(GL_STENCIL_TEST, s.stencilTest);
    if (mask & GL_DEPTH_BUFFER_BIT) {
        glDepthFunc(GLenum(s.depthFunc));
        glDepthMask(s.depthMask);
        tgl::es::glClearDepthf(s.depthClear);
    }
    if (mask & GL_POLYGON_BIT) {
        glCullFace(GLenum(s.cullFaceMode));
        glFrontFace(GLenum(s.frontFace));
    }
    if (mask & GL_STENCIL_BUFFER_BIT) {
        glStencilFunc(GLenum(s.stencilFunc), s.stencilRef, GLuint(s.stencilValueMask));
        glStencilMask(GLuint(s.stencilWriteMask));
        glStencilOp(GLenum(s.stencilFail), GLenum(s.stencilPassDepthFail), GLenum(s.stencilPassDepthPass));
        glClearStencil(s.stencilClear);
    }
    if (mask & GL_VIEWPORT_BIT) {
        glViewport(s.viewport[0], s.viewport[1], s.viewport[2], s.viewport[3]);
        tgl::es::glDepthRangef(s.depthRange[0], s.depthRange[1]);
    }
    if (mask & GL_COLOR_BUFFER_BIT) {
        tgl::es::glBlendFuncSeparate(GLenum(s.blendSrcRgb), GLenum(s.blendDstRgb), GLenum(s.blendSrcAlpha),
                                   GLenum(s.blendDstAlpha));
        glColorMask(s.colorMask[0], s.colorMask[1], s.colorMask[2], s.colorMask[3]);
        glClearColor(s.colorClear[0], s.colorClear[1], s.colorClear[2], s.colorClear[3]);
    }
}
