#include "paths/half_res_sprites.h"

#include <algorithm>

#include "app/extensions.h"
#include "app/gl.h"
#include "app/gl/layer.h"
#include "demo/passes.h"
#include "engine/particles/particles.h"
#include "engine/render/render_target.h"
#include "engine/render/view.h"
#include "engine/texture/binding.h"

namespace {

RenderTarget* layer = nullptr;
PFNGLBLENDFUNCSEPARATEPROC blendFuncSeparate = nullptr;
PFNGLBLITFRAMEBUFFERPROC blitFramebuffer = nullptr;

}  // namespace

void drawHalfResSprites(const Texture* texture, const Vec3* positions, const Vec3* normals, const float* rotations,
                        const float* sizes, const float* colours, int count, const Camera* camera, float sizeScale,
                        float colourScale, int particleFlags, RenderFlags renderFlags) {
    if (!blendFuncSeparate) {
        tarnFetchProc(blendFuncSeparate, "glBlendFuncSeparate");
        tarnFetchProc(blitFramebuffer, "glBlitFramebuffer");
    }
    GLint viewport[4], scene = 0;
    tglGetIntegerv(GL_VIEWPORT, viewport);
    tglGetIntegerv(GL_FRAMEBUFFER_BINDING, &scene);
    const int width = std::max(1, viewport[2] / 2), height = std::max(1, viewport[3] / 2);
    if (!layer || layer->width != width || layer->height != height)
        layer = tarnCreateRenderTarget(width, height, RF_NO_MIPMAP);
    tarnPushTarget(layer);
    // The scene's depth, one texel of four.
    tglBindFramebufferEXT(GL_READ_FRAMEBUFFER, GLuint(scene));
    tglBindFramebufferEXT(GL_DRAW_FRAMEBUFFER, layer->framebuffer);
    blitFramebuffer(viewport[0], viewport[1], viewport[0] + viewport[2], viewport[1] + viewport[3], 0, 0, width, height,
                    GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    tglBindFramebufferEXT(GL_FRAMEBUFFER_EXT, layer->framebuffer);
    tglClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    tglClear(GL_COLOR_BUFFER_BIT);
    // The sprites as tarnDrawParticles draws them, but for the layer's
    // alpha: what it lets through of the scene is the product of each
    // sprite's 1 - alpha, so the colour over a black start is the sprites'
    // own, ready to lay over the scene.
    ParticleDrawOrder order;
    void* mark = nullptr;
    if (tarnBeginParticleDraw(positions, normals, count, camera, particleFlags, renderFlags, &order, &mark)) {
        tarnBindTexture(texture, renderFlags);
        blendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        for (int first = 0; first < order.count; first += kParticleBatch) {
            const int n = std::min(kParticleBatch, order.count - first);
            tarnBuildParticleQuads(positions, normals, rotations, sizes, colours, order.keys + first,
                                   order.indices + first, n, &order.right, &order.up, sizeScale, colourScale,
                                   particleFlags);
        }
        tarnEndParticleDraw(mark);
    }
    tarnPopTarget();

    // Laid over the scene: colour + scene x what the layer lets through.
    tglPushAttrib(GL_ALL_ATTRIB_BITS);
    tglMatrixMode(GL_PROJECTION);
    tglPushMatrix();
    tglLoadIdentity();
    tglOrtho(0, 1, 0, 1, -1, 1);
    tglMatrixMode(GL_MODELVIEW);
    tglPushMatrix();
    tglLoadIdentity();
    tglDisable(GL_DEPTH_TEST);
    tglDisable(GL_FOG);
    tglDisable(GL_ALPHA_TEST);
    tglDisable(GL_CULL_FACE);
    tglDisable(GL_LIGHTING);
    tglEnable(GL_BLEND);
    tglBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Linear filtering clamped to the edges: each texel of the layer spread
    // over the four pixels it stands for.
    bindTexture(layer->colorTexture, 0, GL_TEXTURE_2D, RF_NO_MIPMAP | RF_CLAMP);
    tglTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    tglBegin(GL_QUADS);
    tglTexCoord2f(0, 0);
    tglVertex2f(0, 0);
    tglTexCoord2f(1, 0);
    tglVertex2f(1, 0);
    tglTexCoord2f(1, 1);
    tglVertex2f(1, 1);
    tglTexCoord2f(0, 1);
    tglVertex2f(0, 1);
    tglEnd();
    tglBindTexture(GL_TEXTURE_2D, 0);
    tglMatrixMode(GL_PROJECTION);
    tglPopMatrix();
    tglMatrixMode(GL_MODELVIEW);
    tglPopMatrix();
    tglPopAttrib();
}
