// Saving and restoring state, the full-screen quads, clears and the resets
// that start a frame or a pass.
#include "app/demo_config.h"
#include "app/extensions.h"
#include "app/gl.h"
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

// Must be matched by tarnPopState. GL guarantees just two levels for the projection and texture
// stacks, so deep nesting depends on the driver. Leaves GL_MODELVIEW selected.
void tarnPushState() {
    glPushAttrib(kPushedAttributes);
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
}

void tarnPopState() {
    // Comes first because it also restores the active texture unit; the texture matrix is then
    // popped from the same unit's stack it was pushed on.
    glPopAttrib();
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

void tarnDrawScreenQuadT(float bottomT, float topT) {
    const float corners[4][4] = {
        // s, t, x, y
        {0.0f, bottomT, -1.0f, -1.0f},
        {1.0f, bottomT, 1.0f, -1.0f},
        {1.0f, topT, 1.0f, 1.0f},
        {0.0f, topT, -1.0f, 1.0f},
    };
    glBegin(GL_QUADS);
    for (const auto& c : corners) {
        // Both units receive the same coordinates, so two textures can be combined across one
        // quad.
        tgl::glMultiTexCoord2fARB(GL_TEXTURE0_ARB, c[0], c[1]);
        tgl::glMultiTexCoord2fARB(GL_TEXTURE1_ARB, c[0], c[1]);
        glVertex2f(c[2], c[3]);
    }
    glEnd();
}

void tarnDrawScreenQuad() { tarnDrawScreenQuadT(0.0f, 1.0f); }

// glClear covers the target regardless of the viewport, whereas the colour quad fills the viewport
// alone. In a letterboxed window the bars therefore stay black.
void tarnClearTarget(const ColorRGBA* color) {
    tarnSetViewport();
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // By address: only the shared preset itself skips the quad.
    if (color == &tarnBlack) return;

    tarnPushState();
    tarnOrtho2D();
    glDisable(GL_FOG);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    // Adding onto the zeros just cleared leaves exactly the given colour and alpha. These factors
    // remain set after the pop.
    glBlendFunc(GL_ONE, GL_ONE);
    glColor4f(color->r, color->g, color->b, color->a);
    tarnDrawScreenQuad();
    tarnPopState();
}

// Leaves matrices alone unless tarnClearTarget is reached. A null colour skips the clear but still
// empties the overlay counters.
void tarnResetState(const ColorRGBA* color) {
    glFrontFace(GL_CCW);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);

    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glDisable(GL_FOG);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);

    glDisable(GL_TEXTURE_GEN_Q);
    glDisable(GL_TEXTURE_GEN_R);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_TEXTURE_1D);
    // Covers the active unit alone, unlike tarnResetStateQuick, which goes through four units.
    glDisable(GL_TEXTURE_2D);

    glShadeModel(GL_SMOOTH);
    glEnable(GL_NORMALIZE);
    glDisable(GL_AUTO_NORMAL);

    glEnable(GL_ALPHA_TEST);
    // The test is on but passes every fragment, so nothing is discarded until another function is
    // set.
    glAlphaFunc(GL_ALWAYS, 0.0f);

    static constexpr GLenum switchedOff[] = {
        GL_COLOR_MATERIAL, GL_DITHER,       GL_LINE_SMOOTH,   GL_POLYGON_SMOOTH, GL_POINT_SMOOTH,
        GL_SCISSOR_TEST,   GL_STENCIL_TEST, GL_LINE_STIPPLE, GL_LOGIC_OP,
    };
    for (GLenum capability : switchedOff) glDisable(capability);

    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);

    for (int plane = 0; plane < 6; ++plane) glDisable(GLenum(GL_CLIP_PLANE0 + plane));

    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    // glClear obeys the depth and colour masks, so both must be open before the clear below.
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    static constexpr GLfloat ambient[] = {0.0f, 0.0f, 0.0f, 1.0f};
    static constexpr GLfloat diffuse[] = {0.8f, 0.8f, 0.8f, 1.0f};
    static constexpr GLfloat specular[] = {0.0f, 0.0f, 0.0f, 1.0f};
    static constexpr GLfloat emission[] = {0.0f, 0.0f, 0.0f, 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, emission);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 0.0f);

    if (DemoConfig.antiAlias == 1) glEnable(GL_MULTISAMPLE_ARB);

    if (color) tarnClearTarget(color);

    // The overlay panels start empty for the new frame.
    statsLine = 0;
    consoleLine = 0;
}

// A shorter reset between passes: it leaves materials, clip planes and coordinate generation
// untouched. Through tarnSetRenderState(0) the depth function becomes GL_LESS, where the full
// reset chooses GL_LEQUAL, so geometry redrawn at equal depth is rejected after this one.
void tarnResetStateQuick(const ColorRGBA* color) {
    glFrontFace(GL_CCW);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    tarnSetRenderState(0);
    tarnDisableTextureUnits();
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (color) tarnClearTarget(color);
    statsLine = 0;
    consoleLine = 0;
}
