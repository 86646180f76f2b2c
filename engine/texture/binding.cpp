// Making textures current: filters, wrap and coordinate generation from the
// texture bits of a RenderFlags word, the single-texture bind and the
// texture-matrix helpers.
#include "engine/texture/binding.h"

#include "app/errors.h"
#include "app/extensions.h"
#include "engine/render/view.h"

// Turns the texture bits of a flag word into fixed-function GL state for whichever unit is active.
// Binding a single texture first switches the higher units off, then enables unit 0, binds the
// texture, applies the caller's flags together with the texture's own, and loads the texture's
// scale as the matrix. The scale, translate and rotate helpers multiply onto that matrix, so they
// belong after the bind, which starts again from identity. The sampling, generation and matrix
// state stays in GL until the next call changes it.
void tarnApplyTextureFlags(RenderFlags flags) {
    RenderFlags m = flags & textureBindMask;
    bool nearest = m & RF_NEAREST;
    bool noMipmap = m & RF_NO_MIPMAP;
    bool trilinear = m & RF_TRILINEAR;

    GLint minFilter;
    GLint magFilter;
    if (nearest) {
        // RF_NO_MIPMAP overrides RF_TRILINEAR: nearest plus trilinear gives
        // GL_NEAREST_MIPMAP_LINEAR, but with RF_NO_MIPMAP added it gives GL_NEAREST. A mipmap
        // filter on a texture that has only level 0 would leave it incomplete, and GL then samples
        // nothing from it.
        magFilter = GL_NEAREST;
        minFilter = noMipmap ? GL_NEAREST : (trilinear ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST);
    } else {
        magFilter = GL_LINEAR;
        minFilter = noMipmap ? GL_LINEAR : (trilinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);

    GLint wrap = (m & RF_CLAMP) ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);

    // Coordinate generation: the first matching bit wins.
    if (m & (RF_SPHERE_MAP | RF_OBJECT_LINEAR | RF_EYE_LINEAR)) {
        glEnable(GL_TEXTURE_GEN_S);
        glEnable(GL_TEXTURE_GEN_T);
        glDisable(GL_TEXTURE_GEN_R);
        glDisable(GL_TEXTURE_GEN_Q);
        if (m & RF_SPHERE_MAP) {
            glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
            glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        } else if (m & RF_OBJECT_LINEAR) {
            // With these planes s is the object's x and t its z, so a vertex at (3, 5, 7) gets (3,
            // 7) and its height has no effect.
            static constexpr GLfloat planeS[] = {1.0f, 0.0f, 0.0f, 0.0f};
            static constexpr GLfloat planeT[] = {0.0f, 0.0f, 1.0f, 0.0f};
            glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
            glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
            glTexGenfv(GL_S, GL_OBJECT_PLANE, planeS);
            glTexGenfv(GL_T, GL_OBJECT_PLANE, planeT);
        } else {
            // No eye plane is set here, so the planes the unit already holds apply.
            glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
            glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
        }
    } else if (m & RF_REFLECTION_MAP) {
        glEnable(GL_TEXTURE_GEN_S);
        glEnable(GL_TEXTURE_GEN_T);
        glEnable(GL_TEXTURE_GEN_R);
        glDisable(GL_TEXTURE_GEN_Q);
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_REFLECTION_MAP);
        glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_REFLECTION_MAP);
        glTexGeni(GL_R, GL_TEXTURE_GEN_MODE, GL_REFLECTION_MAP);
    } else {
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
        glDisable(GL_TEXTURE_GEN_R);
        glDisable(GL_TEXTURE_GEN_Q);
    }
}

void tarnBindTexture(const Texture* texture, RenderFlags flags) {
    if (!texture) {
        fatalError("error: NULL texture");
        return;
    }
    // Going down from unit 3 leaves unit 0 active, which the enable, the bind and the matrix calls
    // below depend on.
    tgl::glActiveTextureARB(GL_TEXTURE3_ARB);
    glDisable(GL_TEXTURE_2D);
    tgl::glActiveTextureARB(GL_TEXTURE2_ARB);
    glDisable(GL_TEXTURE_2D);
    tgl::glActiveTextureARB(GL_TEXTURE1_ARB);
    glDisable(GL_TEXTURE_2D);
    tgl::glActiveTextureARB(GL_TEXTURE0_ARB);

    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture->glName);
    // The texture's own bits always count: a single-level texture never gets
    // a mipmap filter.
    tarnApplyTextureFlags(flags | texture->flags);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, &tarnWhite.r);

    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glScalef(texture->scaleS, texture->scaleT, texture->scaleR);
    glMatrixMode(GL_MODELVIEW);
}

static GLenum unitFromNumber(int unit) {
    switch (unit) {
        case 1: return GL_TEXTURE1_ARB;
        case 2: return GL_TEXTURE2_ARB;
        case 3: return GL_TEXTURE3_ARB;
        // Number 0 and out-of-range numbers both end up here.
        default: return GL_TEXTURE0_ARB;
    }
}

// Runs `multiply` on the texture matrix of the unit, keeping the matrix mode.
template <typename F>
static void onTextureMatrix(int unit, F multiply) {
    GLint mode = GL_MODELVIEW;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    glMatrixMode(GL_TEXTURE);
    // Each unit has its own texture matrix, so the unit must be selected before `multiply` runs.
    tgl::glActiveTextureARB(unitFromNumber(unit));
    multiply();
    tgl::glActiveTextureARB(GL_TEXTURE0_ARB);
    glMatrixMode(GLenum(mode));
}

void tarnTexScale(int unit, float x, float y, float z) {
    // GL multiplies on the right, so the newest transform acts on the coordinates first and the
    // scale loaded by the bind acts last.
    onTextureMatrix(unit, [&] { glScalef(x, y, z); });
}

void tarnTexTranslate(int unit, float x, float y, float z) {
    onTextureMatrix(unit, [&] { glTranslatef(x, y, z); });
}

void tarnTexRotate(int unit, float angle, float x, float y, float z) {
    onTextureMatrix(unit, [&] { glRotatef(angle, x, y, z); });
}
