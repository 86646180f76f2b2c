/*
 * Turns a RenderFlags word into fixed-function GL state for the draws that follow.
 * tarnSetRenderState settles culling, depth, blending and stencil in that order, and looks the
 * blend factors up in a priority table. tarnBegin2D builds on it for flat drawing: it forces two
 * bits on, then switches off lighting, fog and coordinate generation. Nothing is saved here, so a
 * caller that needs its old state back must push it first.
 */
#include "engine/render/render_state.h"

#include "app/extensions.h"
#include "app/gl.h"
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

// With RF_BLEND_ADD | RF_BLEND_ALPHA (0x2400) the ADD row is met first, so the factors are GL_ONE,
// GL_ONE and the alpha test stays off.
void tarnSetRenderState(RenderFlags flags) {
    if (flags & RF_NO_CULL) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace((flags & RF_CULL_FRONT) ? GL_FRONT : GL_BACK);
    }

    GLboolean depthWrite;
    if (flags & RF_NO_DEPTH_TEST) {
        glDisable(GL_DEPTH_TEST);
        // GL writes no depth while the test is off; the mask is set to match.
        depthWrite = GL_FALSE;
    } else {
        glEnable(GL_DEPTH_TEST);
        depthWrite = (flags & RF_NO_DEPTH_WRITE) ? GL_FALSE : GL_TRUE;
    }
    glDepthFunc(GL_LESS);
    glDepthMask(depthWrite);

    glDisable(GL_ALPHA_TEST);

    const BlendChoice* chosen = nullptr;
    for (const BlendChoice& choice : blendOrder) {
        if (flags & choice.bit) {
            chosen = &choice;
            break;
        }
    }
    if (chosen) {
        glEnable(GL_BLEND);
        glBlendFunc(chosen->source, chosen->destination);
        // Blended geometry also passes where it lies exactly on what is drawn.
        glDepthFunc(GL_LEQUAL);
        if (chosen->bit == RF_BLEND_ALPHA) {
            // Drops fully transparent fragments, which would otherwise still write depth.
            glEnable(GL_ALPHA_TEST);
            glAlphaFunc(GL_GREATER, 0.0f);
        }
    } else {
        glDisable(GL_BLEND);
    }

    glShadeModel(GL_SMOOTH);

    // Only ever switched on here; the full state reset switches it off.
    if (flags & RF_STENCIL_DECR) {
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_ALWAYS, 1, 0xFFFFFFFFu);
        glStencilOp(GL_KEEP, GL_KEEP, GL_DECR);
    }
}

void tarnBegin2D(RenderFlags flags) {
    tarnSetRenderState(flags | RF_NO_DEPTH_TEST | RF_NO_CULL);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glDisable(GL_TEXTURE_GEN_Q);
    glDisable(GL_TEXTURE_GEN_R);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glShadeModel(GL_SMOOTH);
    glDisable(GL_AUTO_NORMAL);
    tarnOrtho2D();
}

void tarnDisableTextureUnits() {
    // Unit 0 comes last so that later texture calls act on it.
    static constexpr GLenum units[] = {GL_TEXTURE3_ARB, GL_TEXTURE2_ARB, GL_TEXTURE1_ARB, GL_TEXTURE0_ARB};
    for (GLenum unit : units) {
        tgl::glActiveTextureARB(unit);
        glDisable(GL_TEXTURE_3D);
        glDisable(GL_TEXTURE_2D);
    }
}
