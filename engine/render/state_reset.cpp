// Saving and restoring state, the full-screen quads, clears and the resets
// that start a frame or a pass.
#include "app/demo_config.h"
#include "app/extensions.h"
#include "app/gl/layer.h"
#include "engine/render/render_state.h"
#include "engine/render/screen_primitives.h"
#include "engine/render/view.h"
#include "engine/text/overlay_lines.h"

// Stops the build if the constant drifts from these groups. GL_COLOR_BUFFER_BIT is not among them,
// so blend factors, alpha function, colour mask and clear colour survive tarnPopState; the blend
// and alpha-test switches do come back, through GL_ENABLE_BIT.
static_assert(kPushedAttributes ==
                  (GL_CURRENT_BIT | GL_POINT_BIT | GL_POLYGON_BIT | GL_POLYGON_STIPPLE_BIT | GL_PIXEL_MODE_BIT |
                   GL_LIGHTING_BIT | GL_FOG_BIT | GL_DEPTH_BUFFER_BIT | GL_ACCUM_BUFFER_BIT |
                   GL_STENCIL_BUFFER_BIT | GL_VIEWPORT_BIT | GL_ENABLE_BIT | GL_HINT_BIT | GL_LIST_BIT |
                   GL_TEXTURE_BIT),
              "pushed attribute mask");

void tarnPushState() {
    tglPushAttrib(kPushedAttributes);
    tglMatrixMode(GL_TEXTURE);
    tglPushMatrix();
    tglMatrixMode(GL_PROJECTION);
    tglPushMatrix();
    tglMatrixMode(GL_MODELVIEW);
    tglPushMatrix();
}

void tarnPopState() {
    tglPopAttrib();
    tglMatrixMode(GL_TEXTURE);
    tglPopMatrix();
    tglMatrixMode(GL_PROJECTION);
    tglPopMatrix();
    tglMatrixMode(GL_MODELVIEW);
    tglPopMatrix();
}

void tarnDrawScreenQuadT(float bottomT, float topT) {
    const float corners[4][4] = {
        // s, t, x, y
        {0.0f, bottomT, -1.0f, -1.0f},
        {1.0f, bottomT, 1.0f, -1.0f},
        {1.0f, topT, 1.0f, 1.0f},
        {0.0f, topT, -1.0f, 1.0f},
    };
    tglBegin(GL_QUADS);
    for (const auto& c : corners) {
        tglMultiTexCoord2fARB(GL_TEXTURE0_ARB, c[0], c[1]);
        tglMultiTexCoord2fARB(GL_TEXTURE1_ARB, c[0], c[1]);
        tglVertex2f(c[2], c[3]);
    }
    tglEnd();
}

void tarnDrawScreenQuad() { tarnDrawScreenQuadT(0.0f, 1.0f); }

void tarnClearTarget(const ColorRGBA* color) {
    tarnSetViewport();
    tglClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    tglClearDepth(1.0);
    tglClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // By address: only the shared preset itself skips the quad.
    if (color == &tarnBlack) return;

    tarnPushState();
    tarnOrtho2D();
    tglDisable(GL_FOG);
    tglDisable(GL_TEXTURE_2D);
    tglDisable(GL_CULL_FACE);
    tglDisable(GL_DEPTH_TEST);
    tglDisable(GL_LIGHTING);
    tglEnable(GL_BLEND);
    tglBlendFunc(GL_ONE, GL_ONE);
    tglColor4f(color->r, color->g, color->b, color->a);
    tarnDrawScreenQuad();
    tarnPopState();
}

void tarnResetState(const ColorRGBA* color) {
    tglFrontFace(GL_CCW);
    tglEnable(GL_CULL_FACE);
    tglCullFace(GL_BACK);

    tglDisable(GL_LIGHTING);
    tglDisable(GL_BLEND);
    tglDisable(GL_FOG);

    tglEnable(GL_DEPTH_TEST);
    tglDepthFunc(GL_LEQUAL);

    tglDisable(GL_TEXTURE_GEN_Q);
    tglDisable(GL_TEXTURE_GEN_R);
    tglDisable(GL_TEXTURE_GEN_S);
    tglDisable(GL_TEXTURE_GEN_T);
    tglDisable(GL_TEXTURE_1D);
    tglDisable(GL_TEXTURE_2D);

    tglShadeModel(GL_SMOOTH);
    tglEnable(GL_NORMALIZE);
    tglDisable(GL_AUTO_NORMAL);

    tglEnable(GL_ALPHA_TEST);
    tglAlphaFunc(GL_ALWAYS, 0.0f);

    static constexpr GLenum switchedOff[] = {
        GL_COLOR_MATERIAL, GL_DITHER,       GL_LINE_SMOOTH,   GL_POLYGON_SMOOTH, GL_POINT_SMOOTH,
        GL_SCISSOR_TEST,   GL_STENCIL_TEST, GL_LINE_STIPPLE, GL_LOGIC_OP,
    };
    for (GLenum capability : switchedOff) tglDisable(capability);

    tglHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);

    for (int plane = 0; plane < 6; ++plane) tglDisable(GLenum(GL_CLIP_PLANE0 + plane));

    tglColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    tglDepthMask(GL_TRUE);
    tglColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    static constexpr GLfloat ambient[] = {0.0f, 0.0f, 0.0f, 1.0f};
    static constexpr GLfloat diffuse[] = {0.8f, 0.8f, 0.8f, 1.0f};
    static constexpr GLfloat specular[] = {0.0f, 0.0f, 0.0f, 1.0f};
    static constexpr GLfloat emission[] = {0.0f, 0.0f, 0.0f, 1.0f};
    tglMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
    tglMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
    tglMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
    tglMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, emission);
    tglMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 0.0f);

    if (DemoConfig.antiAlias == 1) tglEnable(GL_MULTISAMPLE_ARB);

    if (color) tarnClearTarget(color);

    // The overlay panels start empty for the new frame.
    statsLine = 0;
    consoleLine = 0;
}

void tarnResetStateQuick(const ColorRGBA* color) {
    tglFrontFace(GL_CCW);
    tglEnable(GL_CULL_FACE);
    tglCullFace(GL_BACK);
    tarnSetRenderState(0);
    tarnDisableTextureUnits();
    tglDisable(GL_LIGHTING);
    tglDisable(GL_FOG);
    tglColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    tglColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (color) tarnClearTarget(color);
    statsLine = 0;
    consoleLine = 0;
}
