// Making textures current: filters, wrap and coordinate generation from the
// texture bits of a RenderFlags word, the single-texture bind and the
// texture-matrix helpers.
#include "engine/texture/binding.h"

#include "app/errors.h"
#include "app/extensions.h"
#include "engine/render/view.h"
#include "app/gl/layer.h"

void tarnApplyTextureFlags(RenderFlags flags) {
    RenderFlags m = flags & textureBindMask;
    bool nearest = m & RF_NEAREST;
    bool noMipmap = m & RF_NO_MIPMAP;
    bool trilinear = m & RF_TRILINEAR;

    GLint minFilter;
    GLint magFilter;
    if (nearest) {
        magFilter = GL_NEAREST;
        minFilter = noMipmap ? GL_NEAREST : (trilinear ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST);
    } else {
        magFilter = GL_LINEAR;
        minFilter = noMipmap ? GL_LINEAR : (trilinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
    }
    tglTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    tglTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);

    GLint wrap = (m & RF_CLAMP) ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    tglTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    tglTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);

    // Coordinate generation: the first matching bit wins.
    if (m & (RF_SPHERE_MAP | RF_OBJECT_LINEAR | RF_EYE_LINEAR)) {
        tglEnable(GL_TEXTURE_GEN_S);
        tglEnable(GL_TEXTURE_GEN_T);
        tglDisable(GL_TEXTURE_GEN_R);
        tglDisable(GL_TEXTURE_GEN_Q);
        if (m & RF_SPHERE_MAP) {
            tglTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
            tglTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        } else if (m & RF_OBJECT_LINEAR) {
            static constexpr GLfloat planeS[] = {1.0f, 0.0f, 0.0f, 0.0f};
            static constexpr GLfloat planeT[] = {0.0f, 0.0f, 1.0f, 0.0f};
            tglTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
            tglTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
            tglTexGenfv(GL_S, GL_OBJECT_PLANE, planeS);
            tglTexGenfv(GL_T, GL_OBJECT_PLANE, planeT);
        } else {
            tglTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
            tglTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
        }
    } else if (m & RF_REFLECTION_MAP) {
        tglEnable(GL_TEXTURE_GEN_S);
        tglEnable(GL_TEXTURE_GEN_T);
        tglEnable(GL_TEXTURE_GEN_R);
        tglDisable(GL_TEXTURE_GEN_Q);
        tglTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_REFLECTION_MAP);
        tglTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_REFLECTION_MAP);
        tglTexGeni(GL_R, GL_TEXTURE_GEN_MODE, GL_REFLECTION_MAP);
    } else {
        tglDisable(GL_TEXTURE_GEN_S);
        tglDisable(GL_TEXTURE_GEN_T);
        tglDisable(GL_TEXTURE_GEN_R);
        tglDisable(GL_TEXTURE_GEN_Q);
    }
}

void tarnBindTexture(const Texture* texture, RenderFlags flags) {
    if (!texture) {
        fatalError("error: NULL texture");
        return;
    }
    tglActiveTextureARB(GL_TEXTURE3_ARB);
    tglDisable(GL_TEXTURE_2D);
    tglActiveTextureARB(GL_TEXTURE2_ARB);
    tglDisable(GL_TEXTURE_2D);
    tglActiveTextureARB(GL_TEXTURE1_ARB);
    tglDisable(GL_TEXTURE_2D);
    tglActiveTextureARB(GL_TEXTURE0_ARB);

    tglEnable(GL_TEXTURE_2D);
    tglBindTexture(GL_TEXTURE_2D, texture->glName);
    // The texture's own bits always count: a single-level texture never gets
    // a mipmap filter.
    tarnApplyTextureFlags(flags | texture->flags);
    tglTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    tglTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, &tarnWhite.r);

    tglMatrixMode(GL_TEXTURE);
    tglLoadIdentity();
    tglScalef(texture->scaleS, texture->scaleT, texture->scaleR);
    tglMatrixMode(GL_MODELVIEW);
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
    tglGetIntegerv(GL_MATRIX_MODE, &mode);
    tglMatrixMode(GL_TEXTURE);
    tglActiveTextureARB(unitFromNumber(unit));
    multiply();
    tglActiveTextureARB(GL_TEXTURE0_ARB);
    tglMatrixMode(GLenum(mode));
}

void tarnTexScale(int unit, float x, float y, float z) {
    onTextureMatrix(unit, [&] { tglScalef(x, y, z); });
}

void tarnTexTranslate(int unit, float x, float y, float z) {
    onTextureMatrix(unit, [&] { tglTranslatef(x, y, z); });
}

void tarnTexRotate(int unit, float angle, float x, float y, float z) {
    onTextureMatrix(unit, [&] { tglRotatef(angle, x, y, z); });
}
