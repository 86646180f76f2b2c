#pragma once
// glPushAttrib / glPopAttrib on OpenGL ES 3.0, which has no attribute
// stack: a level holds a copy of what the backend keeps itself (the
// fixed-function record, the current vertex attributes, the texture
// bindings it tracks) and of the driver's own state the groups of the mask
// cover, read when pushed and put back when popped, group by group as
// desktop GL groups them.
#include <vector>

#include "app/gl.h"
#include "app/gl/es_fixed_state.h"
#include "app/gl/es_immediate.h"
#include "app/gl/es_textures.h"

// The driver's state of the groups the engine pushes (GL_ENABLE_BIT and the
// groups that hold an enable keep it with them, as in GL).
struct EsDriverState {
    GLboolean blend = GL_FALSE, depthTest = GL_FALSE, cullFace = GL_FALSE, stencilTest = GL_FALSE,
              scissorTest = GL_FALSE, polygonOffsetFill = GL_FALSE, dither = GL_TRUE;
    GLint depthFunc = GL_LESS;
    GLboolean depthMask = GL_TRUE;
    GLfloat depthClear = 1.0f;
    GLint cullFaceMode = GL_BACK, frontFace = GL_CCW;
    GLint stencilFunc = GL_ALWAYS, stencilRef = 0, stencilValueMask = -1, stencilWriteMask = -1,
          stencilFail = GL_KEEP, stencilPassDepthFail = GL_KEEP, stencilPassDepthPass = GL_KEEP;
    GLint stencilClear = 0;
    GLint viewport[4] = {};
    GLfloat depthRange[2] = {0.0f, 1.0f};
    GLint blendSrcRgb = GL_ONE, blendDstRgb = GL_ZERO, blendSrcAlpha = GL_ONE, blendDstAlpha = GL_ZERO;
    GLboolean colorMask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    GLfloat colorClear[4] = {};
};

struct EsAttribLevel {
    GLbitfield mask = 0;
    EsFixedState fixed;
    EsVertex current;                 // GL_CURRENT_BIT
    float lineWidth = 1.0f;           // GL_LINE_BIT: the backend's, not the driver's
    EsTextureState textures;          // GL_TEXTURE_BIT: the bindings and the active unit
    EsDriverState driver;
};

// GL's least GL_MAX_ATTRIB_STACK_DEPTH.
constexpr int kEsAttribStackDepth = 16;

struct EsAttribStack {
    std::vector<EsAttribLevel> levels;
};

// The driver's state of the groups in `mask`, read from the current context.
EsDriverState esReadDriverState(GLbitfield mask);
// Puts back the groups of `mask` from `saved` on the current context.
void esWriteDriverState(const EsDriverState& saved, GLbitfield mask);
