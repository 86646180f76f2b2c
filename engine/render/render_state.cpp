#include "engine/render/render_state.h"

#include "app/extensions.h"
#include "app/gl/layer.h"
#include "engine/render/view.h"

namespace {
struct BlendChoice {
    RenderFlags bit;
    GLenum source;
    GLenum destination;
};
// The first bit found in this order decides; a word with several blend bits
// uses only that one.
constexpr BlendChoice blendOrder[] = {
    {RF_BLEND_ADD, GL_ONE, GL_ONE},
    {RF_BLEND_INV_MUL, GL_ZERO, GL_ONE_MINUS_SRC_COLOR},
    {RF_BLEND_INVERT, GL_ONE_MINUS_DST_COLOR, GL_ZERO},
    {RF_BLEND_MUL, GL_ZERO, GL_SRC_COLOR},
    {RF_BLEND_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
    {RF_BLEND_INV_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA},
    {RF_BLEND_INV_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_DST_ALPHA},
    {RF_BLEND_DST_ALPHA, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA},
    {RF_BLEND_SCREEN, GL_ONE, GL_ONE_MINUS_SRC_COLOR},
    {RF_BLEND_EXCLUSION, GL_ONE_MINUS_DST_COLOR, GL_ONE_MINUS_SRC_COLOR},
};
}  // namespace

void tarnSetRenderState(RenderFlags flags) {
    if (flags & RF_NO_CULL) {
        tglDisable(GL_CULL_FACE);
    } else {
        tglEnable(GL_CULL_FACE);
        tglCullFace((flags & RF_CULL_FRONT) ? GL_FRONT : GL_BACK);
    }

    GLboolean depthWrite;
    if (flags & RF_NO_DEPTH_TEST) {
        tglDisable(GL_DEPTH_TEST);
        depthWrite = GL_FALSE;
    } else {
        tglEnable(GL_DEPTH_TEST);
        depthWrite = (flags & RF_NO_DEPTH_WRITE) ? GL_FALSE : GL_TRUE;
    }
    tglDepthFunc(GL_LESS);
    tglDepthMask(depthWrite);

    tglDisable(GL_ALPHA_TEST);

    const BlendChoice* chosen = nullptr;
    for (const BlendChoice& choice : blendOrder) {
        if (flags & choice.bit) {
            chosen = &choice;
            break;
        }
    }
    if (chosen) {
        tglEnable(GL_BLEND);
        tglBlendFunc(chosen->source, chosen->destination);
        // Blended geometry also passes where it lies exactly on what is drawn.
        tglDepthFunc(GL_LEQUAL);
        if (chosen->bit == RF_BLEND_ALPHA) {
            tglEnable(GL_ALPHA_TEST);
            tglAlphaFunc(GL_GREATER, 0.0f);
        }
    } else {
        tglDisable(GL_BLEND);
    }

    tglShadeModel(GL_SMOOTH);

    // Only ever switched on here; the full state reset switches it off.
    if (flags & RF_STENCIL_DECR) {
        tglEnable(GL_STENCIL_TEST);
        tglStencilFunc(GL_ALWAYS, 1, 0xFFFFFFFFu);
        tglStencilOp(GL_KEEP, GL_KEEP, GL_DECR);
    }
}

void tarnBegin2D(RenderFlags flags) {
    tarnSetRenderState(flags | RF_NO_DEPTH_TEST | RF_NO_CULL);
    tglDisable(GL_LIGHTING);
    tglDisable(GL_FOG);
    tglDisable(GL_TEXTURE_GEN_Q);
    tglDisable(GL_TEXTURE_GEN_R);
    tglDisable(GL_TEXTURE_GEN_S);
    tglDisable(GL_TEXTURE_GEN_T);
    tglShadeModel(GL_SMOOTH);
    tglDisable(GL_AUTO_NORMAL);
    tarnOrtho2D();
}

void tarnDisableTextureUnits() {
    static constexpr GLenum units[] = {GL_TEXTURE3_ARB, GL_TEXTURE2_ARB, GL_TEXTURE1_ARB, GL_TEXTURE0_ARB};
    for (GLenum unit : units) {
        tglActiveTextureARB(unit);
        tglDisable(GL_TEXTURE_3D);
        tglDisable(GL_TEXTURE_2D);
    }
}
